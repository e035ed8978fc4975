// The web pane on the browser test servers: the tool bar's places, settings,
// and the decision on followed links (a playable link goes to the owner, a
// page loads, an unknown type waits for the probe and opens again).
#include <winsock2.h> // before windows.h, as the test kit wants

#include "audio/audio_player_win.h"
#include "browser/tests/browser_servers_win.h"
#include "browser/url_type_win.h"
#include "browser/web_pane_win.h"
#include "core/param_exchange.h"
#include "testkit/windows_win.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using zul::browser::testing::SiteUrl;
using zul::testkit::PumpUntil;

namespace {

class WebPane : public ::testing::Test {
  protected:
    void SetUp() override {
        front_ = std::make_unique<TAudioPlayer>(nullptr, false);
        AudioPlayer = front_.get();
        form_.SetBounds(30, 30, 700, 560);
        form_.Show();
        pane_.SetBounds(0, 0, 680, 520);
        pane_.Show();
        pane_.Build();
        pane_.OnPlayURLs = [this](void*, const std::vector<std::string>& urls,
                                  const std::vector<std::string>* t) {
            for (std::size_t i = 0; i < urls.size(); ++i)
                played_.push_back(urls[i] + " [" + (t && i < t->size() ? (*t)[i] : std::string("-")) + "]");
        };
        pane_.OnURLRequest = [this](void*, const std::string& u) { requests_.push_back(u); };
        pane_.OnURLComplete = [this](void*, const std::string& u) { completed_.push_back(u); };
        pane_.OnTitle = [this](void*, const std::string& t) { title_ = t; };
    }
    void TearDown() override {
        EXPECT_TRUE(PumpUntil([] { return HeldURLTypeDetectors() == 0; }, zul::testkit::kStepBound,
                              "the probes ending"));
        AudioPlayer = nullptr;
    }

    zul::web::TCppWebBrowser_V1& Web() { return *pane_.View()->Browser(); }

    // Clicks the link in the view as the mouse would.
    void Click(const std::string& href) {
        const auto at = Web().LinkPoint(href);
        ASSERT_TRUE(at.has_value()) << href;
        SendMessageW(Web().GetHandle(), WM_LBUTTONUP, 0, MAKELPARAM(at->x, at->y - Web().ScrollTop()));
    }

    std::unique_ptr<TAudioPlayer> front_;
    vcl::TForm form_;
    TUniWebBrowserWnd pane_{&form_};
    std::vector<std::string> played_, requests_, completed_;
    std::string title_;
};

} // namespace

TEST_F(WebPane, FollowedLinksAreDecided) {
    const std::string media = SiteUrl("web/media.html");
    pane_.SetAddressAndGo(media);
    ASSERT_TRUE(PumpUntil([&] { return Web().DocumentComplete() && title_ == "Media links"; },
                          zul::testkit::kStepBound, "the media page"));
    EXPECT_EQ(requests_, std::vector<std::string>{media});
    EXPECT_EQ(pane_.AddressText(), media);

    // A link the player claims by its extension: handed over, the page stays.
    Click("../song.mp3");
    ASSERT_TRUE(zul::testkit::DrainMessages());
    EXPECT_EQ(played_, std::vector<std::string>{SiteUrl("song.mp3") + " []"});
    EXPECT_EQ(Web().LocationURL(), media);
    EXPECT_EQ(completed_.back(), SiteUrl("song.mp3")) << "the view's Stop reports the address finished";

    // A type only the server knows, and it is playable: handed over with its content type.
    played_.clear();
    Click("../listen.cgi");
    ASSERT_TRUE(PumpUntil([&] { return !played_.empty(); }, zul::testkit::kStepBound, "the probe's answer"));
    EXPECT_EQ(played_, std::vector<std::string>{SiteUrl("listen.cgi") + " [audio/x-scpls]"});
    EXPECT_EQ(Web().LocationURL(), media);

    // Not playable by the probe: the same address opens a second later, without a second probe.
    requests_.clear();
    Click("../plain.xyz");
    ASSERT_TRUE(
        PumpUntil([&] { return Web().LocationURL() == SiteUrl("plain.xyz") && Web().DocumentComplete(); },
                  zul::testkit::kStepBound, "the reopened address"));
    EXPECT_EQ(requests_, std::vector<std::string>{SiteUrl("plain.xyz")});
    EXPECT_EQ(pane_.AddressText(), SiteUrl("plain.xyz"));
    EXPECT_TRUE(played_.size() == 1);

    // A page: requested, shown, and the address box follows.
    Web().GoBack();
    ASSERT_TRUE(PumpUntil([&] { return Web().LocationURL() == media && Web().DocumentComplete(); },
                          zul::testkit::kStepBound, "the media page again"));
    requests_.clear();
    Click("second.html");
    ASSERT_TRUE(PumpUntil([&] { return title_ == "Second page" && Web().DocumentComplete(); },
                          zul::testkit::kStepBound, "the second page"));
    EXPECT_EQ(requests_, std::vector<std::string>{SiteUrl("web/second.html")});
    EXPECT_EQ(pane_.AddressText(), SiteUrl("web/second.html"));
}

TEST_F(WebPane, ToolBarPlacesAndSettings) {
    // Favourites hidden: Download sits next to Type of Browser and Close.
    EXPECT_EQ(pane_.ToolButton("Back")->Left(), 4);
    EXPECT_EQ(pane_.ToolButton("Home")->Left(), 132);
    EXPECT_EQ(pane_.ToolButton("Type of Browser")->Left(), 171);
    EXPECT_EQ(pane_.ToolButton("Close window on file select")->Left(), 203);
    EXPECT_FALSE(pane_.ToolButtonPlaced("Add to favorites"));
    EXPECT_EQ(pane_.ToolButton("Download Selected URL")->Left(), 235);
    EXPECT_EQ(pane_.ToolButton("Download Selected URL")->Width(), 28);

    TParamExchange in;
    in.SetString("WBURLOpen", "http://127.0.0.1:9/start.html");
    in.SetString("WBOpeningCloseWindow", "1");
    in.SetString("WBViewerIsListView", "0");
    in.SetString("WBDownloadURL", "yes"); // not a number: false
    vcl::TForm form;
    TUniWebBrowserWnd other(&form);
    other.ShowFavoritesButton = true;
    other.LoadSettings(in, true, true, true);
    other.SetBounds(0, 0, 600, 300);
    other.Build();
    EXPECT_EQ(other.AddressText(), "http://127.0.0.1:9/start.html");
    EXPECT_TRUE(other.CloseOnSelect());
    EXPECT_FALSE(other.DownloadSelected);
    EXPECT_EQ(other.ToolButton("Add to favorites")->Left(), 235);
    EXPECT_EQ(other.ToolButton("Download Selected URL")->Left(), 267);
    TParamExchange out;
    other.SaveSettings(out);
    const auto value = [&](const char* key) {
        char* v = out.GetString(key);
        std::string s = v ? v : "<none>";
        std::free(v);
        return s;
    };
    EXPECT_EQ(value("WBURLOpen"), "http://127.0.0.1:9/start.html");
    EXPECT_EQ(value("WBOpeningCloseWindow"), "1");
    EXPECT_EQ(value("WBViewerIsListView"), "0");
    EXPECT_EQ(value("WBDownloadURL"), "0");
}
