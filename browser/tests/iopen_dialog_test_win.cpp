// The system's open-file dialog with the hook panel, driven by real input:
// the panel's two buttons end it with their result codes, and files typed
// into it come back as full paths.
#include "testkit/files.h"
#include "testkit/input_win.h"
#include "testkit/windows_win.h"

#include "browser/iopen_dialog_win.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;

struct Found {
    HWND dialog = nullptr;
    HWND browserButton = nullptr, directoryButton = nullptr, panel = nullptr;
};

BOOL CALLBACK TakeDialog(HWND w, LPARAM p) {
    char title[64]{};
    GetWindowTextA(w, title, sizeof title);
    if (IsWindowVisible(w) && std::string(title) == "Open a File") {
        reinterpret_cast<Found*>(p)->dialog = w;
        return FALSE;
    }
    return TRUE;
}

BOOL CALLBACK TakeButtons(HWND w, LPARAM p) {
    auto* found = reinterpret_cast<Found*>(p);
    const int id = GetDlgCtrlID(w);
    if (id == TIOpenDialog::kBrowserButton) found->browserButton = w;
    if (id == TIOpenDialog::kDirectoryButton) found->directoryButton = w;
    return TRUE;
}

// The open dialog of the given thread, once its panel's buttons are there.
Found FindDialog(DWORD thread) {
    Found f;
    EnumThreadWindows(thread, &TakeDialog, reinterpret_cast<LPARAM>(&f));
    if (!f.dialog) return f;
    EnumChildWindows(f.dialog, &TakeButtons, reinterpret_cast<LPARAM>(&f));
    if (f.directoryButton) f.panel = GetParent(f.directoryButton);
    return f;
}

std::string Centre(HWND w) {
    RECT r{};
    GetWindowRect(w, &r);
    return std::to_string((r.left + r.right) / 2) + " " + std::to_string((r.top + r.bottom) / 2);
}

// Runs the dialog on this thread while another one waits for it and acts.
bool RunWith(TIOpenDialog& d, const std::function<void(const Found&)>& act, bool& acted) {
    const DWORD self = GetCurrentThreadId();
    std::atomic<bool> stop{false};
    std::thread driver([&] {
        Found f;
        const auto until = GetTickCount64() + 30000;
        while (!stop && GetTickCount64() < until) {
            f = FindDialog(self);
            if (f.browserButton && f.directoryButton && IsWindowVisible(f.directoryButton)) break;
            Sleep(20); // polling another thread's windows; bounded above
        }
        if (f.directoryButton) {
            act(f);
            acted = true;
        } else if (f.dialog) {
            PostMessageA(f.dialog, WM_CLOSE, 0, 0);
        }
    });
    const bool result = d.Execute();
    stop = true;
    driver.join();
    return result;
}

TEST(TIOpenDialog, PanelButtonsEndTheDialogWithTheirCodes) {
    TIOpenDialog d(nullptr);
    EXPECT_EQ(d.Title, "Open a File");
    EXPECT_EQ(d.ResultCode, TIOpenDialog::kCancelled);
    EXPECT_EQ(d.Flags & (OFN_ENABLEHOOK | OFN_ENABLETEMPLATE), 0u);
    d.SetTemplateId(TIOpenDialog::kPanelTemplate);
    EXPECT_EQ(d.Flags & (OFN_ENABLEHOOK | OFN_ENABLETEMPLATE), DWORD(OFN_ENABLEHOOK | OFN_ENABLETEMPLATE));

    const struct {
        bool directory;
        std::uint8_t code;
    } cases[] = {{true, TIOpenDialog::kToDirectory}, {false, TIOpenDialog::kToBrowser}};
    for (const auto& c : cases) {
        bool acted = false;
        std::string browserText, directoryText;
        RECT panel{}, browser{}, directory{};
        const bool chosen = RunWith(
            d,
            [&](const Found& f) {
                char t[64]{};
                GetWindowTextA(f.browserButton, t, sizeof t);
                browserText = t;
                GetWindowTextA(f.directoryButton, t, sizeof t);
                directoryText = t;
                GetClientRect(f.panel, &panel);
                GetWindowRect(f.browserButton, &browser);
                GetWindowRect(f.directoryButton, &directory);
                MapWindowPoints(nullptr, f.panel, reinterpret_cast<POINT*>(&browser), 2);
                MapWindowPoints(nullptr, f.panel, reinterpret_cast<POINT*>(&directory), 2);
                (void)zul::testkit::Xdotool(
                    "mousemove " + Centre(c.directory ? f.directoryButton : f.browserButton) + " click 1");
            },
            acted);
        ASSERT_TRUE(acted) << "the dialog with its panel showed";
        EXPECT_FALSE(chosen);
        EXPECT_EQ(d.ResultCode, c.code);
        EXPECT_EQ(browserText, "ZUL &Internet Browser...");
        EXPECT_EQ(directoryText, "&Directory...");
        // Both at the bottom right, 17 pixels apart and 17 from the right edge.
        EXPECT_EQ(directory.right, panel.right - 17);
        EXPECT_EQ(browser.right + 17, directory.left);
        EXPECT_EQ(directory.bottom, panel.bottom - 8);
        EXPECT_EQ(browser.bottom, panel.bottom - 8);
    }
}

TEST(TIOpenDialog, TypedFilesComeBackAsFullPaths) {
    const zul::testkit::ScratchDir dir{"iopen-dialog"};
    for (const char* n : {"a.mp3", "b.mp3"})
        std::ofstream(dir / n) << "x";
    TIOpenDialog d(nullptr);
    d.SetTemplateId(TIOpenDialog::kPanelTemplate);
    d.InitialDir = dir.str().c_str();
    d.Filter = "MP3 files|*.mp3|All files|*.*";

    const struct {
        const char* typed;
        std::vector<std::string> files;
    } cases[] = {
        {"a.mp3", {(dir / "a.mp3").string()}},
        {"\"a.mp3\" \"b.mp3\"", {(dir / "a.mp3").string(), (dir / "b.mp3").string()}},
    };
    for (const auto& c : cases) {
        bool acted = false;
        const bool chosen = RunWith(
            d,
            [&](const Found& f) {
                // The file name box, as the user types into it, then the Open button.
                for (int id : {0x47c, 0x480})
                    if (HWND box = GetDlgItem(f.dialog, id)) SetWindowTextA(box, c.typed);
                (void)zul::testkit::Xdotool("mousemove " + Centre(GetDlgItem(f.dialog, IDOK)) + " click 1");
            },
            acted);
        ASSERT_TRUE(acted) << c.typed;
        ASSERT_TRUE(chosen) << c.typed;
        EXPECT_EQ(d.ResultCode, TIOpenDialog::kFilesChosen);
        ASSERT_EQ(d.Files.GetCount(), static_cast<int>(c.files.size())) << c.typed;
        for (int i = 0; i < d.Files.GetCount(); ++i)
            EXPECT_STREQ(d.Files[i].c_str(), c.files[static_cast<std::size_t>(i)].c_str());
        EXPECT_STREQ(d.FileName.c_str(), c.files.front().c_str());
    }
}

} // namespace
