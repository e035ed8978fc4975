// The site editor in a real ZULPlayer.exe on the program's own default site,
// copied to a folder of the test's own, driven with the X server's pointer and
// keyboard (xdotool): design mode is entered, a page and a control are added,
// the control is moved and resized through its frame by the mouse, its kind
// and parameters are changed in its dialog, a face button's site messages are
// edited, the player face is linked to a label, the new page is shaped and
// given a caption, and after leaving design mode and starting again the page
// shows what was made and SiteDesc.ini holds the records as written.
#include "testkit/env_win.h"
#include "testkit/files.h"
#include "testkit/input_win.h"
#include "testkit/zulplayer_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <sstream>
#include <cctype>
#include <string>
#include <vector>

namespace {

using namespace zul::testkit;

// The window's class in lower case (system classes are named either way).
std::string ClassOf(HWND w) {
    char cls[64] = "";
    GetClassNameA(w, cls, sizeof cls);
    CharLowerA(cls);
    return cls;
}

// The text of a window of another process (edits answer WM_GETTEXT only).
std::string TextOf(HWND w) {
    char text[2048] = "";
    DWORD_PTR n = 0;
    SendMessageTimeoutA(w, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text), SMTO_NORMAL, 5000, &n);
    return text;
}

RECT RectOf(HWND w) {
    RECT r{};
    GetWindowRect(w, &r);
    return r;
}

BOOL CALLBACK CollectChild(HWND w, LPARAM p) {
    reinterpret_cast<std::vector<HWND>*>(p)->push_back(w);
    return TRUE;
}

std::vector<HWND> Children(HWND parent) {
    std::vector<HWND> all;
    EnumChildWindows(parent, &CollectChild, reinterpret_cast<LPARAM>(&all));
    return all;
}

// A child of the class with exactly that text (the first in z order).
HWND ChildWithText(HWND parent, const std::string& cls, const std::string& text) {
    for (HWND w : Children(parent))
        if (GetParent(w) == parent && ClassOf(w) == cls && TextOf(w) == text) return w;
    return nullptr;
}

// The control of a class that stands on the same row as the label, nearest
// to its right; or, with below, the one right under it.
HWND NextTo(HWND parent, const std::string& label, const std::string& cls, bool below = false) {
    HWND l = ChildWithText(parent, "static", label);
    if (!l) return nullptr;
    const RECT lr = RectOf(l);
    HWND best = nullptr;
    long bestDistance = 1L << 30;
    for (HWND w : Children(parent)) {
        if (GetParent(w) != parent || ClassOf(w) != cls || !IsWindowVisible(w)) continue;
        const RECT r = RectOf(w);
        long distance;
        if (below) {
            if (r.top < lr.bottom - 2 || r.top > lr.bottom + 12 || std::labs(r.left - lr.left) > 4) continue;
            distance = r.top - lr.bottom;
        } else {
            if (std::labs(r.top - lr.top) > 8 || r.left < lr.right - 1) continue;
            distance = r.left - lr.right;
        }
        if (distance < bestDistance) bestDistance = distance, best = w;
    }
    return best;
}

// What a form holds, for a failure's message.
std::string Describe(HWND parent) {
    std::string out;
    for (HWND w : Children(parent)) {
        const RECT r = RectOf(w);
        out += ClassOf(w) + " '" + TextOf(w) + "' " + std::to_string(r.left) + "," + std::to_string(r.top) +
               "," + std::to_string(r.right) + "," + std::to_string(r.bottom) +
               (IsWindowVisible(w) ? "" : " hidden") + "\n";
    }
    return out;
}

std::string At(long x, long y) {
    return std::to_string(x) + " " + std::to_string(y);
}

// Clicks the middle of a window with the pointer.
::testing::AssertionResult ClickOn(HWND w) {
    if (!w) return ::testing::AssertionFailure() << "no window to click";
    const RECT r = RectOf(w);
    return Xdotool("mousemove " + At((r.left + r.right) / 2, (r.top + r.bottom) / 2) + " click 1");
}

// Types into an edit as a user does: a click into it, its text selected, the keys.
::testing::AssertionResult TypeInto(HWND edit, const std::string& text) {
    if (auto r = ClickOn(edit); !r) return r;
    if (auto r = Xdotool("key ctrl+a"); !r) return r;
    if (auto r = Xdotool("key End shift+Home BackSpace"); !r) return r;
    std::string keys;
    for (char c : text) {
        if (c == ' ')
            keys += " space";
        else if (c == '-')
            keys += " minus";
        else
            keys += std::string(" ") + c;
    }
    if (keys.empty()) return ::testing::AssertionSuccess();
    return Xdotool("key" + keys);
}

// Chooses a row of a drop-down list as the list reports it to its form.
void ChooseRow(HWND combo, int row) {
    DWORD_PTR r = 0;
    SendMessageTimeoutA(combo, CB_SETCURSEL, static_cast<WPARAM>(row), 0, SMTO_NORMAL, 5000, &r);
    SendMessageTimeoutA(GetParent(combo), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(combo), CBN_SELCHANGE),
                        reinterpret_cast<LPARAM>(combo), SMTO_NORMAL, 5000, &r);
}

// The row of a drop-down list that shows the text; -1 when none does. The
// list's items are read through its own text (item texts do not cross
// processes), its selection put back afterwards without a notification.
int RowOf(HWND combo, const std::string& text) {
    DWORD_PTR n = 0, selected = 0, r = 0;
    SendMessageTimeoutA(combo, CB_GETCOUNT, 0, 0, SMTO_NORMAL, 5000, &n);
    SendMessageTimeoutA(combo, CB_GETCURSEL, 0, 0, SMTO_NORMAL, 5000, &selected);
    int found = -1;
    for (int i = 0; i < static_cast<int>(n) && found < 0; ++i) {
        SendMessageTimeoutA(combo, CB_SETCURSEL, static_cast<WPARAM>(i), 0, SMTO_NORMAL, 5000, &r);
        if (TextOf(combo) == text) found = i;
    }
    SendMessageTimeoutA(combo, CB_SETCURSEL, selected, 0, SMTO_NORMAL, 5000, &r);
    return found;
}

// The value of key in section of an ini text.
std::string IniValue(const std::string& ini, const std::string& section, const std::string& key) {
    std::istringstream in(ini);
    std::string line;
    bool inside = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line.front() == '[') {
            inside = line == "[" + section + "]";
            continue;
        }
        if (inside && line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
    }
    return {};
}

void MoveEditorAside(HWND editor) {
    const RECT r = RectOf(editor);
    const int w = r.right - r.left, h = r.bottom - r.top;
    SetWindowPos(editor, nullptr, GetSystemMetrics(SM_CXSCREEN) - w - 4,
                 GetSystemMetrics(SM_CYSCREEN) - h - 4, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_TRUE(WaitUntil(
        [&] { return RectOf(editor).left != r.left || r.left == GetSystemMetrics(SM_CXSCREEN) - w - 4; },
        kStepBound, "the editor moved aside"));
}

class SiteEditor : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(player_.Installed());
        SetOpenMode(0);
    }
    void SetOpenMode(int mode) {
        std::string ini = ReadAll(player_ / "SiteApp.ini");
        const auto at = ini.find("OpenMode=");
        ASSERT_NE(at, std::string::npos);
        ini[at + 9] = static_cast<char>('0' + mode);
        WriteFile(player_ / "SiteApp.ini", ini);
    }
    std::string SiteDesc() const { return ReadAll(player_ / "SiteDesc.ini"); }
    std::string Record(const std::string& page, const std::string& key) const {
        return IniValue(SiteDesc(), page, key);
    }
    ::testing::AssertionResult WaitRecord(const std::string& page, const std::string& key,
                                          const std::string& part, const char* what) {
        auto r =
            WaitUntil([&] { return Record(page, key).find(part) != std::string::npos; }, kStepBound, what);
        if (!r) r << " (" << page << " " << key << " = " << Record(page, key) << ")";
        return r;
    }

    // A modal form of the player, waited for by its class.
    HWND Form(const char* cls) {
        HWND w = nullptr;
        if (!player_.WaitWindow(cls, w, true)) {
            std::string shown;
            for (HWND t = GetTopWindow(nullptr); t; t = GetWindow(t, GW_HWNDNEXT))
                if (IsWindowVisible(t) && ClassOf(t) != "tooltips_class32") {
                    const RECT r = RectOf(t);
                    shown += ClassOf(t) + " '" + TextOf(t) + "' " + std::to_string(r.left) + "," +
                             std::to_string(r.top) + "," + std::to_string(r.right) + "," +
                             std::to_string(r.bottom) + "\n";
                }
            ADD_FAILURE() << "no " << cls << "; shown:\n" << shown;
        }
        return w;
    }
    ::testing::AssertionResult WaitGone(HWND w, const char* what) {
        return WaitUntil([&] { return !IsWindow(w) || !IsWindowVisible(w); }, kStepBound, what);
    }
    // Presses a button of a form by its caption.
    ::testing::AssertionResult Press(HWND form, const std::string& caption) {
        HWND b = ChildWithText(form, "button", caption);
        if (!b) return ::testing::AssertionFailure() << "no button " << caption;
        const RECT r = RectOf(b);
        HWND under = WindowFromPoint(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
        if (under != b)
            return ::testing::AssertionFailure()
                   << "button " << caption << " is covered by " << ClassOf(under) << " "
                   << ClassOf(GetAncestor(under, GA_ROOT)) << " enabled " << IsWindowEnabled(b);
        return ClickOn(b);
    }
    // The frame over the edited control, a child of the design page.
    HWND FrameOf(HWND page) {
        HWND frame = nullptr;
        EXPECT_TRUE(WaitUntil(
            [&] {
                frame = FindWindowExA(page, nullptr, "TIControlEdit", nullptr);
                return frame && IsWindowVisible(frame);
            },
            kStepBound, "the selection frame"));
        return frame;
    }

    PlayerProgram player_{"siteeditor", BinaryDir() / "installed-program"};
};

TEST_F(SiteEditor, PagesAndControlsAreMadeShapedAndLinkedByMouseAndKeptAcrossRuns) {
    Process& first = player_.StartReady();
    HWND editor = Form("TISiteEditor");
    HWND page = nullptr;
    ASSERT_TRUE(player_.WaitWindow("SiteMainWindow", page, true));
    // The editor is put where no page of the site lies, as a user would.
    MoveEditorAside(editor);
    HWND pages = NextTo(editor, "Page:", "combobox");
    HWND controls = NextTo(editor, "Controls", "combobox");
    if (!pages || !controls) {
        std::string all;
        for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT)) {
            DWORD pid = 0;
            GetWindowThreadProcessId(w, &pid);
            if (pid == first.Pid()) all += "TOP " + ClassOf(w) + " '" + TextOf(w) + "'\n" + Describe(w);
        }
        FAIL() << all;
    }
    // The design page shows the first page with every control of it listed.
    EXPECT_EQ(RowOf(pages, "Interface"), 0);
    EXPECT_EQ(RowOf(controls, "0 : _APlayer"), 0);
    EXPECT_EQ(RowOf(controls, "24 : _SFButton"), 24);

    // A new page, named in the input box.
    ASSERT_TRUE(ClickOn(NextTo(editor, "Page:", "button")));
    HWND input = Form("TZULInputForm");
    ASSERT_TRUE(ClickOn(input));
    // Keys go where the box's focus is once the box is active: its edit.
    ASSERT_TRUE(WaitUntil(
        [&] {
            GUITHREADINFO gi{};
            gi.cbSize = sizeof gi;
            if (!GetGUIThreadInfo(GetWindowThreadProcessId(input, nullptr), &gi) || !gi.hwndFocus)
                return false;
            std::string cls = ClassOf(gi.hwndFocus);
            for (char& c : cls)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            return gi.hwndActive == input && cls.find("edit") != std::string::npos;
        },
        kStepBound, "the input box's edit taking the keys"));
    ASSERT_TRUE(Xdotool("key E x t r a Return"));
    ASSERT_TRUE(WaitGone(input, "the input box closing"));
    ASSERT_TRUE(WaitRecord("Extra", "Caption", "Caption{", "the new page's section"));
    EXPECT_EQ(Record("Extra", "ControlsCount"), "0");
    ASSERT_TRUE(WaitUntil([&] { return RowOf(pages, "Extra") >= 0; }, kStepBound, "the page listed"));

    // A control on it: a plain one at 0, 0, 30 x 30 under the frame.
    ASSERT_TRUE(ClickOn(NextTo(editor, "Controls", "button")));
    ASSERT_TRUE(
        WaitRecord("Extra", "Control0", "Control{_EmptyWindow,0,0,0,0,0,30,30,0,", "the new control"));
    HWND frame = FrameOf(page);
    ASSERT_TRUE(frame);

    // Dragged by the mouse: the control follows and is written at once.
    RECT f = RectOf(frame);
    POINT from{(f.left + f.right) / 2, (f.top + f.bottom) / 2};
    ASSERT_TRUE(Xdotool("mousemove " + At(from.x, from.y) + " mousedown 1"));
    for (int step = 1; step <= 4; ++step)
        ASSERT_TRUE(Xdotool("mousemove " + At(from.x + 5 * step, from.y + 3 * step)));
    ASSERT_TRUE(Xdotool("mouseup 1"));
    ASSERT_TRUE(
        WaitRecord("Extra", "Control0", "Control{_EmptyWindow,0,0,0,20,12,30,30,0,", "the moved control"));
    EXPECT_EQ(TextOf(NextTo(editor, "X:", "edit")), "20");
    EXPECT_EQ(TextOf(NextTo(editor, "Y:", "edit")), "12");
    // Resized by the frame's lower right corner.
    f = RectOf(frame);
    ASSERT_TRUE(Xdotool("mousemove " + At(f.right - 2, f.bottom - 2) + " mousedown 1"));
    for (int step = 1; step <= 4; ++step)
        ASSERT_TRUE(Xdotool("mousemove " + At(f.right - 2 + 5 * step, f.bottom - 2 + 5 * step)));
    ASSERT_TRUE(Xdotool("mouseup 1"));
    ASSERT_TRUE(
        WaitRecord("Extra", "Control0", "Control{_EmptyWindow,0,0,0,20,12,50,50,0,", "the resized control"));

    // Made a label, given its text in the label's dialog.
    ChooseRow(NextTo(editor, "Control Type", "combobox"), 6);
    ASSERT_TRUE(
        WaitRecord("Extra", "Control0", "Control{_Label,6,0,0,20,12,50,50,0,", "the control made a label"));
    ASSERT_TRUE(Press(editor, ">>"));
    HWND labelForm = Form("TLabelEditForm");
    ASSERT_TRUE(TypeInto(NextTo(labelForm, "Text", "edit", true), "Hello"));
    ASSERT_TRUE(TypeInto(NextTo(labelForm, "Font Size", "edit", true), "900"));
    ASSERT_TRUE(Press(labelForm, "Ok"));
    // A size out of range is refused before it reaches the record.
    HWND refused = Form("TMessageForm");
    ASSERT_TRUE(Press(refused, "Ok"));
    ASSERT_TRUE(WaitGone(refused, "the refusal closing"));
    EXPECT_EQ(Record("Extra", "Control0").find("900"), std::string::npos);
    ASSERT_TRUE(TypeInto(NextTo(labelForm, "Font Size", "edit", true), "12"));
    ASSERT_TRUE(Press(labelForm, "Ok"));
    ASSERT_TRUE(WaitGone(labelForm, "the label dialog closing"));
    ASSERT_TRUE(
        WaitRecord("Extra", "Control0", "Custom{Hello,MS Sans Serif,12,0,0,0,None,0}", "the label's record"));

    // The new page shaped: one elliptic part.
    ASSERT_TRUE(Press(editor, "Page Region >>"));
    HWND regionForm = Form("TPageRegionForm");
    ASSERT_TRUE(Press(regionForm, "Add"));
    HWND askKind = Form("TMessageForm");
    ASSERT_TRUE(Press(askKind, "&Yes"));
    ASSERT_TRUE(WaitGone(askKind, "the question closing"));
    ASSERT_TRUE(Press(regionForm, "Ok"));
    ASSERT_TRUE(WaitGone(regionForm, "the region dialog closing"));
    ASSERT_TRUE(WaitRecord("Extra", "Caption", "WindowRegion{CombinedRegion{EllipticRgn{1,2,0,0,100,100}}",
                           "the page's shape"));
    HRGN rgn = CreateRectRgn(0, 0, 0, 0);
    EXPECT_NE(GetWindowRgn(page, rgn), ERROR) << "the design page is shaped";
    DeleteObject(rgn);

    // Its caption text in the page parameters.
    ASSERT_TRUE(Press(editor, "Page Params >>"));
    HWND params = Form("TPageParamForm");
    ASSERT_TRUE(TypeInto(NextTo(params, "Caption Text", "edit", true), "Made here"));
    ASSERT_TRUE(Press(params, "Ok"));
    ASSERT_TRUE(WaitGone(params, "the page parameters closing"));
    ASSERT_TRUE(WaitRecord("Extra", "Caption", ",Made here,", "the page's caption"));

    // Back on the player's page: the face's file name goes to the label 2.
    ChooseRow(pages, 0);
    ASSERT_TRUE(
        WaitUntil([&] { return RowOf(controls, "0 : _APlayer") == 0; }, kStepBound, "the face listed"));
    ChooseRow(controls, 0);
    ASSERT_TRUE(Press(editor, ">>"));
    HWND face = Form("TSAPlayerEditForm");
    HWND fileName = NextTo(face, "File Name Label ID", "combobox", true);
    ASSERT_TRUE(fileName);
    EXPECT_EQ(RowOf(fileName, "2: _Label"), 2);
    EXPECT_EQ(RowOf(fileName, "None"), 25);
    ChooseRow(fileName, 2);
    ASSERT_TRUE(Press(face, "Ok"));
    ASSERT_TRUE(WaitGone(face, "the face dialog closing"));
    ASSERT_TRUE(WaitRecord("Interface", "Control0", "Custom{0,2,8,4,5,-1,1,49,0,#PlayPosition#,0,0,",
                           "the face linked to the label"));

    // The previous button sends one more site message when clicked.
    ChooseRow(controls, 12);
    ASSERT_TRUE(Press(editor, ">>"));
    HWND button = Form("TsfButtonEditForm");
    ASSERT_TRUE(Press(button, "Button Clicked Messages >>"));
    HWND messages = Form("TSendSiteMessageForm");
    ASSERT_TRUE(Press(messages, "Add"));
    ChooseRow(NextTo(messages, "Send Site Message:", "combobox", true), 7);
    ASSERT_TRUE(TypeInto(NextTo(messages, "Hi Word", "edit"), "1"));
    ASSERT_TRUE(TypeInto(NextTo(messages, "Lo Word", "edit"), "2"));
    EXPECT_TRUE(WaitUntil([&] { return TextOf(NextTo(messages, "LParam", "edit", true)) == "65538"; },
                          kStepBound, "the words joined"));
    ASSERT_TRUE(Press(messages, "Ok"));
    ASSERT_TRUE(WaitGone(messages, "the message editor closing"));
    ASSERT_TRUE(Press(button, "Ok"));
    ASSERT_TRUE(WaitGone(button, "the button dialog closing"));
    ASSERT_TRUE(WaitRecord("Interface", "Control12", ",Previous song,1,2,41,0,0,7,0,65538,0,0,0,0,0}",
                           "the button's new message"));

    // Leaving design mode: the editor's close ends the program.
    const std::string written = SiteDesc();
    PostMessageA(editor, WM_CLOSE, 0, 0);
    ASSERT_EQ(first.WaitExit(), std::optional<DWORD>(0));
    EXPECT_EQ(SiteDesc(), written);

    // Started again: the new page shows its label where it was put, shaped.
    Process& again = player_.StartReady();
    editor = Form("TISiteEditor");
    MoveEditorAside(editor);
    ASSERT_TRUE(player_.WaitWindow("SiteMainWindow", page, true));
    pages = NextTo(editor, "Page:", "combobox");
    controls = NextTo(editor, "Controls", "combobox");
    const int extra = RowOf(pages, "Extra");
    ASSERT_GE(extra, 0);
    ChooseRow(pages, extra);
    ASSERT_TRUE(
        WaitUntil([&] { return RowOf(controls, "0 : _Label") == 0; }, kStepBound, "the label listed"));
    EXPECT_EQ(TextOf(NextTo(editor, "X:", "edit")), "20");
    EXPECT_EQ(TextOf(NextTo(editor, "W:", "edit")), "50");
    EXPECT_EQ(TextOf(page), "Made here");
    rgn = CreateRectRgn(0, 0, 0, 0);
    EXPECT_NE(GetWindowRgn(page, rgn), ERROR);
    EXPECT_TRUE(PtInRegion(rgn, 50, 50));
    EXPECT_FALSE(PtInRegion(rgn, 2, 2)) << "outside the ellipse";
    DeleteObject(rgn);
    PostMessageA(editor, WM_CLOSE, 0, 0);
    ASSERT_EQ(again.WaitExit(), std::optional<DWORD>(0));
    EXPECT_EQ(SiteDesc(), written) << "opening the site changed nothing";
}

} // namespace
