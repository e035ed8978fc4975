// Links written in the browser's clipboard format and pasted into a library
// list with Ctrl+V (real input): the list keeps each link with its content
// type, the plain text goes under CF_TEXT, and the writer leaves other kinds
// of data on the clipboard alone.
#include "library/tests/tree_window_win.h"

#include "browser/browser_clipboard_win.h"
#include "core/options.h"
#include "playlist/library_env.h"
#include "playlist/plist.h"
#include "playlist/profile_file.h"
#include "testkit/files.h"
#include "testkit/input_win.h"
#include "testkit/windows_win.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

namespace {

namespace fs = std::filesystem;
namespace nodes = zul::library::testing;
using zul::browser::ChosenLink;
using zul::testkit::PumpUntil;

void WriteFile(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

// Paths of the elements of a list file, in order.
std::vector<std::string> ElementPaths(const fs::path& file) {
    std::vector<std::string> out;
    plist::ProfileFile ini;
    if (!ini.Load(file.string())) return out;
    for (const auto& [k, name] : ini.SectionPairs("List"))
        out.push_back(ini.ReadString(name, "Path"));
    return out;
}

std::string ClipboardText(UINT format) {
    std::string out;
    if (!OpenClipboard(nullptr)) return out;
    if (HANDLE h = GetClipboardData(format)) {
        if (const auto* p = static_cast<const char*>(GlobalLock(h))) {
            out.assign(p, strnlen(p, GlobalSize(h)));
            GlobalUnlock(h);
        }
    }
    CloseClipboard();
    return out;
}

// A library with one empty list, Links, in its tree's window.
struct Library {
    zul::testkit::ScratchDir dir{"browser-clipboard"};
    fs::path lists = dir / "Lists";
    zul::FolderOptionsPlatform options{dir.str()};
    std::unique_ptr<nodes::TreeWindow> window;

    Library() {
        WriteFile(lists / "dirinfo.di", "[List]\r\n1=Links\r\n");
        WriteFile(lists / "_Lists", "[List]\r\n");
        WriteFile(lists / "Links", "[List]\r\n");
        plist::SetProgramFolder(dir.str());
        zul::SetOptionsPlatform(&options);
        window = std::make_unique<nodes::TreeWindow>(320, 400);
        window->edit->addingContext = [] {
            zul::library::AddingContext context;
            context.kinds.extensions = {"MP3"};
            context.kinds.contentTypes = {"AUDIO/MPEG"};
            return context;
        };
    }
    ~Library() {
        window.reset();
        zul::SetOptionsPlatform(nullptr);
        plist::SetProgramFolder({});
    }
};

TEST(BrowserClipboard, LinksPasteIntoALibraryList) {
    Library lib;
    TPListTree& tree = *lib.window->tree;
    const HTREEITEM root = tree.LibraryRoot();
    ASSERT_NE(root, nullptr);
    if (!tree.FirstChild(root)) (void)tree.FillNodeChildren(root);
    const HTREEITEM links = nodes::Child(tree, root, "Links");
    ASSERT_NE(links, nullptr);
    ASSERT_TRUE(nodes::Select(tree, links));

    // Something of another kind already on the clipboard.
    const UINT other = RegisterClipboardFormatA("browser test other kind");
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 4);
    std::memcpy(GlobalLock(block), "abc", 4);
    GlobalUnlock(block);
    SetClipboardData(other, block);
    CloseClipboard();

    const std::vector<ChosenLink> chosen = {
        {"http://127.0.0.1:9/music/a song.mp3", "audio/mpeg"},
        {"http://127.0.0.1:9/music/b,c.mp3", ""},
        {"http://127.0.0.1:9/page", "text/html"},
    };
    ASSERT_TRUE(WriteBrowserClipboard(zul::browser::LinkClipboardTexts(chosen, "http://127.0.0.1:9/music/")));
    EXPECT_EQ(ClipboardText(CF_TEXT),
              "http://127.0.0.1:9/music/a song.mp3\r\nhttp://127.0.0.1:9/music/b,c.mp3\r\n"
              "http://127.0.0.1:9/page\r\n");
    EXPECT_TRUE(IsClipboardFormatAvailable(other)) << "the writer does not empty the clipboard";

    ASSERT_TRUE(zul::testkit::Xdotool("key ctrl+v"));
    ASSERT_TRUE(PumpUntil([&] { return !ElementPaths(lib.lists / "Links").empty(); },
                          zul::testkit::kStepBound, "the pasted links in the list file"));
    // The library keeps a link with its type; the page's type is not one it plays.
    EXPECT_EQ(ElementPaths(lib.lists / "Links"),
              (std::vector<std::string>{"http://127.0.0.1:9/music/a song.mp3 Content Type: audio/mpeg",
                                        "http://127.0.0.1:9/music/b,c.mp3"}));
}

} // namespace
