// What the Options dialog's tests under Xvfb share: the texts of windows,
// clicks with the real pointer, the screen under a window, and a fixture
// that runs the dialog over an Options.ini of the test's own.
#pragma once

#include "core/util/screen_test_win.h" // before windows.h: it brings winsock2.h

#include "options/preferences_win.h"

#include "core/app_frame_win.h"
#include "core/ini_file.h"
#include "core/options.h"
#include "core/util/ipath.h"
#include "core/util/ipath_win.h"
#include "testkit/back_window_win.h"
#include "testkit/files.h"
#include "testkit/input_win.h"
#include "testkit/windows_win.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace zul::options_test {

using namespace std::chrono_literals;
using zul::testkit::PumpUntil;
using zul::testkit::RecordingBackWindow;
using zul::testkit::Xdotool;

inline std::string Text(HWND w) {
    char buf[512] = "";
    GetWindowTextA(w, buf, sizeof buf);
    return buf;
}

inline std::string SelectedTreeText(HWND tree) {
    HTREEITEM item = TreeView_GetSelection(tree);
    return item ? TreeNodeText(tree, item) : std::string();
}

// Clicks the middle of a window with the real pointer.
inline ::testing::AssertionResult ClickOn(HWND w) {
    RECT r{};
    GetClientRect(w, &r);
    POINT p{r.right / 2, r.bottom / 2};
    ClientToScreen(w, &p);
    return Xdotool("mousemove " + std::to_string(p.x) + " " + std::to_string(p.y) + " click 1");
}

// Clicks a list's item with the real pointer: its check box, or its text
// (which selects it).
inline ::testing::AssertionResult ClickListItem(vcl::TListBox& list, int item, bool box) {
    RECT r{};
    if (SendMessageA(list.GetHandle(), LB_GETITEMRECT, static_cast<WPARAM>(item),
                     reinterpret_cast<LPARAM>(&r)) == LB_ERR)
        return ::testing::AssertionFailure() << "no item " << item;
    POINT p{box ? r.left + (r.bottom - r.top) / 2 : r.right - 20, (r.top + r.bottom) / 2};
    ClientToScreen(list.GetHandle(), &p);
    return Xdotool("mousemove " + std::to_string(p.x) + " " + std::to_string(p.y) + " click 1");
}

inline ::testing::AssertionResult ClickItemBox(vcl::TCheckListBox& list, int item) {
    return ClickListItem(list, item, true);
}

// The screen under a window's client area.
inline zul::pic::Bitmap ClientShot(HWND w) {
    RECT r{};
    GetClientRect(w, &r);
    POINT p{0, 0};
    ClientToScreen(w, &p);
    return zul::testing::Screen(p.x, p.y, r.right, r.bottom);
}

// A picture of the whole dialog, painted first, for a person to look at.
// What the dialog draws reaches the screen while its thread waits for
// messages: the picture is taken once two grabs with waiting between agree.
inline void SaveDialogShot(HWND dialog, const char* name) {
    RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    zul::pic::Bitmap last = ClientShot(dialog);
    int grabs = 0;
    const bool settled = PumpUntil(
        [&] {
            zul::pic::Bitmap now = ClientShot(dialog);
            const bool same = ++grabs > 1 && now == last;
            last = std::move(now);
            return same;
        },
        5000ms, "the dialog's picture settled", 50ms);
    EXPECT_TRUE(settled) << name;
    zul::testing::SaveShot(last, name);
}

inline bool Near(zul::pic::Rgb a, zul::pic::Rgb b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

inline zul::pic::Rgb SysColour(int index) {
    const COLORREF c = GetSysColor(index);
    return {GetBValue(c), GetGValue(c), GetRValue(c)};
}

// The colour inside a control, away from its text and its frame.
inline zul::pic::Rgb Inside(HWND w) {
    const zul::pic::Bitmap shot = ClientShot(w);
    return shot.Pixel(shot.Width() - 5, shot.Height() / 2);
}

inline BOOL CALLBACK CollectShownTip(HWND w, LPARAM out) {
    char cls[64] = "";
    GetClassNameA(w, cls, sizeof cls);
    if (std::string(cls) != TOOLTIPS_CLASSA || !IsWindowVisible(w)) return TRUE;
    char buf[512] = "";
    TOOLINFOA ti{};
    ti.cbSize = TTTOOLINFOA_V1_SIZE;
    ti.lpszText = buf;
    if (!SendMessageA(w, TTM_GETCURRENTTOOLA, 0, reinterpret_cast<LPARAM>(&ti))) return TRUE;
    *reinterpret_cast<std::string*>(out) = buf;
    return FALSE;
}

// The text of the tip shown now in this thread, empty while none is shown.
inline std::string ShownTip() {
    std::string text;
    EnumThreadWindows(GetCurrentThreadId(), &CollectShownTip, reinterpret_cast<LPARAM>(&text));
    return text;
}

// The button Enter presses when no button has the focus.
inline bool IsDefault(vcl::TButton& button) {
    return button.isDefault;
}

class PreferencesTest : public ::testing::Test {
  protected:
    // The Options.ini the dialog starts from.
    [[nodiscard]] virtual const char* StoredOptions() const = 0;
    void SetUp() override {
        // "#" is the test program's folder, whose Data folder the build fills.
        InitPathFolders();
        zul::testkit::WriteFile(dir_ / "Options.ini", StoredOptions());
        zul::SetOptionsPlatform(&platform_);
        RecordingBackWindow::Numbers().clear();
        RecordingBackWindow::Answer() = 1;
        PreferencesHooks hooks;
        hooks.runHelp = [this](const std::string& topic) { helpTopics_.push_back(topic); };
        hooks.registerHotKeys = [this] { ++hotKeyRegistrations_; };
        hooks.browserIntegrationChanged = [this](bool on) { integrationChanges_.push_back(on); };
        SetPreferencesHooks(std::move(hooks));
    }
    void TearDown() override {
        vcl::SetModalHook(nullptr);
        SetPreferencesHooks({});
        zul::SetOptionsPlatform(nullptr);
    }
    // Clicks Apply and waits until it has run (the button goes grey).
    static ::testing::AssertionResult ApplyAndWait(TIPreferences& d) {
        if (auto r = ClickOn(d.ApplyButton.GetHandle()); !r) return r;
        return PumpUntil([&] { return !IsWindowEnabled(d.ApplyButton.GetHandle()); }, 15000ms,
                         "the apply done");
    }
    [[nodiscard]] std::string Stored(const std::string& section, const std::string& key) const {
        return TIniFile((dir_ / "Options.ini").string()).ReadString(section, key, "<none>");
    }
    // Runs the dialog opened at the path; the steps run inside its modal loop.
    int Run(const std::string& path, std::function<void(TIPreferences&)> steps) {
        int result = -1;
        vcl::SetModalHook([&](vcl::TForm& form) {
            auto* dialog = dynamic_cast<TIPreferences*>(&form);
            ASSERT_NE(dialog, nullptr);
            steps(*dialog);
            if (IPreferences) dialog->CancelButtonClick();
        });
        OpenOptionsDialog(path);
        result = static_cast<int>(RecordingBackWindow::Numbers().size());
        return result;
    }

    zul::testkit::ScratchDir dir_{"preferences"};
    zul::FolderOptionsPlatform platform_{dir_.str()};
    RecordingBackWindow back_;
    std::vector<std::string> helpTopics_;
    int hotKeyRegistrations_ = 0;
    std::vector<bool> integrationChanges_;
};

} // namespace zul::options_test
