// https in the browser and the player, against the secure test servers
// (net/testservers/tls.sh) with their test CA trusted in the prefix while the
// test runs:
// - the web view opens a page over https, and a page whose certificate the
//   check refuses (another CA, another name, expired) shows the error page
//   naming the reason, at the https address it was asked for;
// - in a real ZULPlayer.exe the browser window opens the https page, the song
//   its link leads to plays (the sound is captured) and downloads;
// - an endless MP3 stream over https, given on the command line, plays.
// The view is driven through its public interface and events only (navigate,
// document complete, title, location, where a text is laid out); the song
// page's link is a picture that fills the view, so a click anywhere in it
// follows the link whatever the layout.
#include <winsock2.h> // before windows.h, as the test kit wants

#include "browser/tests/program_windows_win.h"
#include "core/util/ini_image.h"
#include "platform/http/tls_reason.h"
#include "platform/webview/web_browser_win.h"
#include "testkit/env_win.h"
#include "testkit/files.h"
#include "testkit/input_win.h"
#include "testkit/sound.h"
#include "testkit/tls_servers_win.h"
#include "testkit/trusted_root_win.h"
#include "testkit/windows_win.h"
#include "testkit/zulplayer_win.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace zul::testkit;
namespace tls = zul::testkit::tls;
using zul::browser::testing::Child;
using zul::browser::testing::ClickMiddle;
using zul::http::TlsFailure;
using zul::web::TCppWebBrowser_V1;

namespace {

constexpr double kSongTone = 523;   // tone.mp3 of the secure server
constexpr double kStreamTone = 784; // its endless stream

TrustedRoot& Root() {
    static TrustedRoot root(tls::CaFile());
    return root;
}

std::wstring W(const std::string& s) {
    return std::wstring(s.begin(), s.end());
}

class SecureWebView : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(Root().Trusted());
        form_.SetBounds(40, 40, 640, 520);
        form_.Show();
        view_.SetBounds(0, 0, 620, 480);
        view_.Show();
        view_.OnDocumentComplete = [this](TCppWebBrowser_V1*, const std::string&) { ++completed_; };
        view_.OnTitleChange = [this](TCppWebBrowser_V1*, const std::string& t) { title_ = t; };
    }

    ::testing::AssertionResult Open(const std::string& url) {
        const int before = completed_;
        view_.Navigate(W(url));
        return PumpUntil([&] { return completed_ > before; }, kStepBound, "the document of " + url);
    }

    vcl::TForm form_;
    TCppWebBrowser_V1 view_{&form_};
    std::string title_;
    int completed_ = 0;
};

std::string Caption(HWND w) {
    char caption[512] = "";
    SendMessageA(w, WM_GETTEXT, sizeof caption, reinterpret_cast<LPARAM>(caption));
    return caption;
}

class SecurePlayer : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(Root().Trusted());
        ASSERT_TRUE(player_.Installed());
        ASSERT_TRUE(player_.Folder().Install({"xaudio.dll"}));
        for (const std::filesystem::path& p : CapturedStreams(CaptureFile()))
            std::filesystem::remove(p);
    }

    static ::testing::AssertionResult Hears(double tone) {
        return WaitUntil([tone] { return !TonesHeard(PlayedSound(CaptureFile()), {tone}).empty(); },
                         Bound{60000}, "the tone of " + std::to_string(static_cast<int>(tone)) + " Hz");
    }

    PlayerProgram player_{"securepages"};
};

} // namespace

TEST_F(SecureWebView, OpensSecurePagesAndNamesWhyAPageIsRefused) {
    const std::string page = tls::Url("good", "/index.html");
    ASSERT_TRUE(Open(page));
    EXPECT_EQ(title_, "Secure page");
    EXPECT_EQ(view_.LocationURL(), page);
    // The page is laid out: its heading above its paragraph.
    const auto heading = view_.TextRect("Secure"), text = view_.TextRect("Over TLS.");
    ASSERT_TRUE(heading && text);
    EXPECT_LT(heading->bottom, text->bottom);

    const struct {
        const char* server;
        TlsFailure failure;
    } cases[] = {
        {"untrusted", TlsFailure::UntrustedIssuer},
        {"wrongname", TlsFailure::NameMismatch},
        {"expired", TlsFailure::Expired},
    };
    for (const auto& c : cases) {
        const std::string url = tls::Url(c.server, "/index.html");
        ASSERT_TRUE(Open(url)) << c.server;
        EXPECT_EQ(title_, "Cannot open the page: " + zul::http::TlsReasonText(c.failure)) << c.server;
        // The error page stands at the address asked for: nothing else was tried.
        EXPECT_EQ(view_.LocationURL(), url) << c.server;
        EXPECT_EQ(view_.LocationName(), title_);
        EXPECT_TRUE(view_.TextRect("Cannot open the page")) << c.server << ": the error page shown";
        EXPECT_FALSE(view_.TextRect("Over TLS.")) << c.server;
    }
    // The refused servers saw no request.
    for (const char* server : {"untrusted", "wrongname", "expired"})
        EXPECT_TRUE(tls::LogOf(server).empty()) << tls::AccessLog();

    // And the good page opens again after them.
    ASSERT_TRUE(Open(page + "?again"));
    EXPECT_EQ(title_, "Secure page");

    // A login in the address is shown nowhere: not in the status while the
    // page opens, not in its error page.
    const std::string withLogin =
        "https://zul:secret@localhost:" + std::to_string(tls::Port("untrusted")) + "/";
    std::vector<std::string> statuses;
    view_.OnStatusTextChange = [&](TCppWebBrowser_V1*, const std::string& t) { statuses.push_back(t); };
    ASSERT_TRUE(Open(withLogin));
    EXPECT_EQ(title_, "Cannot open the page: " + zul::http::TlsReasonText(TlsFailure::UntrustedIssuer));
    ASSERT_FALSE(statuses.empty());
    for (const std::string& s : statuses)
        EXPECT_EQ(s.find("secret"), std::string::npos) << s;
    EXPECT_EQ(TCppWebBrowser_V1::ErrorPage(withLogin, "why").find("secret"), std::string::npos);
}

TEST_F(SecurePlayer, ASongLinkOnASecurePagePlaysAndDownloads) {
    const std::string page = tls::Url("good", "/songs.html");
    IniImage options;
    ASSERT_TRUE(options.LoadFromFile((player_ / "Options.ini").string()));
    ASSERT_TRUE(
        options.WriteString("Directories", "Data Files Directory", WinePath((player_ / "Got").string())));
    ASSERT_TRUE(options.SaveToFile((player_ / "Options.ini").string()));
    std::filesystem::create_directories(player_ / "Got");
    player_.AnswerModalForms(6); // the download question: Yes
    WriteFile(player_ / "data" / "foption.ini",
              "[FileOpenWndSettings]\r\nOpenTabSheetNumber=1\r\n[HTTPSettings]\r\nWBURLOpen=" + page +
                  "\r\n");
    Process& player = player_.StartReady("/BROWSER");
    HWND window = nullptr;
    ASSERT_TRUE(player_.WaitWindow("TAdvancedFileOpenForm", window, true)) << player_.Events();
    HWND go = nullptr, view = nullptr;
    ASSERT_TRUE(WaitUntil(
        [&] {
            go = Child(window, "Button", "Go");
            view = Child(window, "TCppWebBrowser_V1");
            return Child(window, "Edit", page) && go && view;
        },
        kStepBound, "the HTTP tab's address box, Go button and view"));
    ASSERT_TRUE(ClickMiddle(go));
    ASSERT_TRUE(WaitUntil([&] { return Caption(window) == "Secure songs"; }, kStepBound,
                          "the secure page's title as the window's caption"))
        << Caption(window);

    // The link is not shown: its song plays, fetched over https too.
    ASSERT_TRUE(ClickMiddle(view));
    ASSERT_TRUE(player_.WaitEvent("browser-play " + tls::Url("good", "/tone.mp3"))) << player_.Events();
    EXPECT_TRUE(Hears(kSongTone)) << player_.Events();
    EXPECT_EQ(Caption(window), "Secure songs") << "the page stays";

    // "Download Selected URL" down: the same link is downloaded, over https.
    HWND download = Child(window, "Button", "D");
    ASSERT_NE(download, nullptr);
    ASSERT_TRUE(ClickMiddle(download));
    ASSERT_TRUE(WaitUntil([&] { return SendMessageA(download, BM_GETCHECK, 0, 0) == BST_CHECKED; },
                          kStepBound, "the download switch down"));
    ASSERT_TRUE(ClickMiddle(view));
    const std::filesystem::path song = tls::StateDir() / "www" / "tone.mp3",
                                got = player_ / "Got" / "tone.mp3";
    EXPECT_TRUE(WaitUntil(
        [&] {
            std::error_code ec;
            return std::filesystem::file_size(got, ec) == std::filesystem::file_size(song);
        },
        Bound{60000}, "the downloaded song"))
        << player_.ModalForms();
    EXPECT_EQ(ReadBytes(got), ReadBytes(song));

    PostMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(window); }, kStepBound, "the browser window closed"));
    EXPECT_EQ(player_.Close(player), std::optional<DWORD>(0)) << player_.Events();
}

TEST_F(SecurePlayer, AnEndlessSecureStreamPlays) {
    const std::string stream = tls::Url("stream", "/live.mp3");
    Process& player = player_.StartReady("\"" + stream + "\"");
    ASSERT_TRUE(player_.WaitEvent("play " + stream)) << player_.Events();
    EXPECT_TRUE(Hears(kStreamTone)) << player_.Events();
    EXPECT_EQ(player_.Close(player), std::optional<DWORD>(0)) << player_.Events();
}
