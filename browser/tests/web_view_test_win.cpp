// The web view against pages of our own on the loopback nginx: what it paints
// (heading colour, picture, link text, a table cell's ground), a link
// followed with the real pointer, back and forward, the before-navigate
// cancel, error pages, the local-file guard, an FTP folder as a page, a fetch
// through the proxy, scrolling, and a renderer that dies under a page.
#include <winsock2.h> // before windows.h, as the test kit wants

#include "browser/tests/browser_servers_win.h"
#include "platform/webview/web_browser_win.h"
#include "testkit/input_win.h"
#include "testkit/ports.h"
#include "testkit/windows_win.h"

#include <gtest/gtest.h>

#include <algorithm>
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

    // True when some pixel of the box (page coordinates) on the screen has the colour.
    bool BoxHasColour(const RECT& box, COLORREF colour) {
        const HWND wnd = view_.GetHandle();
        RedrawWindow(wnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        const HDC dc = GetDC(wnd);
        bool found = false;
        const int top = box.top - view_.ScrollTop();
        for (int y = top; y < top + (box.bottom - box.top) && !found; ++y)
            for (int x = box.left; x < box.right && !found; ++x)
                found = GetPixel(dc, x, y) == colour;
        ReleaseDC(wnd, dc);
        return found;
    }

    COLORREF PixelAt(int x, int pageY) {
        const HDC dc = GetDC(view_.GetHandle());
        const COLORREF c = GetPixel(dc, x, pageY - view_.ScrollTop());
        ReleaseDC(view_.GetHandle(), dc);
        return c;
    }

    void ClickLink(const std::string& href) {
        const auto at = view_.LinkPoint(href);
        ASSERT_TRUE(at.has_value()) << href;
        SendMessageW(view_.GetHandle(), WM_LBUTTONUP, 0, MAKELPARAM(at->x, at->y - view_.ScrollTop()));
    }

    vcl::TForm form_;
    TCppWebBrowser_V1 view_{&form_};
    std::vector<std::string> events_;
    std::string title_, status_;
    int completed_ = 0;
    bool cancelNext_ = false;
};

bool Has(const std::vector<std::string>& v, const std::string& s) {
    return std::find(v.begin(), v.end(), s) != v.end();
}

} // namespace

TEST_F(WebView, ShowsPageFollowsLinkGoesBackAndForward) {
    const std::string home = SiteUrl("web/index.html"), second = SiteUrl("web/second.html");
    ASSERT_TRUE(Open(home));
    EXPECT_EQ(title_, "Web view home");
    EXPECT_EQ(view_.LocationURL(), home);
    EXPECT_EQ(events_.front(), "before " + home);
    EXPECT_EQ(events_.back(), "complete " + home);
    EXPECT_FALSE(view_.TextRect("script ran")) << "the page's script does not run";

    // The heading in its colour, the picture's own pixels, the link in link blue.
    const auto heading = view_.TextRect("WELCOME HOME");
    const auto link = view_.TextRect("NEXT PAGE LINK");
    ASSERT_TRUE(heading && link);
    EXPECT_TRUE(PumpUntil([&] { return BoxHasColour(*heading, RGB(0xC0, 0x10, 0x10)); },
                          zul::testkit::kStepBound, "the heading's colour on the screen"));
    EXPECT_GT(heading->bottom - heading->top, 30) << "the style sheet's 36-pixel heading";
    const auto caption = view_.TextRect("a blue square");
    ASSERT_TRUE(caption.has_value());
    EXPECT_TRUE(
        PumpUntil([&] { return PixelAt(caption->left - 30, caption->top + 2) == RGB(0x20, 0x20, 0xC0); },
                  zul::testkit::kStepBound, "the picture's blue left of its caption"));
    EXPECT_TRUE(PumpUntil([&] { return BoxHasColour(*link, RGB(0, 0, 0xFF)); }, zul::testkit::kStepBound,
                          "the link text in link blue"));
    // The table's cells with their own ground.
    const auto cell = view_.TextRect("one");
    ASSERT_TRUE(cell.has_value());
    EXPECT_TRUE(PumpUntil([&] { return BoxHasColour(*cell, RGB(0xE0, 0xE0, 0xFF)); },
                          zul::testkit::kStepBound, "the cell's ground"));

    // The real pointer on the link: the status shows where it leads, a click follows it.
    const auto at = view_.LinkPoint("second.html");
    ASSERT_TRUE(at.has_value());
    POINT screen{at->x, at->y - view_.ScrollTop()};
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
    EXPECT_TRUE(Has(events_, "before " + second));
    EXPECT_TRUE(Has(events_, "command 2 on"));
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

    // A link cancelled by the owner is not followed either.
    cancelNext_ = true;
    ClickLink("index.html");
    ASSERT_TRUE(PumpUntil([&] { return Has(events_, "before " + home) && events_.size() >= 2; },
                          zul::testkit::kStepBound, "the owner asked about the link"));
    ASSERT_TRUE(zul::testkit::DrainMessages());
    EXPECT_EQ(view_.LocationURL(), second);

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
    EXPECT_TRUE(view_.TextRect("Cannot open the page"));
    ASSERT_TRUE(Open(SiteUrl("web/missing.html")));
    EXPECT_EQ(title_, "Cannot open the page: The server answered 404.");
    EXPECT_TRUE(view_.TextRect("The server answered 404."));

    // A network page's link to a local file is refused before it is asked about.
    ASSERT_TRUE(Open(SiteUrl("web/index.html")));
    events_.clear();
    ClickLink("file:///C:/windows/win.ini");
    ASSERT_TRUE(PumpUntil([&] { return status_ == "A page from the network cannot open a local file."; },
                          zul::testkit::kStepBound, "the refusal in the status"));
    ASSERT_TRUE(zul::testkit::DrainMessages());
    EXPECT_TRUE(events_.empty());
    EXPECT_EQ(view_.LocationURL(), SiteUrl("web/index.html"));

    ASSERT_TRUE(Open("about:blank"));
    EXPECT_FALSE(view_.TextRect("WELCOME HOME"));
}

TEST_F(WebView, FtpFolderAsPageAndFetchThroughProxy) {
    const std::string folder = "ftp://127.0.0.1:" + std::to_string(ServerPort("ftp")) + "/pub/";
    ASSERT_TRUE(Open(folder));
    EXPECT_TRUE(view_.TextRect("a.mp3"));
    EXPECT_TRUE(view_.TextRect("sub/"));
    const int n = completed_;
    ClickLink("sub/");
    ASSERT_TRUE(WaitComplete(n, "the sub folder's listing"));
    EXPECT_EQ(view_.LocationURL(), folder + "sub/");
    EXPECT_TRUE(view_.TextRect("inner.mp3"));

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
    ASSERT_GT(view_.PageHeight(), client.bottom * 2) << "the page is longer than the view";
    EXPECT_EQ(view_.ScrollTop(), 0);

    // A click gives the view the keyboard; Page Down, End and Home move it.
    POINT middle{client.right / 2, client.bottom / 2};
    ClientToScreen(view_.GetHandle(), &middle);
    ASSERT_TRUE(zul::testkit::Xdotool("mousemove " + std::to_string(middle.x) + " " +
                                      std::to_string(middle.y) + " click 1"));
    ASSERT_TRUE(PumpUntil([&] { return GetFocus() == view_.GetHandle(); }, zul::testkit::kStepBound,
                          "the view taking the keyboard"));
    ASSERT_TRUE(zul::testkit::Xdotool("key Next"));
    ASSERT_TRUE(PumpUntil([&] { return view_.ScrollTop() > client.bottom / 2; }, zul::testkit::kStepBound,
                          "a page down"));
    ASSERT_TRUE(zul::testkit::Xdotool("key End"));
    const int bottom = view_.PageHeight() - client.bottom;
    ASSERT_TRUE(PumpUntil([&] { return view_.ScrollTop() == bottom; }, zul::testkit::kStepBound, "the end"));
    EXPECT_EQ(GetScrollPos(view_.GetHandle(), SB_VERT), bottom) << "the bar follows";
    // The last link is on the screen now, where the view's scroll puts it.
    const auto last = view_.TextRect("BOTTOM LINK");
    ASSERT_TRUE(last.has_value());
    EXPECT_TRUE(PumpUntil([&] { return BoxHasColour(*last, RGB(0, 0, 0xFF)); }, zul::testkit::kStepBound,
                          "the bottom link in link blue"));
    ASSERT_TRUE(zul::testkit::Xdotool("key Home"));
    ASSERT_TRUE(PumpUntil([&] { return view_.ScrollTop() == 0; }, zul::testkit::kStepBound, "the top"));
    // The wheel scrolls down by steps; the bar's arrow too.
    ASSERT_TRUE(zul::testkit::Xdotool("click 5"));
    ASSERT_TRUE(PumpUntil([&] { return view_.ScrollTop() > 0; }, zul::testkit::kStepBound, "a wheel step"));
    const int wheeled = view_.ScrollTop();
    SendMessageW(view_.GetHandle(), WM_VSCROLL, SB_LINEDOWN, 0);
    ASSERT_TRUE(
        PumpUntil([&] { return view_.ScrollTop() > wheeled; }, zul::testkit::kStepBound, "a line down"));
}

TEST_F(WebView, RendererThatDiesShowsTheErrorPageAndTheNextPageRendersAgain) {
    ASSERT_TRUE(Open(SiteUrl("web/index.html")));
    const DWORD first = view_.RendererProcessId();
    ASSERT_NE(first, 0u);
    // Killed under the page: the error page of ours at the same address.
    const int n = completed_;
    HANDLE p = OpenProcess(PROCESS_TERMINATE, FALSE, first);
    ASSERT_NE(p, nullptr);
    TerminateProcess(p, 9);
    CloseHandle(p);
    ASSERT_TRUE(WaitComplete(n, "the error page after the renderer died"));
    EXPECT_EQ(title_, "Cannot open the page: The page's renderer stopped.");
    EXPECT_EQ(view_.LocationURL(), SiteUrl("web/index.html"));
    EXPECT_TRUE(view_.TextRect("The page's renderer stopped."));
    EXPECT_NE(view_.RendererProcessId(), first) << "a new renderer shows it";
    // The next page renders as ever.
    ASSERT_TRUE(Open(SiteUrl("web/second.html")));
    EXPECT_EQ(title_, "Second page");
    EXPECT_TRUE(view_.TextRect("SECOND"));
}
