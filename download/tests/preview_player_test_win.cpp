// ZULPlayer installed as a user gets it, with its play list page open, and a
// media link caught from a browser: each second start with "/*PREVIEW" opens
// the preview window in the running player. Its Download button, clicked,
// queues the link: while the download runs its element stands under
// "Current Downloads" in the page's library tree, it leaves at the end, and
// the finished file stands under "Downloaded". Its Open button hands the
// link to the player, which plays it (a link that names only its content
// type too), and selects "Last Opened". The tree is
// read from outside the program, as a person sees it. The preview stands in
// the middle of the screen and answers its keys: Esc closes it, "d", Enter
// and Alt+d download.
#include "net/test_servers_win.h" // before windows.h: it brings winsock2.h

#include "testkit/default_site_win.h"
#include "testkit/env_win.h"
#include "testkit/files.h"
#include "testkit/input_win.h"
#include "testkit/remote_tree_win.h"
#include "testkit/sha256_win.h"
#include "testkit/sound.h"
#include "testkit/zulplayer_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace zul::testkit;
using zul::net::testing::ServerFile;
using zul::net::testing::ServerUrl;

// Where the preview window places its Download and Open buttons.
constexpr POINT kDownloadButton{18, 118}, kOpenButton{117, 118};

std::string At(POINT p) {
    return std::to_string(p.x) + " " + std::to_string(p.y);
}

struct ButtonSearch {
    HWND preview;
    POINT place;
    std::optional<POINT> middle;
};

BOOL CALLBACK MatchButton(HWND child, LPARAM p) {
    auto& s = *reinterpret_cast<ButtonSearch*>(p);
    char name[32] = "";
    ::GetClassNameA(child, name, sizeof name);
    RECT r{};
    ::GetWindowRect(child, &r);
    POINT topLeft{r.left, r.top};
    ::ScreenToClient(s.preview, &topLeft);
    if (std::string(name) != "TIButton" || topLeft.x != s.place.x || topLeft.y != s.place.y) return TRUE;
    s.middle = POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    return FALSE;
}

// The middle of the preview's skinned button whose top left is at `place`
// in the window, on the screen; nullopt when no button stands there.
std::optional<POINT> ButtonMiddle(HWND preview, POINT place) {
    ButtonSearch search{preview, place, std::nullopt};
    ::EnumChildWindows(preview, &MatchButton, reinterpret_cast<LPARAM>(&search));
    return search.middle;
}

class PreviewInThePlayer : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(player_.Installed());
        downloads_ = player_ / "Downloads";
        std::filesystem::create_directories(downloads_);
        ::WritePrivateProfileStringA("Directories", "Data Files Directory", downloads_.string().c_str(),
                                     (player_ / "Options.ini").string().c_str());
        // Sixty copies of a 3 s tone, about three megabytes: the paced path
        // takes seconds over them.
        const std::string tone = ReadAll(BinaryDir() / "audio-testdata" / "tone440.mp3");
        ASSERT_GT(tone.size(), 10000u);
        for (int i = 0; i < 60; ++i)
            song_ += tone;
        std::error_code ec;
        std::filesystem::remove(CaptureFile(), ec);
    }
    void TearDown() override {
        std::error_code ec;
        for (const std::string& f : served_)
            std::filesystem::remove(f, ec);
    }
    std::string Serve(const std::string& name, const std::string& path) {
        served_.push_back(ServerFile("www/files/" + name));
        WriteFile(served_.back(), song_);
        return ServerUrl("http", "nginx") + "/" + path + name;
    }
    // The play list page, opened with its button as a user does; its tree.
    ::testing::AssertionResult OpenPlayListPage(HWND& treeWindow) {
        HWND page = nullptr;
        if (auto shown = player_.WaitWindow("SiteMainWindow", page, true); !shown) return shown;
        return zul::testkit::OpenPlayListPage(page, treeWindow);
    }
    // A second start with the link, as the catcher makes it (naming the
    // extension the player registered for, or only the content type): the
    // running player opens its preview.
    ::testing::AssertionResult
    OpenPreview(const std::string& url, HWND& preview,
                const std::string& kind = "/*CONTENTTYPE:audio/mpeg/*EXTENSION:MP3") {
        if (!player_.Start("/*PREVIEW" + kind + "/*URL:" + url).WaitExit())
            return ::testing::AssertionFailure() << "the second start did not end";
        return player_.WaitWindow("IBrowserPreviewDialog", preview, true);
    }
    ::testing::AssertionResult Click(HWND preview, POINT place) {
        std::optional<POINT> middle;
        if (auto found = WaitUntil([&] { return (middle = ButtonMiddle(preview, place)).has_value(); },
                                   kStepBound, "the preview's button");
            !found)
            return found;
        return Xdotool("mousemove " + At(*middle) + " click 1");
    }

    std::string Listing() {
        std::string out;
        std::error_code ec;
        for (const auto& e : std::filesystem::recursive_directory_iterator(player_ / "Lists", ec))
            out += " " + e.path().string();
        return out;
    }

    PlayerProgram player_{"dlpreview", BinaryDir() / "installed-program"};
    std::filesystem::path downloads_;
    std::string song_;
    std::vector<std::string> served_;
};

TEST_F(PreviewInThePlayer, ADownloadFromThePreviewStandsUnderCurrentDownloadsUntilItEnds) {
    // A box on the way would hold the program up: it is answered and logged.
    player_.AnswerModalForms(1);
    Process& first = player_.StartReady();
    HWND treeWindow = nullptr;
    ASSERT_TRUE(OpenPlayListPage(treeWindow));
    RemoteTreeView tree(treeWindow);
    ASSERT_TRUE(tree.Usable());
    HTREEITEM library = nullptr;
    ASSERT_TRUE(WaitUntil(
        [&] {
            const std::vector<HTREEITEM> roots = tree.Children(nullptr);
            library = roots.empty() ? nullptr : roots.front();
            return library != nullptr;
        },
        kStepBound, "the library in the tree"));

    const std::string url = Serve("preview-tree.mp3", "slow/");
    HWND preview = nullptr;
    ASSERT_TRUE(OpenPreview(url, preview)) << player_.Events();
    ASSERT_TRUE(Click(preview, kDownloadButton));
    ASSERT_TRUE(WaitUntil([&] { return !::IsWindow(preview); }, kStepBound, "the preview closed"));

    // While the download runs its element stands under "Current Downloads".
    const std::filesystem::path target = downloads_ / "preview-tree.mp3";
    HTREEITEM current = nullptr, downloaded = nullptr;
    std::vector<std::string> running;
    ASSERT_TRUE(WaitUntil(
        [&] {
            current = tree.Child(library, "Current Downloads");
            running = current ? tree.Texts(current) : std::vector<std::string>{};
            return !running.empty();
        },
        kStepBound, "the download under \"Current Downloads\""))
        << ::testing::PrintToString(tree.Texts(library)) << " on disk " << ReadAll(target).size() << " list "
        << ReadAll(player_ / "Lists" / "download.inf") << " events " << player_.Events() << Listing();
    EXPECT_LT(ReadAll(target).size(), song_.size()) << "the download was over before it was seen";
    EXPECT_EQ(running.size(), 1u) << ::testing::PrintToString(running);

    // At its end it leaves, and the file stands under "Downloaded", whole.
    ASSERT_TRUE(WaitUntil(
        [&] {
            current = tree.Child(library, "Current Downloads");
            downloaded = tree.Child(library, "Downloaded");
            return current && tree.Texts(current).empty() && downloaded && !tree.Texts(downloaded).empty();
        },
        Bound{60000}, "the download's end in the tree"))
        << ::testing::PrintToString(current ? tree.Texts(current) : std::vector<std::string>{}) << " / "
        << ::testing::PrintToString(downloaded ? tree.Texts(downloaded) : std::vector<std::string>{});
    EXPECT_EQ(tree.Texts(downloaded).size(), 1u) << ::testing::PrintToString(tree.Texts(downloaded));
    EXPECT_EQ(Sha256Hex(ReadAll(target)), Sha256Hex(song_));

    // Open hands a link to the player, which plays it, and selects "Last
    // Opened": a link whose only hint is its content type (no extension).
    const std::string second = Serve("preview-open", "files/");
    ASSERT_TRUE(OpenPreview(second, preview, "/*CONTENTTYPE:audio/mpeg"));
    ASSERT_TRUE(Click(preview, kOpenButton));
    ASSERT_TRUE(WaitUntil([&] { return !::IsWindow(preview); }, kStepBound, "the preview closed"));
    ASSERT_TRUE(WaitUntil(
        [&] {
            const HTREEITEM lastOpened = tree.Child(library, "Last Opened");
            return lastOpened && tree.Selected() == lastOpened;
        },
        kStepBound, "\"Last Opened\" selected"))
        << ::testing::PrintToString(tree.Texts(library)) << " selected " << tree.Text(tree.Selected());
    EXPECT_TRUE(WaitUntil([] { return SoundIn(CaptureFile()); }, kStepBound, "the link's sound"))
        << player_.Events();
    EXPECT_EQ(player_.ModalForms(), "") << "no box on the way";

    ASSERT_TRUE(player_.Close(first).has_value());
}

TEST_F(PreviewInThePlayer, ItStandsInTheMiddleOfTheScreenAndAnswersItsKeys) {
    player_.AnswerModalForms(1);
    Process& first = player_.StartReady();
    const std::filesystem::path list = player_ / "Lists" / "download.inf";
    const int sw = ::GetSystemMetrics(SM_CXSCREEN), sh = ::GetSystemMetrics(SM_CYSCREEN);
    // Esc is Cancel; "d", Enter and Alt+d are Download, which queues the link
    // (nothing was played) into the download folder.
    const struct {
        const char* keys;
        bool downloads;
    } cases[] = {{"Escape", false}, {"d", true}, {"Return", true}, {"alt+d", true}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        const std::string name = "preview-key" + std::to_string(++n) + ".mp3";
        HWND preview = nullptr;
        ASSERT_TRUE(OpenPreview(Serve(name, "files/"), preview)) << player_.Events();
        RECT r{};
        ASSERT_TRUE(::GetWindowRect(preview, &r));
        EXPECT_EQ(r.left, (sw - (r.right - r.left)) / 2);
        EXPECT_EQ(r.top, (sh - (r.bottom - r.top)) / 2);
        ASSERT_TRUE(WaitUntil([&] { return ::GetForegroundWindow() == preview; }, kStepBound,
                              "the preview in the foreground"));
        ASSERT_TRUE(Xdotool(std::string("key ") + c.keys));
        ASSERT_TRUE(WaitUntil([&] { return !::IsWindow(preview); }, kStepBound, "the preview closed"));
        const std::filesystem::path target = downloads_ / name;
        if (c.downloads) {
            EXPECT_TRUE(
                WaitUntil([&] { return ReadAll(target) == song_; }, Bound{60000}, "the link downloaded"))
                << ReadAll(target).size() << " list " << ReadAll(list);
        } else {
            // Download queues before the window closes: nothing was queued.
            EXPECT_FALSE(std::filesystem::exists(target));
            EXPECT_EQ(ReadAll(list).find(name), std::string::npos) << ReadAll(list);
        }
    }
    EXPECT_EQ(player_.ModalForms(), "") << "no box on the way";
    ASSERT_TRUE(player_.Close(first).has_value());
}

} // namespace
