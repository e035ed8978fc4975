// The site editor in a real ZULPlayer.exe on the program's own default site,
// copied to a folder of the test's own, driven with the X server's pointer and
// keyboard (xdotool): design mode is entered, a page and a control are added,
// the control is moved and resized through its frame by the mouse, its kind
// and parameters are changed in its dialog, a face button's site messages are
// edited, the player face is linked to a label, the new page is shaped and
// given a caption, and after leaving design mode and starting again the page
// shows what was made and SiteDesc.ini holds the records as written. Then
// every kind's dialog (or its questions) in turn, each on a control of its
// own, down to the record it writes; and a control's client pairs added in
// the client-ID dialog and deleted in the editor.
#include "testkit/env_win.h"
#include "testkit/files.h"
#include "testkit/input_win.h"
#include "testkit/zulplayer_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <cctype>
#include <string>
#include <utility>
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

// A window below the parent, at any depth, of the class with exactly that text.
HWND DescendantWithText(HWND parent, const std::string& cls, const std::string& text) {
    for (HWND w : Children(parent))
        if (ClassOf(w) == cls && TextOf(w) == text) return w;
    return nullptr;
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

// Whether the display shows the colour anywhere in the rectangle (screen
// coordinates): read from the screen, so a window stacked above the one
// expected there shows.
bool ShowsColour(const RECT& r, COLORREF colour) {
    HDC screen = GetDC(nullptr);
    bool found = false;
    for (long y = r.top; y < r.bottom && !found; ++y)
        for (long x = r.left; x < r.right && !found; ++x)
            found = GetPixel(screen, x, y) == colour;
    ReleaseDC(nullptr, screen);
    return found;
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
        if (!r) r << " (" << page << " " << key << " = " << Record(page, key) << "); shown:\n" << Shown();
        return r;
    }
    // The visible windows on the screen, for a failure's message.
    static std::string Shown() {
        std::string shown;
        for (HWND t = GetTopWindow(nullptr); t; t = GetWindow(t, GW_HWNDNEXT))
            if (IsWindowVisible(t) && ClassOf(t) != "tooltips_class32") {
                const RECT r = RectOf(t);
                shown += ClassOf(t) + " '" + TextOf(t) + "' " + std::to_string(r.left) + "," +
                         std::to_string(r.top) + "," + std::to_string(r.right) + "," +
                         std::to_string(r.bottom) + "\n";
                if (ClassOf(t) == "tmessageform")
                    for (HWND c : Children(t))
                        if (!TextOf(c).empty()) shown += "  '" + TextOf(c) + "'\n";
            }
        return shown;
    }

    // A modal form of the player, waited for by its class.
    HWND Form(const char* cls) {
        HWND w = nullptr;
        if (!player_.WaitWindow(cls, w, true)) ADD_FAILURE() << "no " << cls << "; shown:\n" << Shown();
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
    // The frame over the edited control, a child of the design page, once
    // it is what a press in its middle reaches (a press that came before it
    // would reach the page and move the page instead).
    HWND FrameOf(HWND page) {
        HWND frame = nullptr;
        EXPECT_TRUE(WaitUntil(
            [&] {
                frame = FindWindowExA(page, nullptr, "TIControlEdit", nullptr);
                if (!frame || !IsWindowVisible(frame)) return false;
                const RECT r = RectOf(frame);
                return WindowFromPoint(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}) == frame;
            },
            kStepBound, "the selection frame"));
        return frame;
    }

    // A system dialog of the player (open file, font) with the title.
    HWND SystemDialog(const std::string& title) {
        HWND w = nullptr;
        EXPECT_TRUE(WaitUntil(
            [&] {
                w = player_.Window("#32770");
                return w && IsWindowVisible(w) && TextOf(w) == title;
            },
            kStepBound, "the system dialog"))
            << title;
        return w;
    }
    // Answers the open-file dialog with the file, as typed into its name box,
    // or cancels it.
    ::testing::AssertionResult AnswerOpenFile(const std::string& title, const std::string& file) {
        HWND dialog = SystemDialog(title);
        if (!dialog) return ::testing::AssertionFailure() << "no open dialog " << title;
        if (file.empty()) {
            PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
            return WaitGone(dialog, "the open dialog cancelled");
        }
        HWND name = GetDlgItem(dialog, 0x480); // the file name box
        if (!name) name = GetDlgItem(dialog, 0x47c);
        if (!name) return ::testing::AssertionFailure() << "no file name box:\n" << Describe(dialog);
        DWORD_PTR r = 0;
        SendMessageTimeoutA(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(file.c_str()), SMTO_NORMAL, 5000,
                            &r);
        if (auto c = ClickOn(name); !c) return c;
        if (auto k = Xdotool("key End Return"); !k) return k;
        return WaitGone(dialog, "the open dialog closing");
    }
    // Answers a Yes/No question of the player.
    ::testing::AssertionResult Answer(const char* button) {
        HWND box = Form("TMessageForm");
        if (!box) return ::testing::AssertionFailure() << "no question";
        if (auto r = Press(box, button); !r) return r;
        return WaitGone(box, "the question closing");
    }
    // Oks the site-message editor once it shows under the caption, after
    // giving it one more entry when `add`. The editor may come back at once
    // under the next caption, so only the last one is waited away.
    ::testing::AssertionResult OkMessages(const std::string& caption, bool add, bool last) {
        HWND messages = nullptr;
        auto shown = WaitUntil(
            [&] {
                messages = player_.Window("TSendSiteMessageForm");
                return messages && IsWindowVisible(messages) && TextOf(messages) == caption;
            },
            kStepBound, "the message editor");
        if (!shown) return shown << " under " << caption;
        if (add)
            if (auto r = Press(messages, "Add"); !r) return r;
        if (auto r = Press(messages, "Ok"); !r) return r;
        if (!last) return ::testing::AssertionSuccess();
        return WaitGone(messages, "the message editor closing");
    }

    // The player started in design mode, its editor put where no page of the
    // site lies, as a user would; the design page in `page`.
    Process& StartDesign(HWND& editor, HWND& page) {
        Process& p = player_.StartReady();
        editor = Form("TISiteEditor");
        EXPECT_TRUE(player_.WaitWindow("SiteMainWindow", page, true));
        if (editor) MoveEditorAside(editor);
        return p;
    }
    // A new page, named in the editor's input box.
    ::testing::AssertionResult AddPage(HWND editor, const std::string& name) {
        if (auto r = ClickOn(NextTo(editor, "Page:", "button")); !r) return r;
        HWND input = Form("TZULInputForm");
        HWND edit = input ? FindWindowExA(input, nullptr, "Edit", nullptr) : nullptr;
        if (!edit) return ::testing::AssertionFailure() << "no input box";
        if (auto r = TypeInto(edit, name); !r) return r;
        if (auto r = WaitUntil([&] { return TextOf(edit) == name; }, kStepBound, "the name typed"); !r)
            return r;
        if (auto r = Press(input, "Ok"); !r) return r;
        if (auto r = WaitGone(input, "the input box closing"); !r) return r;
        return WaitRecord(name, "Caption", "Caption{", "the new page's section");
    }

    PlayerProgram player_{"siteeditor", BinaryDir() / "installed-program"};
};

TEST_F(SiteEditor, TheFormHoldsItsWholeLayoutInSightWhereItOpens) {
    Process& first = player_.StartReady();
    HWND editor = Form("TISiteEditor");
    HWND page = nullptr;
    ASSERT_TRUE(editor);
    ASSERT_TRUE(player_.WaitWindow("SiteMainWindow", page, true));
    // The design page starts at 100 x 100 and then takes the size and place
    // of the site's first page, which lies beside the editor.
    ASSERT_TRUE(WaitUntil(
        [&] {
            const RECT r = RectOf(page);
            return r.right - r.left > 100 && TextOf(page) == "ZUL Player";
        },
        kStepBound, "the design page showing the site's first page"));
    RECT client{};
    GetClientRect(editor, &client);
    MapWindowPoints(editor, nullptr, reinterpret_cast<POINT*>(&client), 2);
    // Every control of the form lies inside its client area, and nothing
    // (the design page showing the site's main page beside it) covers it.
    int seen = 0;
    for (HWND w : Children(editor)) {
        if (GetParent(w) != editor || !IsWindowVisible(w)) continue;
        ++seen;
        const RECT r = RectOf(w);
        const std::string what = ClassOf(w) + " '" + TextOf(w) + "'";
        EXPECT_TRUE(r.left >= client.left && r.top >= client.top && r.right <= client.right &&
                    r.bottom <= client.bottom)
            << what << " at " << r.left - client.left << "," << r.top - client.top << " to "
            << r.right - client.left << "," << r.bottom - client.top << " outside the client area "
            << client.right - client.left << " x " << client.bottom - client.top;
        const POINT corner{r.right - 2, (r.top + r.bottom) / 2};
        EXPECT_EQ(GetAncestor(WindowFromPoint(corner), GA_ROOT), editor)
            << what << " is covered at its right end; shown:\n"
            << Shown();
    }
    EXPECT_GE(seen, 20) << Describe(editor);
    // What the display shows there is the editor, not the page: the right
    // ends of the ">>" button and of the client-ID list, and the caption's
    // close box, are drawn in the buttons' face colour.
    const RECT frame = RectOf(editor);
    const RECT custom = RectOf(ChildWithText(editor, "button", ">>"));
    const RECT clients = RectOf(NextTo(editor, "ClientID:", "combobox"));
    const int border = (frame.right - frame.left - (client.right - client.left)) / 2;
    const struct {
        const char* what;
        RECT r;
    } ends[] = {
        {"the \">>\" button", {custom.right - 6, custom.top + 4, custom.right - 2, custom.bottom - 4}},
        {"the client-ID list", {clients.right - 6, clients.top + 4, clients.right - 2, clients.bottom - 4}},
        {"the close box",
         {frame.right - border - 6, frame.top + border + 2, frame.right - border - 2, client.top - 3}},
    };
    for (const auto& end : ends)
        EXPECT_TRUE(WaitUntil([&] { return ShowsColour(end.r, GetSysColor(COLOR_BTNFACE)); }, kStepBound,
                              "the editor shown on the display"))
            << end.what << " at " << end.r.left << "," << end.r.top << "; shown:\n"
            << Shown();
    PostMessageA(editor, WM_CLOSE, 0, 0);
    EXPECT_EQ(first.WaitExit(), std::optional<DWORD>(0));
}

TEST_F(SiteEditor, PagesAndControlsAreMadeShapedAndLinkedByMouseAndKeptAcrossRuns) {
    HWND editor = nullptr, page = nullptr;
    Process& first = StartDesign(editor, page);
    ASSERT_TRUE(editor && page);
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
    ASSERT_TRUE(AddPage(editor, "Extra"));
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
    ASSERT_TRUE(Press(labelForm, "Ok"));
    ASSERT_TRUE(WaitGone(labelForm, "the label dialog closing"));
    ASSERT_TRUE(
        WaitRecord("Extra", "Control0", "Custom{Hello,MS Sans Serif,8,0,0,0,None,0}", "the label's record"));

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
    HWND fileName = NextTo(face, "File Name Label ID", "combobox");
    ASSERT_TRUE(fileName);
    EXPECT_EQ(RowOf(fileName, "2: _Label"), 2);
    // "None" follows the page's controls.
    DWORD_PTR rows = 0;
    SendMessageTimeoutA(fileName, CB_GETCOUNT, 0, 0, SMTO_NORMAL, 5000, &rows);
    EXPECT_GT(rows, 3u);
    EXPECT_EQ(RowOf(fileName, "None"), static_cast<int>(rows) - 1);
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

namespace {

// One kind's dialog driven as a user drives it: what is changed in it (the
// form is null for the kinds that ask with system dialogs and questions) and
// the Custom record that must come of it.
struct KindCase {
    int kind;
    const char* kindName;
    const char* form;
    std::function<::testing::AssertionResult(HWND form)> edit;
    std::string record;
};

} // namespace

TEST_F(SiteEditor, EachKindsDialogWritesTheRecordItsKindReadsBack) {
    HWND editor = nullptr, page = nullptr;
    Process& run = StartDesign(editor, page);
    ASSERT_TRUE(editor && page);
    HWND pages = NextTo(editor, "Page:", "combobox");
    HWND controls = NextTo(editor, "Controls", "combobox");
    HWND kinds = NextTo(editor, "Control Type", "combobox");
    ASSERT_TRUE(pages && controls && kinds) << Describe(editor);

    ASSERT_TRUE(AddPage(editor, "Kinds"));

    // A picture of the program's own for the images list.
    std::string picture, pictureShort;
    for (const auto& e : std::filesystem::recursive_directory_iterator(player_ / "Pictures"))
        if (e.path().extension() == ".bmp") {
            picture = e.path().string();
            pictureShort = "#\\Pictures\\" + e.path().lexically_relative(player_ / "Pictures").string();
            break;
        }
    ASSERT_FALSE(picture.empty());

    auto type = [&](HWND form, const char* label, const std::string& text) {
        return TypeInto(NextTo(form, label, "edit", true), text);
    };
    // A value out of range is refused before it reaches the record; the
    // dialog stays open for a good one.
    auto refused = [&](HWND form, const char* label, const std::string& bad) {
        if (auto r = type(form, label, bad); !r) return r;
        if (auto r = Press(form, "Ok"); !r) return r;
        HWND box = Form("TMessageForm");
        if (!box) return ::testing::AssertionFailure() << bad << " was not refused";
        if (auto r = Press(box, "Ok"); !r) return r;
        return WaitGone(box, "the refusal closing");
    };
    std::string face;
    const std::vector<KindCase> cases = {
        {1, "_SimpleButton", "TSimpleButtonCustomParamsForm",
         [&](HWND f) {
             if (auto r = refused(f, "X:", "1x"); !r) return r;
             return type(f, "X:", "12");
         },
         "Custom{,,0,,0,0,0,0,12,0,0}"},
        {6, "_Label", "TLabelEditForm",
         [&](HWND f) -> ::testing::AssertionResult {
             if (auto r = type(f, "Text", "Hello"); !r) return r;
             if (auto r = Press(f, "Font"); !r) return r;
             HWND font = SystemDialog("Font");
             if (!font) return ::testing::AssertionFailure() << "no font dialog";
             HWND names = GetDlgItem(font, 0x470), styles = GetDlgItem(font, 0x471),
                  sizes = GetDlgItem(font, 0x472);
             // The first face that comes in bold at 14 points (the bitmap
             // faces Wine brings come in few styles and sizes).
             DWORD_PTR count = 0;
             SendMessageTimeoutA(names, CB_GETCOUNT, 0, 0, SMTO_NORMAL, 5000, &count);
             int bold = -1, fourteen = -1;
             for (int row = 0; row < static_cast<int>(count) && (bold < 0 || fourteen < 0); ++row) {
                 ChooseRow(names, row);
                 face = TextOf(names);
                 bold = RowOf(styles, "Bold");
                 fourteen = RowOf(sizes, "14");
             }
             if (bold < 0 || fourteen < 0)
                 return ::testing::AssertionFailure() << "font dialog:\n" << Describe(font);
             ChooseRow(styles, bold);
             ChooseRow(sizes, fourteen);
             PostMessageA(font, WM_COMMAND, IDOK, 0);
             return WaitGone(font, "the font dialog closing");
         },
         ""},
        {7, "_CheckBox", "TCheckBoxEditForm",
         [&](HWND f) { return ClickOn(ChildWithText(f, "button", "Site Check Box Default State")); },
         "Custom{,,1,0}"},
        {9, "_TrackBar", "TTrackBarEditForm",
         [&](HWND f) {
             if (auto r = type(f, "Slider Current Position", "30"); !r) return r;
             return ClickOn(DescendantWithText(f, "button", "Vertical"));
         },
         "Custom{30,100,1,0,0,,,,0}"},
        {12, "_SitePage", "TSitePageControlEditForm",
         [&](HWND f) {
             HWND box = NextTo(f, "Page", "combobox", true);
             HWND edit = box ? FindWindowExA(box, nullptr, "Edit", nullptr) : nullptr;
             return TypeInto(edit, "Nothing");
         },
         "Custom{Nothing,0,0,0,0,0}"},
        {16, "_SUniScroll", "TUniScrollEditorForm",
         [&](HWND f) {
             if (auto r = type(f, "Picture File Path And Name", "x"); !r) return r;
             if (auto r = Press(f, "Empty"); !r) return r;
             if (auto r = type(f, "Line Step", "5"); !r) return r;
             // The tracer opens over the dialog and goes with Cancel.
             if (auto r = Press(f, "Create Thumb Path"); !r) return r;
             HWND tracer = Form("TPathFinderForm");
             if (!tracer) return ::testing::AssertionFailure() << "no path tracer";
             if (auto r = ClickOn(DescendantWithText(tracer, "button", "Cancel")); !r) return r;
             return WaitGone(tracer, "the tracer closing");
         },
         "Custom{,,1,0,5,5,100,0,0,1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0}"},
        {17, "_SFButton", "TsfButtonEditForm", [&](HWND f) { return type(f, "Hint Text", "Hi"); },
         "Custom{0,0,0,0,,,,,,,Hi,0,0,0,0,0,0,0}"},
        {20, "_SSFXControl", "TSFXEditForm",
         [&](HWND f) -> ::testing::AssertionResult {
             HWND echo = NextTo(f, "Echo Enable Control", "combobox");
             HWND oscillo = NextTo(f, "Oscilo Control", "combobox");
             if (!echo || !oscillo) return ::testing::AssertionFailure() << Describe(f);
             // The first 21 lists may be typed into, the last six not.
             if ((GetWindowLongA(echo, GWL_STYLE) & 3) != CBS_DROPDOWN ||
                 (GetWindowLongA(oscillo, GWL_STYLE) & 3) != CBS_DROPDOWNLIST)
                 return ::testing::AssertionFailure() << "list styles";
             const int none = RowOf(echo, "None");
             if (none < 0) return ::testing::AssertionFailure() << "no None";
             ChooseRow(echo, none);
             return ::testing::AssertionSuccess();
         },
         "Custom{0,8,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1}"},
        {21, "_SBorderCtrl", "TSBorderCtrlEditForm",
         [&](HWND f) {
             ChooseRow(NextTo(f, "Border Style", "combobox", true), 2);
             return ::testing::AssertionSuccess();
         },
         "Custom{,,,2,0,0}"},
        {22, "_SCaptionCtrl", "TSCaptionEditForm",
         [&](HWND f) {
             if (auto r = Press(f, "Mouse Left Button Double Click Msgs>>"); !r) return r;
             return OkMessages("Send Messages When Mouse LButton Dblclc on caption", true, true);
         },
         "Custom{,,,,1,0,0,}"},
        {23, "_SBmpLabel", "TBMPLabelEditForm",
         [&](HWND f) {
             if (auto r = refused(f, "On Timer Moving Shift", "5000"); !r) return r;
             if (auto r = type(f, "Text", "Abc"); !r) return r;
             return type(f, "On Timer Moving Shift", "3");
         },
         "Custom{Abc,,3,-1}"},
        {2, "_ImagesList", nullptr,
         [&](HWND) {
             if (auto r = AnswerOpenFile("List`s Images Filename", picture); !r) return r;
             if (auto r = Answer("&Yes"); !r) return r;
             if (auto r = Answer("&No"); !r) return r;
             return OkMessages("Send Message When Changed Image In Image List", true, true);
         },
         "Custom{" + pictureShort + ",1,0,1,0,0,}"},
        {3, "_Animation", nullptr,
         [&](HWND) {
             if (auto r = AnswerOpenFile("Animation Filename", ""); !r) return r;
             if (auto r = Answer("&No"); !r) return r;
             if (auto r = Answer("&Yes"); !r) return r;
             for (const char* c : {"Open", "Close", "Play", "Stop", "Pause", "Rewind"})
                 if (auto r = OkMessages(std::string("Animation ") + c + " Case Send Message Form", false,
                                         std::string(c) == "Rewind");
                     !r)
                     return r;
             return ::testing::AssertionSuccess();
         },
         "Custom{None,0,1,0,0,0,0,0,0}"},
        {11, "_ATreeList", nullptr,
         [&](HWND) {
             if (auto r = AnswerOpenFile("Choose aTreeList Option File", ""); !r) return r;
             return OkMessages("Send Messages When User Change Selected", true, true);
         },
         "Custom{brask,,1,0,0,}"},
    };

    for (std::size_t n = 0; n < cases.size(); ++n) {
        const KindCase& c = cases[n];
        SCOPED_TRACE(c.kindName);
        const std::string key = "Control" + std::to_string(n);
        // A new control of its own, made the kind.
        ASSERT_TRUE(ClickOn(NextTo(editor, "Controls", "button")));
        ASSERT_TRUE(WaitRecord("Kinds", key, "Control{_EmptyWindow,", "the new control"));
        ChooseRow(kinds, c.kind);
        ASSERT_TRUE(WaitRecord("Kinds", key, std::string("Control{") + c.kindName + ",", "the kind changed"));
        ASSERT_TRUE(Press(editor, ">>"));
        HWND form = c.form ? Form(c.form) : nullptr;
        if (c.form) {
            ASSERT_TRUE(form);
        }
        ASSERT_TRUE(c.edit(form));
        if (form) {
            ASSERT_TRUE(Press(form, "Ok"));
            ASSERT_TRUE(WaitGone(form, "the dialog closing"));
        }
        const std::string record = c.record.empty() ? "Custom{Hello," + face + ",14,0,1,0,None,0}" : c.record;
        EXPECT_TRUE(WaitRecord("Kinds", key, record, "the kind's record"));
    }
    // The label read its new record at once: its window shows the text.
    EXPECT_TRUE(WaitUntil(
        [&] {
            for (HWND w : Children(page))
                if (TextOf(w) == "Hello") return true;
            return false;
        },
        kStepBound, "the label showing its new text"));

    // Started again, every record reads back as written.
    const std::string written = SiteDesc();
    PostMessageA(editor, WM_CLOSE, 0, 0);
    ASSERT_EQ(run.WaitExit(), std::optional<DWORD>(0));
    Process& again = player_.StartReady();
    editor = Form("TISiteEditor");
    pages = NextTo(editor, "Page:", "combobox");
    const int row = RowOf(pages, "Kinds");
    ASSERT_GE(row, 0);
    ChooseRow(pages, row);
    controls = NextTo(editor, "Controls", "combobox");
    EXPECT_TRUE(
        WaitUntil([&] { return RowOf(controls, "13 : _ATreeList") == 13; }, kStepBound, "the kinds listed"));
    PostMessageA(editor, WM_CLOSE, 0, 0);
    ASSERT_EQ(again.WaitExit(), std::optional<DWORD>(0));
    EXPECT_EQ(SiteDesc(), written) << "opening the site changed nothing";
}

// The client-ID dialog, opened from the editor for a control: Add with the
// first rows chosen adds the pair of the first control and the first site
// message, and after real clicks on other rows the pair of those, twice when
// pressed twice; each pair is in the editor's list and in the control's
// record at once. The editor's Delete takes the selected pair out again,
// down to an empty list.
TEST_F(SiteEditor, ClientPairsAreAddedInTheirDialogAndDeletedInTheEditor) {
    HWND editor = nullptr, page = nullptr;
    Process& run = StartDesign(editor, page);
    ASSERT_TRUE(editor && page);
    ASSERT_TRUE(AddPage(editor, "Clients"));
    for (const char* key : {"Control0", "Control1"}) {
        ASSERT_TRUE(ClickOn(NextTo(editor, "Controls", "button")));
        ASSERT_TRUE(WaitRecord("Clients", key, "Control{_EmptyWindow,", "a new control"));
    }
    HWND pairs = NextTo(editor, "ClientID:", "combobox");
    ASSERT_TRUE(pairs) << Describe(editor);
    auto rowButton = [&](const std::string& caption) -> HWND {
        HWND label = ChildWithText(editor, "static", "ClientID:");
        for (HWND w : Children(editor))
            if (GetParent(w) == editor && ClassOf(w) == "button" && TextOf(w) == caption &&
                std::labs(RectOf(w).top - RectOf(label).top) <= 8)
                return w;
        return nullptr;
    };
    auto rows = [&] {
        std::vector<std::string> out;
        DWORD_PTR n = 0;
        SendMessageTimeoutA(pairs, CB_GETCOUNT, 0, 0, SMTO_NORMAL, 5000, &n);
        for (int i = 0; i < static_cast<int>(n); ++i) {
            ChooseRow(pairs, i);
            out.push_back(TextOf(pairs));
        }
        return out;
    };
    ASSERT_TRUE(ClickOn(rowButton("Add")));
    HWND dialog = Form("TIAddControlClientID");
    ASSERT_TRUE(dialog);
    EXPECT_EQ(TextOf(dialog), "IAddControlClientID");
    // The two lists: the page's controls on the left, the site messages.
    std::vector<HWND> lists;
    for (HWND w : Children(dialog))
        if (ClassOf(w) == "listbox") lists.push_back(w);
    ASSERT_EQ(lists.size(), 2u) << Describe(dialog);
    if (RectOf(lists[0]).left > RectOf(lists[1]).left) std::swap(lists[0], lists[1]);
    DWORD_PTR count = 0;
    SendMessageTimeoutA(lists[0], LB_GETCOUNT, 0, 0, SMTO_NORMAL, 5000, &count);
    EXPECT_EQ(count, 2u) << "a row per control of the page";
    SendMessageTimeoutA(lists[1], LB_GETCOUNT, 0, 0, SMTO_NORMAL, 5000, &count);
    EXPECT_EQ(count, 105u) << "a row per site message";

    ASSERT_TRUE(Press(dialog, "Add"));
    ASSERT_TRUE(WaitRecord("Clients", "Control1", "ClientIDs{0,0}", "the first pair"));
    // Clicked rows: the control itself, the third message (number 2).
    auto clickRow = [&](HWND list, int row) {
        DWORD_PTR height = 0;
        SendMessageTimeoutA(list, LB_GETITEMHEIGHT, 0, 0, SMTO_NORMAL, 5000, &height);
        POINT at{10, row * static_cast<int>(height) + static_cast<int>(height) / 2};
        ClientToScreen(list, &at);
        return Xdotool("mousemove " + At(at.x, at.y) + " click 1");
    };
    ASSERT_TRUE(clickRow(lists[0], 1));
    ASSERT_TRUE(clickRow(lists[1], 2));
    ASSERT_TRUE(WaitUntil(
        [&] {
            DWORD_PTR a = 0, b = 0;
            SendMessageTimeoutA(lists[0], LB_GETSEL, 1, 0, SMTO_NORMAL, 5000, &a);
            SendMessageTimeoutA(lists[1], LB_GETSEL, 2, 0, SMTO_NORMAL, 5000, &b);
            return a > 0 && b > 0;
        },
        kStepBound, "the clicked rows selected"));
    ASSERT_TRUE(Press(dialog, "Add"));
    ASSERT_TRUE(WaitRecord("Clients", "Control1", "ClientIDs{0,0,1,2}", "the clicked pair"));
    PumpPastDoubleClick(); // a click of its own, not the second of a double click
    ASSERT_TRUE(Press(dialog, "Add"));
    ASSERT_TRUE(WaitRecord("Clients", "Control1", "ClientIDs{0,0,1,2,1,2}", "the same pair again"));
    ASSERT_TRUE(Press(dialog, "Close"));
    ASSERT_TRUE(WaitGone(dialog, "the dialog closing"));
    const std::vector<std::string> three{"0 : _EmptyWindow : SM_ALLMESSAGES",
                                         "1 : _EmptyWindow : SM_INACTIVATE",
                                         "1 : _EmptyWindow : SM_INACTIVATE"};
    EXPECT_EQ(rows(), three);

    // Delete takes the selected pair; the row at its place is selected next,
    // the last one when it was the last.
    ChooseRow(pairs, 1);
    ASSERT_TRUE(ClickOn(rowButton("Delete")));
    ASSERT_TRUE(WaitRecord("Clients", "Control1", "ClientIDs{0,0,1,2}", "a pair deleted"));
    PumpPastDoubleClick();
    DWORD_PTR selected = 0;
    SendMessageTimeoutA(pairs, CB_GETCURSEL, 0, 0, SMTO_NORMAL, 5000, &selected);
    EXPECT_EQ(selected, 1u);
    ASSERT_TRUE(ClickOn(rowButton("Delete")));
    ASSERT_TRUE(WaitRecord("Clients", "Control1", "ClientIDs{0,0}", "the last pair deleted"));
    SendMessageTimeoutA(pairs, CB_GETCURSEL, 0, 0, SMTO_NORMAL, 5000, &selected);
    EXPECT_EQ(selected, 0u);
    PumpPastDoubleClick();
    ASSERT_TRUE(ClickOn(rowButton("Delete")));
    ASSERT_TRUE(WaitRecord("Clients", "Control1", "ClientIDs{}", "the only pair deleted"));
    EXPECT_TRUE(rows().empty());
    EXPECT_NE(Record("Clients", "Control0").find(",ClientIDs{},"), std::string::npos)
        << "the other control's list is untouched: " << Record("Clients", "Control0");

    PostMessageA(editor, WM_CLOSE, 0, 0);
    ASSERT_EQ(run.WaitExit(), std::optional<DWORD>(0));
}
