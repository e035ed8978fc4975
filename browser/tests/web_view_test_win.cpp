// The web view against pages of our own on the loopback nginx: what it paints
// (heading colour, picture, link text), a link followed with the real pointer,
// back and forward, the before-navigate cancel, error pages, the local-file
// guard, an FTP folder as a page and a fetch through the proxy.
#include <winsock2.h> // before windows.h, as the test kit wants

#include "browser/tests/browser_servers_win.h"
#include "platform/webview/web_browser_win.h"
#include "testkit/input_win.h"
#include "testkit/ports.h"
#include "testkit/windows_win.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using zul::browser::testing::ReadLog;
using zul::browser::testing::ServerPort;
using zul::browser::testing::SiteUrl;
using zul::testkit::PumpUntil;
using zul::web::TCppWebBrowser_V1;

namespace {

std::wstring W(const std::string& s) {
    return std::wstring(s.begin(), s.end());
}

class WebView : public ::testing::Test {
  protected:
    void SetUp() override {
        form_.SetBounds(40, 40, 640, 520);
        form_.Show();
        view_.SetBounds(0, 0, 620, 480);
        view_.Show();
        view_.OnBeforeNavigate2 = [this](TCppWebBrowser_V1*, const std::string& url, bool& cancel) {
            events_.push_back("before " + url);
            cancel = cancelNext_;
            cancelNext_ = false;
        };
        view_.OnNavigateComplete2 = [this](TCppWebBrowser_V1*, const std::string& url) {
            events_.push_back("navigated " + url);
        };
        view_.OnDocumentComplete = [this](TCppWebBrowser_V1*, const std::string& url) {
            events_.push_back("complete " + url);
            ++completed_;
        };
        view_.OnTitleChange = [this](TCppWebBrowser_V1*, const std::string& t) { title_ = t; };
        view_.OnStatusTextChange = [this](TCppWebBrowser_V1*, const std::string& t) { status_ = t; };
        view_.OnCommandStateChange = [this](TCppWebBrowser_V1*, int command, bool on) {
            events_.push_back("command " + std::to_string(command) + (on ? " on" : " off"));
        };
    }

    // Opens the address and waits for its document (pictures included).
    ::testing::AssertionResult Open(const std::string& url) {
        const int before = completed_;
        view_.Navigate(W(url));
        return PumpUntil([&] { return completed_ > before; }, zul::testkit::kStepBound,
                         "the document of " + url);
    }

    ::testing::AssertionResult WaitComplete(int before, const std::string& what) {
        return PumpUntil([&] { return completed_ > before; }, zul::testkit::kStepBound, what);
    }

    const zul::web::DrawItem* Text(const std::string& text) const {
        for (const auto& it : view_.CurrentLayout().items)
            if (it.kind == zul::web::DrawItem::Kind::Text && it.text == text) return &it;
        return nullptr;
    }

    // True when some pixel of the item's box on the screen has the colour.
    bool BoxHasColour(const zul::web::DrawItem& it, COLORREF colour) {
        const HWND wnd = view_.GetHandle();
        RedrawWindow(wnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        const HDC dc = GetDC(wnd);
        bool found = false;
        const int top = it.y - view_.ScrollTop();
        for (int y = top; y < top + it.h && !found; ++y)
            for (int x = it.x; x < it.x + it.w && !found; x += 1)
                found = GetPixel(dc, x, y) == colour;
        ReleaseDC(wnd, dc);
        return found;
    }

    vcl::TForm form_;
    TCppWebBrowser_V1 view_{&form_};
    std::vector<std::string> events_;
    std::string title_, status_;
    int completed_ = 0;
    bool cancelNext_ = false;
};

} // namespace

TEST_F(WebView, ShowsPageFollowsLinkGoesBackAndForward) {
    const std::string home = SiteUrl("web/index.html"), second = SiteUrl("web/second.html");
    ASSERT_TRUE(Open(home));
    EXPECT_EQ(title_, "Web view home");
    EXPECT_EQ(view_.LocationURL(), home);
    EXPECT_EQ(events_.front(), "before " + home);
    EXPECT_EQ(events_.back(), "complete " + home);
    EXPECT_EQ(Text("ran"), nullptr) << "the page's script does not run";

    // The heading in its colour, the picture's own pixels, the link in link blue.
    const auto* heading = Text("WELCOME");
    const auto* link = Text("NEXT");
    ASSERT_TRUE(heading && link);
    EXPECT_TRUE(PumpUntil([&] { return BoxHasColour(*heading, RGB(0xC0, 0x10, 0x10)); },
                          zul::testkit::kStepBound, "the heading's colour on the screen"));
    const zul::web::DrawItem* picture = nullptr;
    for (const auto& it : view_.CurrentLayout().items)
        if (it.kind == zul::web::DrawItem::Kind::Picture) picture = &it;
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->w, 60);
    EXPECT_TRUE(PumpUntil(
        [&] {
            const HDC dc = GetDC(view_.GetHandle());
            const COLORREF c =
                GetPixel(dc, picture->x + picture->w / 2, picture->y + picture->h / 2 - view_.ScrollTop());
            ReleaseDC(view_.GetHandle(), dc);
            return c == RGB(0x20, 0x20, 0xC0);
        },
        zul::testkit::kStepBound, "the picture's blue in its middle"));
    EXPECT_TRUE(PumpUntil([&] { return BoxHasColour(*link, RGB(0, 0, 0xEE)); }, zul::testkit::kStepBound,
                          "the link text in link blue"));
    // The table's cells with their own background.
    const auto* cell = Text("one");
    ASSERT_NE(cell, nullptr);
    EXPECT_TRUE(PumpUntil([&] { return BoxHasColour(*cell, RGB(0xE0, 0xE0, 0xFF)); },
                          zul::testkit::kStepBound, "the cell's background"));

    // The real pointer on the link: the status shows where it leads, a click follows it.
    const auto at = view_.LinkPoint("second.html");
    ASSERT_TRUE(at.has_value());
    POINT screen = *at;
    screen.y -= view_.ScrollTop();
    ClientToScreen(view_.GetHandle(), &screen);
    const int before = completed_;
    ASSERT_TRUE(
        zul::testkit::Xdotool("mousemove " + std::to_string(screen.x) + " " + std::to_string(screen.y)));
    EXPECT_TRUE(
        PumpUntil([&] { return status_ == second; }, zul::testkit::kStepBound, "the link in the status"));
    ASSERT_TRUE(zul::testkit::Xdotool("click 1"));
    ASSERT_TRUE(WaitComplete(before, "the followed link's page"));
    EXPECT_EQ(view_.LocationURL(), second);
    EXPECT_EQ(title_, "Second page");
    EXPECT_TRUE(view_.CanGoBack());
    EXPECT_FALSE(view_.CanGoForward());
    EXPECT_NE(std::find(events_.begin(), events_.end(), "before " + second), events_.end());
    EXPECT_NE(std::find(events_.begin(), events_.end(), "command 2 on"), events_.end());
    EXPECT_EQ(GetFocus(), view_.GetHandle()) << "a click gives the view the keyboard";

    int n = completed_;
    view_.GoBack();
    ASSERT_TRUE(WaitComplete(n, "the page back"));
    EXPECT_EQ(view_.LocationURL(), home);
    EXPECT_FALSE(view_.CanGoBack());
    EXPECT_TRUE(view_.CanGoForward());
    n = completed_;
    view_.GoForward();
    ASSERT_TRUE(WaitComplete(n, "the page forward"));
    EXPECT_EQ(view_.LocationURL(), second);
    EXPECT_EQ(title_, "Second page");

    // A cancelled navigation leaves the page where it is.
    cancelNext_ = true;
    events_.clear();
    view_.Navigate(W(home));
    ASSERT_TRUE(zul::testkit::DrainMessages());
    EXPECT_EQ(view_.LocationURL(), second);
    EXPECT_EQ(events_, std::vector<std::string>{"before " + home});

    // A new page after going back cuts the forward entries.
    n = completed_;
    view_.GoBack();
    ASSERT_TRUE(WaitComplete(n, "home again"));
    ASSERT_TRUE(Open(SiteUrl("web/second.html?again")));
    EXPECT_TRUE(view_.CanGoBack());
    EXPECT_FALSE(view_.CanGoForward());
}

TEST_F(WebView, ErrorPagesAndTheLocalFileGuard) {
    // Nothing ever listens there.
    const std::string dead = "http://127.0.0.1:" + std::to_string(zul::testkit::TestPort(499)) + "/x.html";
    ASSERT_TRUE(Open(dead));
    EXPECT_EQ(title_.rfind("Cannot open the page: The server cannot be reached", 0), 0u) << title_;
    EXPECT_EQ(view_.LocationURL(), dead);
    ASSERT_TRUE(Open(SiteUrl("web/missing.html")));
    EXPECT_EQ(title_, "Cannot open the page: The server answered 404.");
    EXPECT_NE(Text("404."), nullptr);

    // A network page's link to a local file is refused before it is asked about.
    ASSERT_TRUE(Open(SiteUrl("web/index.html")));
    const auto at = view_.LinkPoint("file:///C:/windows/win.ini");
    ASSERT_TRUE(at.has_value());
    events_.clear();
    SendMessageW(view_.GetHandle(), WM_LBUTTONUP, 0, MAKELPARAM(at->x, at->y - view_.ScrollTop()));
    ASSERT_TRUE(zul::testkit::DrainMessages());
    EXPECT_TRUE(events_.empty());
    EXPECT_EQ(view_.LocationURL(), SiteUrl("web/index.html"));
    EXPECT_EQ(status_, "A page from the network cannot open a local file.");

    // The program itself may open a local page, and that page its neighbours.
    ASSERT_TRUE(Open("about:blank"));
    EXPECT_TRUE(view_.CurrentLayout().items.empty());
}

TEST_F(WebView, FtpFolderAsPageAndFetchThroughProxy) {
    const std::string folder = "ftp://127.0.0.1:" + std::to_string(ServerPort("ftp")) + "/pub/";
    ASSERT_TRUE(Open(folder));
    EXPECT_NE(Text("a.mp3"), nullptr);
    EXPECT_NE(Text("sub/"), nullptr);
    EXPECT_TRUE(view_.LinkPoint("sub/").has_value());
    const int n = completed_;
    const auto at = view_.LinkPoint("sub/");
    SendMessageW(view_.GetHandle(), WM_LBUTTONUP, 0, MAKELPARAM(at->x, at->y - view_.ScrollTop()));
    ASSERT_TRUE(WaitComplete(n, "the sub folder's listing"));
    EXPECT_EQ(view_.LocationURL(), folder + "sub/");
    EXPECT_NE(Text("inner.mp3"), nullptr);

    view_.Settings.proxyHost = "127.0.0.1";
    view_.Settings.proxyPort = ServerPort("proxy");
    ASSERT_TRUE(Open(SiteUrl("web/second.html?through-proxy")));
    EXPECT_EQ(title_, "Second page");
    EXPECT_NE(ReadLog("tinyproxy.log").find("through-proxy"), std::string::npos);
}

TEST_F(WebView, ScrollsByKeysWheelAndBar) {
    ASSERT_TRUE(Open(SiteUrl("web/long.html")));
    RECT client;
    GetClientRect(view_.GetHandle(), &client);
    ASSERT_GT(view_.CurrentLayout().height, client.bottom * 2) << "the page is longer than the view";
    EXPECT_EQ(view_.ScrollTop(), 0);

    // A click gives the view the keyboard; Page Down, End and Home move it.
    POINT middle{client.right / 2, client.bottom / 2};
    ClientToScreen(view_.GetHandle(), &middle);
    ASSERT_TRUE(zul::testkit::Xdotool("mousemove " + std::to_string(middle.x) + " " +
                                      std::to_string(middle.y) + " click 1"));
    ASSERT_TRUE(PumpUntil([&] { return GetFocus() == view_.GetHandle(); }, zul::testkit::kStepBound,
                          "the view taking the keyboard"));
    ASSERT_TRUE(zul::testkit::Xdotool("key Next"));
    ASSERT_TRUE(PumpUntil([&] { return view_.ScrollTop() == client.bottom; }, zul::testkit::kStepBound,
                          "a page down"));
    ASSERT_TRUE(zul::testkit::Xdotool("key End"));
    const int bottom = view_.CurrentLayout().height - client.bottom;
    ASSERT_TRUE(PumpUntil([&] { return view_.ScrollTop() == bottom; }, zul::testkit::kStepBound, "the end"));
    EXPECT_EQ(GetScrollPos(view_.GetHandle(), SB_VERT), bottom) << "the bar follows";
    // The last link is on the screen now and follows the view's scroll.
    const zul::web::DrawItem* last = Text("BOTTOM");
    ASSERT_NE(last, nullptr);
    EXPECT_TRUE(PumpUntil([&] { return BoxHasColour(*last, RGB(0, 0, 0xEE)); }, zul::testkit::kStepBound,
                          "the bottom link in link blue"));
    ASSERT_TRUE(zul::testkit::Xdotool("key Home"));
    ASSERT_TRUE(PumpUntil([&] { return view_.ScrollTop() == 0; }, zul::testkit::kStepBound, "the top"));
    // The wheel scrolls down by steps.
    ASSERT_TRUE(zul::testkit::Xdotool("click 5"));
    ASSERT_TRUE(PumpUntil([&] { return view_.ScrollTop() > 0; }, zul::testkit::kStepBound, "a wheel step"));
}
