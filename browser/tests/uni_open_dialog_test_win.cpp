// The open dialog on its own and as the library tree's Add asks with it: its
// pages (the file page answered through its seam, the folder page through the
// forms' modal seam, the system's own file page left by a real click on our
// Folder button), Ins on a list opening it, two files and a folder (flat
// and as sub-lists) becoming nodes and list entries, a cancel adding nothing,
// a second adding refused while it shows, and Load replacing a list's
// elements. The library's files and Options.ini are checked after each step.
#include "browser/iopen_dialog_win.h"
#include "browser/uni_open_dialog_win.h"

#include "library/tests/tree_window_win.h"

#include "core/app_frame_win.h"
#include "core/options.h"
#include "playlist/library_env.h"
#include "playlist/profile_file.h"
#include "testkit/files.h"
#include "testkit/input_win.h"
#include "testkit/windows_win.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace nodes = zul::library::testing;
namespace fs = std::filesystem;
using zul::library::kFilePage;
using zul::library::kFolderPage;
using zul::library::kInternetPage;
using zul::testkit::Bound;
using zul::testkit::PumpUntil;
using zul::testkit::Xdotool;
using FilePageAnswer = TUniOpenDialog::FilePageAnswer;

void WriteFile(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

std::vector<std::string> ListValues(const fs::path& file) {
    plist::ProfileFile ini;
    std::vector<std::string> out;
    if (!ini.Load(file.string())) return out;
    for (const auto& [k, v] : ini.SectionPairs("List"))
        out.push_back(v);
    std::sort(out.begin(), out.end());
    return out;
}

// How the folder page is answered: the folder chosen (empty: cancelled) and
// the boxes' states.
struct FolderAnswer {
    std::string folder;
    bool includeSubfolders = false;
    bool keepStructure = false;
};

// The folder page's start when it showed.
struct FolderPageSeen {
    std::string folder;
    bool include = false, keep = false;
};

struct Host {
    zul::testkit::ScratchDir dir{"uni-open"};
    std::string prog = dir.str();
    fs::path lists = dir / "Lists";
    fs::path music = dir / "music";
    zul::FolderOptionsPlatform options{prog};
    std::unique_ptr<nodes::TreeWindow> window;
    // The answers; a file page without one is cancelled.
    std::function<FilePageAnswer(const TUniOpenDialog&)> filePage;
    FolderAnswer folderPage;
    std::vector<std::string> pages; // "file", "folder" as they showed
    FolderPageSeen seen;
    int browserOpened = 0;

    Host() {
        // Root List: Mix (two elements), Empty (none).
        WriteFile(lists / "dirinfo.di", "[List]\r\n1=Mix\r\n2=Empty\r\n");
        WriteFile(lists / "_Lists", "[List]\r\n");
        WriteFile(lists / "Mix", "[List]\r\n1=Old\r\n2=Older\r\n\r\n[Old]\r\nPath=c:\\old.mp3\r\n\r\n"
                                 "[Older]\r\nPath=c:\\older.mp3\r\n");
        WriteFile(lists / "Empty", "[List]\r\n");
        // music: a.mp3, notes.txt, set.m3u, rock/b.mp3, rock/deep/c.ogg
        WriteFile(music / "a.mp3", "x");
        WriteFile(music / "notes.txt", "x");
        WriteFile(music / "set.m3u", "rock\\b.mp3\r\n");
        WriteFile(music / "rock" / "b.mp3", "x");
        WriteFile(music / "rock" / "deep" / "c.ogg", "x");
        WriteFile(dir / "Options.ini", "[PlayerSettings]\r\nPlayDirectories=" + music.string() +
                                           "\r\nRecurseDirectories=No\r\nKeepDirStructure=Yes\r\n"
                                           "OpenDialClosedIn=0\r\n[OptionsSheet]\r\nSortOnLoad=No\r\n");
        plist::SetProgramFolder(prog);
        zul::SetOptionsPlatform(&options);
        TUniOpenDialog::SetFilePageAnswer([this](const TUniOpenDialog& d) {
            pages.push_back("file");
            return filePage ? filePage(d) : FilePageAnswer{};
        });
        TOpenDirDialog::SetAnswer([this](TOpenDirDialog& page) {
            pages.push_back("folder");
            seen = {page.Folder, page.IncludeSubfolders, page.KeepStructure};
            page.IncludeSubfolders = folderPage.includeSubfolders;
            page.KeepStructure = folderPage.keepStructure;
            if (folderPage.folder.empty()) return false;
            page.Folder = folderPage.folder;
            return true;
        });

        window = std::make_unique<nodes::TreeWindow>(320, 480);
        window->adding->openDialog = [this]() -> std::unique_ptr<zul::library::OpenDialog> {
            auto d = std::make_unique<TUniOpenDialog>();
            d->openBrowser = [this] { ++browserOpened; };
            return d;
        };
        window->edit->addingContext = [] {
            zul::library::AddingContext c;
            c.kinds.extensions = {"MP3", "OGG", "M3U"};
            return c;
        };
        // The element list's rows: the shown node's children.
        window->edit->listSelection = [this] {
            std::vector<HTREEITEM> rows;
            for (HTREEITEM c = window->tree->FirstChild(window->view.shown); c;
                 c = window->tree->NextSibling(c))
                rows.push_back(c);
            return rows;
        };
    }
    ~Host() {
        TOpenDirDialog::SetAnswer(nullptr);
        TUniOpenDialog::SetFilePageAnswer(nullptr);
        window.reset();
        zul::SetOptionsPlatform(nullptr);
        plist::SetProgramFolder({});
    }
    HTREEITEM Child(HTREEITEM parent, const std::string& text) const {
        if (!window->tree->FirstChild(parent)) (void)window->tree->FillNodeChildren(parent);
        return nodes::Child(*window->tree, parent, text);
    }
    std::vector<std::string> Children(HTREEITEM parent) const {
        if (!window->tree->FirstChild(parent)) (void)window->tree->FillNodeChildren(parent);
        auto c = nodes::Children(*window->tree, parent);
        std::sort(c.begin(), c.end());
        return c;
    }
    std::string Option(const char* key) const {
        plist::ProfileFile ini;
        EXPECT_TRUE(ini.Load((dir / "Options.ini").string()));
        return ini.ReadString("PlayerSettings", key, "?");
    }
    std::string M(const std::string& rel) const { return (music / rel).string(); }
    // Add on a node as the tree's command runs it.
    void Add(HTREEITEM node) {
        window->edit->state.node = node;
        window->edit->state.source = 0;
        window->edit->AddItems();
    }
};

TEST(UniOpenDialog, PagesAndWhatEachHandsBack) {
    Host host;
    TUniOpenDialog d;
    d.openBrowser = [&] { ++host.browserOpened; };
    d.startFolder = host.music.string();
    d.recurse = 0;
    d.keepStructure = 1;

    // The file page: its files.
    host.filePage = [&](const TUniOpenDialog& shown) {
        EXPECT_EQ(shown.startFolder, host.music.string());
        return FilePageAnswer{kFilePage, {host.M("a.mp3"), host.M("notes.txt")}};
    };
    EXPECT_TRUE(d.Execute(kInternetPage)) << "page 2 is the file page";
    EXPECT_EQ(d.GetMode(), kFilePage);
    EXPECT_EQ(d.GetFiles(), (std::vector<std::string>{host.M("a.mp3"), host.M("notes.txt")}));

    // From the file page to the folder page, which starts at the same folder
    // with the two choices.
    host.filePage = [](const TUniOpenDialog&) { return FilePageAnswer{kFolderPage, {}}; };
    host.folderPage = {host.M("rock"), true, false};
    host.pages.clear();
    ASSERT_TRUE(d.Execute(kFilePage));
    EXPECT_EQ(host.pages, (std::vector<std::string>{"file", "folder"}));
    EXPECT_EQ(d.GetMode(), kFolderPage);
    EXPECT_EQ(d.GetFolder(), host.M("rock"));
    EXPECT_TRUE(d.GetFiles().empty());
    EXPECT_EQ(host.seen.folder, host.music.string());
    EXPECT_FALSE(host.seen.include);
    EXPECT_TRUE(host.seen.keep);
    EXPECT_EQ(d.recurse, 1);
    EXPECT_EQ(d.keepStructure, 0);

    // Page 3 keeps the page this dialog had last; Cancel there ends it with
    // no folder, the boxes' last states kept.
    host.pages.clear();
    host.folderPage = {"", false, true};
    EXPECT_FALSE(d.Execute(zul::library::kLastPage));
    EXPECT_EQ(host.pages, std::vector<std::string>{"folder"});
    EXPECT_EQ(d.GetMode(), kFolderPage);
    EXPECT_TRUE(d.GetFolder().empty());
    EXPECT_EQ(d.recurse, 0);
    EXPECT_EQ(d.keepStructure, 1);

    // The internet page opens the browser and ends the dialog.
    host.filePage = [](const TUniOpenDialog&) { return FilePageAnswer{kInternetPage, {}}; };
    EXPECT_FALSE(d.Execute(kFilePage));
    EXPECT_EQ(d.GetMode(), kInternetPage);
    EXPECT_EQ(host.browserOpened, 1);

    // A new dialog's page 3 is the file page; a page number it does not know
    // ends it at once.
    TUniOpenDialog fresh;
    host.filePage = nullptr;
    host.pages.clear();
    EXPECT_FALSE(fresh.Execute(zul::library::kLastPage));
    EXPECT_EQ(host.pages, std::vector<std::string>{"file"});
    EXPECT_EQ(fresh.GetMode(), kFilePage);
    EXPECT_FALSE(fresh.Execute(7));
    EXPECT_EQ(fresh.GetMode(), 7);
    EXPECT_EQ(host.pages, std::vector<std::string>{"file"});
}

TEST(UniOpenDialog, TheSystemFilePageClosesByItselfUnderTheModalAnswer) {
    Host host;
    TUniOpenDialog::SetFilePageAnswer(nullptr);
    _putenv("ZUL_MODAL_ANSWER=2");
    TUniOpenDialog d;
    d.filter = "Music|*.mp3";
    d.startFolder = host.music.string();
    const bool chosen = d.Execute(kFilePage);
    _putenv("ZUL_MODAL_ANSWER=");
    EXPECT_FALSE(chosen);
    EXPECT_EQ(d.GetMode(), kFilePage);
}

BOOL CALLBACK TakeOpenDialog(HWND w, LPARAM out) {
    char cls[32] = {};
    GetClassNameA(w, cls, sizeof cls);
    if (std::string(cls) != "#32770" || !IsWindowVisible(w)) return TRUE;
    *reinterpret_cast<HWND*>(out) = w;
    return FALSE;
}

// The system's open dialog of this thread, once it is on screen.
HWND FindOpenDialog(DWORD thread) {
    HWND found = nullptr;
    EnumThreadWindows(thread, &TakeOpenDialog, reinterpret_cast<LPARAM>(&found));
    return found;
}

BOOL CALLBACK TakeDirectoryButton(HWND w, LPARAM out) {
    if (GetDlgCtrlID(w) != TIOpenDialog::kDirectoryButton) return TRUE;
    *reinterpret_cast<HWND*>(out) = w;
    return FALSE;
}

// The panel's "&Directory..." button inside the dialog.
HWND DirectoryButton(HWND dialog) {
    HWND found = nullptr;
    EnumChildWindows(dialog, &TakeDirectoryButton, reinterpret_cast<LPARAM>(&found));
    return found;
}

TEST(UniOpenDialog, TheSystemFilePagesDirectoryButtonGoesToTheFolderPage) {
    Host host;
    TUniOpenDialog::SetFilePageAnswer(nullptr);
    const DWORD thread = GetCurrentThreadId();
    std::atomic<bool> clicked{false};
    // A helper clicks the dialog's Directory button as the user does; without
    // one it cancels the dialog so that the test ends.
    std::thread user([&] {
        HWND dialog = nullptr, button = nullptr;
        for (int i = 0; i < 300 && !button; ++i) {
            Sleep(50);
            dialog = FindOpenDialog(thread);
            if (dialog) button = DirectoryButton(dialog);
            if (button && !IsWindowVisible(button)) button = nullptr;
        }
        if (!button) {
            if (dialog) PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
            return;
        }
        RECT r{};
        GetWindowRect(button, &r);
        const std::string at =
            std::to_string((r.left + r.right) / 2) + " " + std::to_string((r.top + r.bottom) / 2);
        clicked = static_cast<bool>(Xdotool("mousemove " + at)) && static_cast<bool>(Xdotool("click 1"));
    });
    TUniOpenDialog d;
    d.startFolder = host.music.string();
    host.folderPage = {host.M("rock"), false, false};
    const bool chosen = d.Execute(kFilePage);
    user.join();
    EXPECT_TRUE(clicked);
    EXPECT_EQ(host.pages, std::vector<std::string>{"folder"});
    EXPECT_TRUE(chosen);
    EXPECT_EQ(d.GetMode(), kFolderPage);
    EXPECT_EQ(d.GetFolder(), host.M("rock"));
}

BOOL CALLBACK TakeFolderBrowser(HWND w, LPARAM out) {
    if (!IsWindowVisible(w) || !GetDlgItem(w, TOpenDirDialog::kKeepStructureBox)) return TRUE;
    *reinterpret_cast<HWND*>(out) = w;
    return FALSE;
}

// The system's folder browser of this thread once our boxes are on it.
HWND FindFolderBrowser(DWORD thread) {
    HWND found = nullptr;
    EnumThreadWindows(thread, &TakeFolderBrowser, reinterpret_cast<LPARAM>(&found));
    return found;
}

// Clicks the middle of the part of the control that its parent shows; false
// when no part shows or another window takes the point. The folder browser's
// "Keep Structure" box is wider than the browser itself with Wine's own dialog
// face (Tahoma), so the middle of its whole rectangle lies outside the browser.
bool ClickAt(HWND control) {
    RECT r{};
    GetWindowRect(control, &r);
    if (GetWindowLongPtrA(control, GWL_STYLE) & WS_CHILD) {
        RECT client{}, shown{};
        HWND parent = GetParent(control);
        GetClientRect(parent, &client);
        MapWindowPoints(parent, nullptr, reinterpret_cast<POINT*>(&client), 2);
        if (!IntersectRect(&shown, &r, &client)) return false;
        r = shown;
    }
    const POINT at{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    if (WindowFromPoint(at) != control) return false;
    return static_cast<bool>(Xdotool("mousemove " + std::to_string(at.x) + " " + std::to_string(at.y))) &&
           static_cast<bool>(Xdotool("click 1"));
}

// Polls from the user's thread until the condition holds (at most 10 s).
bool Until(const std::function<bool()>& condition) {
    for (int i = 0; i < 200; ++i) {
        if (condition()) return true;
        Sleep(50);
    }
    return condition();
}

bool Checked(HWND box) {
    return SendMessageA(box, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

TEST(UniOpenDialog, TheFolderPageIsTheSystemsFolderBrowserWithTwoBoxes) {
    Host host;
    TOpenDirDialog::SetAnswer(nullptr);
    const DWORD thread = GetCurrentThreadId();
    struct Seen {
        bool found = false, include = true, keep = false, keepEnabled = true;
        bool enabledAfterInclude = false, disabledAfterUninclude = false, keepUnchecked = false;
        bool okClicked = false;
    } seen;
    // A helper acts as the user: reads the boxes, clicks them, then OK;
    // without the box it lets the test end.
    std::thread user([&] {
        HWND browse = nullptr;
        if (!Until([&] { return (browse = FindFolderBrowser(thread)) != nullptr; })) return;
        seen.found = true;
        const HWND include = GetDlgItem(browse, TOpenDirDialog::kIncludeSubfoldersBox);
        const HWND keep = GetDlgItem(browse, TOpenDirDialog::kKeepStructureBox);
        seen.include = Checked(include);
        seen.keep = Checked(keep);
        seen.keepEnabled = IsWindowEnabled(keep) != FALSE;
        char text[64] = {};
        GetWindowTextA(include, text, sizeof text);
        if (std::string(text) != "Include Subfolders") seen.include = true; // fails the test below
        if (ClickAt(include))
            seen.enabledAfterInclude = Until([&] { return IsWindowEnabled(keep) != FALSE; });
        if (ClickAt(include))
            seen.disabledAfterUninclude = Until([&] { return !IsWindowEnabled(keep) && !Checked(include); });
        if (ClickAt(include) && Until([&] { return IsWindowEnabled(keep) != FALSE; }) && ClickAt(keep))
            seen.keepUnchecked = Until([&] { return !Checked(keep); });
        seen.okClicked = ClickAt(GetDlgItem(browse, IDOK));
        if (!seen.okClicked) PostMessageA(browse, WM_COMMAND, IDCANCEL, 0);
    });
    TUniOpenDialog d;
    d.startFolder = host.M("rock");
    d.recurse = 0;
    d.keepStructure = 1;
    DialogActive = false;
    const bool chosen = d.Execute(kFolderPage);
    user.join();
    ASSERT_TRUE(seen.found) << "the folder browser with the boxes showed";
    EXPECT_FALSE(seen.include);
    EXPECT_TRUE(seen.keep) << "Keep Structure keeps its state while disabled";
    EXPECT_FALSE(seen.keepEnabled);
    EXPECT_TRUE(seen.enabledAfterInclude);
    EXPECT_TRUE(seen.disabledAfterUninclude);
    EXPECT_TRUE(seen.keepUnchecked);
    EXPECT_TRUE(seen.okClicked);
    EXPECT_FALSE(DialogActive) << "given back as it was";
    EXPECT_TRUE(chosen);
    EXPECT_EQ(d.GetMode(), kFolderPage);
    EXPECT_EQ(d.GetFolder(), host.M("rock")) << "the start folder was selected";
    EXPECT_EQ(d.recurse, 1);
    EXPECT_EQ(d.keepStructure, 0);
}

TEST(UniOpenDialog, TheFolderBrowserClosesByItselfUnderTheModalAnswer) {
    Host host;
    TOpenDirDialog::SetAnswer(nullptr);
    _putenv("ZUL_MODAL_ANSWER=2");
    TUniOpenDialog d;
    d.startFolder = host.music.string();
    const bool chosen = d.Execute(kFolderPage);
    _putenv("ZUL_MODAL_ANSWER=");
    EXPECT_FALSE(chosen);
    EXPECT_EQ(d.GetMode(), kFolderPage);
    EXPECT_TRUE(d.GetFolder().empty());
}

TEST(UniOpenDialogAdding, InsOnAListAddsTwoChosenFiles) {
    Host host;
    const HTREEITEM empty = host.Child(host.window->tree->LibraryRoot(), "Empty");
    ASSERT_NE(empty, nullptr);
    // While the dialog shows, a second adding on the tree is refused.
    int refused = 0;
    host.filePage = [&](const TUniOpenDialog&) {
        EXPECT_TRUE(host.window->adding->OpenDialogShown());
        EXPECT_TRUE(DialogActive);
        refused = host.window->adding->AddFiles(empty, false, {host.M("a.mp3")}, false, false, false, {});
        return FilePageAnswer{kFilePage, {host.M("notes.txt"), host.M("rock\\b.mp3")}};
    };
    ASSERT_TRUE(nodes::Select(*host.window->tree, empty));
    ASSERT_TRUE(Xdotool("key Insert"));
    ASSERT_TRUE(PumpUntil([&] { return !host.pages.empty() && !host.window->adding->OpenDialogShown(); },
                          Bound{15000}, "Ins opened the dialog"));
    EXPECT_EQ(refused, -1);
    EXPECT_FALSE(DialogActive);
    EXPECT_EQ(host.Children(empty), (std::vector<std::string>{"b.mp3", "notes.txt"}))
        << "the file page's files go in without an extension test";
    EXPECT_EQ(ListValues(host.lists / "Empty"), (std::vector<std::string>{"b.mp3", "notes.txt"}));
    EXPECT_EQ(host.window->view.shown, empty);
    EXPECT_EQ(host.Option("PlayDirectories"), host.music.string());
    EXPECT_EQ(host.Option("OpenDialClosedIn"), "0");

    // Cancel adds nothing and leaves the options.
    const std::string before = [&] {
        std::ifstream in(host.dir / "Options.ini", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    host.filePage = nullptr;
    host.Add(empty);
    EXPECT_EQ(ListValues(host.lists / "Empty"), (std::vector<std::string>{"b.mp3", "notes.txt"}));
    std::ifstream in(host.dir / "Options.ini", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), before);
}

TEST(UniOpenDialogAdding, AFolderComesInFlatOrAsSubLists) {
    Host host;
    const HTREEITEM empty = host.Child(host.window->tree->LibraryRoot(), "Empty");
    const HTREEITEM mix = host.Child(host.window->tree->LibraryRoot(), "Mix");
    host.filePage = [](const TUniOpenDialog&) { return FilePageAnswer{kFolderPage, {}}; };

    // Without "Keep Structure": the playable files of the whole tree, the
    // playlist skipped.
    host.folderPage = {host.music.string(), true, false};
    host.Add(empty);
    EXPECT_EQ(host.Children(empty), (std::vector<std::string>{"a.mp3", "b.mp3", "c.ogg"}));
    EXPECT_EQ(ListValues(host.lists / "Empty"), (std::vector<std::string>{"a.mp3", "b.mp3", "c.ogg"}));
    EXPECT_EQ(host.Option("PlayDirectories"), host.music.string());
    EXPECT_EQ(host.Option("RecurseDirectories"), "Yes");
    EXPECT_EQ(host.Option("KeepDirStructure"), "No");
    EXPECT_EQ(host.Option("OpenDialClosedIn"), "0") << "the folder page is written as the file page";

    // With it: sub-lists mirroring the folder tree, the playlist a list of its own.
    host.folderPage = {host.M("rock"), true, true};
    host.Add(mix);
    EXPECT_EQ(host.Children(mix), (std::vector<std::string>{"Old", "Older", "rock"}));
    EXPECT_TRUE(fs::is_directory(host.lists / "Mix" / "rock"));
    EXPECT_EQ(ListValues(host.lists / "Mix" / "_Mix"), (std::vector<std::string>{"Old", "Older"}));
    EXPECT_EQ(ListValues(host.lists / "Mix" / "rock" / "_rock"), std::vector<std::string>{"b.mp3"});
    EXPECT_EQ(ListValues(host.lists / "Mix" / "rock" / "deep"), std::vector<std::string>{"c.ogg"});
    const HTREEITEM rock = host.Child(mix, "rock");
    ASSERT_NE(rock, nullptr);
    EXPECT_EQ(host.Children(rock), (std::vector<std::string>{"b.mp3", "deep"}));
    EXPECT_EQ(host.Option("KeepDirStructure"), "Yes");
}

TEST(UniOpenDialogAdding, AddIsOfferedWhereItCanRun) {
    Host host;
    const HTREEITEM root = host.window->tree->LibraryRoot();
    const HTREEITEM mix = host.Child(root, "Mix");
    const auto addEnabled = [&](HTREEITEM node) {
        host.window->edit->state.node = node;
        host.window->edit->state.source = 0;
        host.window->menu->Prepare();
        const auto* item =
            zul::library::FindCommandItem(host.window->menu->Items(), zul::library::LibraryCommand::Add);
        return item && item->enabled;
    };
    const struct {
        HTREEITEM node;
        bool withDialog, enabled;
        const char* what;
    } cases[] = {
        {mix, true, true, "a list"},
        {root, true, true, "the library root"},
        {host.window->tree->NetworkRoot(), true, true, "the network root adds a link"},
        {host.window->tree->NetworkRoot(), false, true, "a link needs no open dialog"},
        {mix, false, false, "no open dialog to ask with"},
        {nullptr, true, false, "no target"},
    };
    const auto factory = host.window->adding->openDialog;
    for (const auto& c : cases) {
        host.window->adding->openDialog = c.withDialog ? factory : nullptr;
        EXPECT_EQ(addEnabled(c.node), c.enabled) << c.what;
    }
}

TEST(UniOpenDialogAdding, LoadReplacesTheShownListsElements) {
    Host host;
    const HTREEITEM mix = host.Child(host.window->tree->LibraryRoot(), "Mix");
    host.window->view.shown = mix;
    ASSERT_EQ(host.Children(mix), (std::vector<std::string>{"Old", "Older"}));
    std::vector<std::string> order;
    host.filePage = [&](const TUniOpenDialog&) {
        order.push_back("add:" + std::to_string(ListValues(host.lists / "Mix").size()));
        return FilePageAnswer{kFilePage, {host.M("a.mp3")}};
    };
    host.window->edit->LoadShownList([&] { order.push_back("select all"); });
    EXPECT_EQ(order, (std::vector<std::string>{"select all", "add:0"})) << "deleted before the dialog";
    EXPECT_EQ(host.Children(mix), std::vector<std::string>{"a.mp3"});
    EXPECT_EQ(ListValues(host.lists / "Mix"), std::vector<std::string>{"a.mp3"});

    // A cancelled Load leaves the list empty: its rows went first.
    host.filePage = nullptr;
    host.window->edit->LoadShownList(nullptr);
    EXPECT_TRUE(host.Children(mix).empty());
    EXPECT_TRUE(ListValues(host.lists / "Mix").empty());
}

} // namespace
