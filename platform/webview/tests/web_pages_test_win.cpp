// The web view on pages written by others and on pages of our own, from the
// loopback nginx of pages_server.sh, checked on the screen where their style
// sheets put colour and blocks: Debian's libxslt reference manual (its pink
// navigation bar, its grey synopsis box) and Python policy (the green bar on
// top, the floated table of contents, the headings' blue ground); a page of
// ours with a floated menu, a table of song links and a form that is sent;
// windows-1251 pages whose code page is declared by a meta element and by the
// answer's header; a page past the renderer's memory bound; list items whose
// first words fill them to the pixel; pages nested 100000 elements deep;
// line heights given as percentages and as numbers, inherited by headings;
// a page that leaves a b open in each of 10000 blocks, and b's left open
// and reopened, alike and unlike in their attributes.
#include <winsock2.h> // before windows.h, as the test kit wants

#include "platform/webview/web_browser_win.h"
#include "testkit/env_win.h"
#include "testkit/input_win.h"
#include "testkit/ports.h"
#include "testkit/windows_win.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

using zul::testkit::PumpUntil;
using zul::web::TCppWebBrowser_V1;

namespace {

int PagesPort() {
    return zul::testkit::ScriptPort(zul::testkit::BinaryDir() / "testservers-webpages" / "ports", "web", 650);
}

std::string PageUrl(const std::string& path) {
    return "http://127.0.0.1:" + std::to_string(PagesPort()) + "/" + path;
}

std::wstring W(const std::string& s) {
    return std::wstring(s.begin(), s.end());
}

class WebPages : public ::testing::Test {
  protected:
    void SetUp() override {
        form_.SetBounds(20, 20, 840, 640);
        form_.Show();
        view_.SetBounds(0, 0, 800, 600);
        view_.Show();
        view_.OnBeforeNavigate2 = [this](TCppWebBrowser_V1*, const std::string& url, bool& cancel) {
            asked_.push_back(url);
            cancel = url.find(".mp3") != std::string::npos; // songs are the owner's, as in the pane
        };
        view_.OnDocumentComplete = [this](TCppWebBrowser_V1*, const std::string&) { ++completed_; };
        view_.OnTitleChange = [this](TCppWebBrowser_V1*, const std::string& t) { title_ = t; };
    }

    ::testing::AssertionResult Open(const std::string& url) {
        const int before = completed_;
        view_.Navigate(W(url));
        return PumpUntil([&] { return completed_ > before; }, zul::testkit::kStepBound, "the page " + url);
    }

    COLORREF Pixel(int x, int y) {
        const HDC dc = GetDC(view_.GetHandle());
        const COLORREF c = GetPixel(dc, x, y);
        ReleaseDC(view_.GetHandle(), dc);
        return c;
    }

    // The colour of the screen at (x, y) of the view, once the view shows it.
    ::testing::AssertionResult ShowsAt(int x, int y, COLORREF want, const std::string& what) {
        COLORREF got = 0;
        auto r = PumpUntil(
            [&] {
                got = Pixel(x, y);
                return got == want;
            },
            zul::testkit::kStepBound, what);
        if (!r)
            return r << ": at " << x << "," << y << " the screen is " << std::hex << GetRValue(got) << ","
                     << GetGValue(got) << "," << GetBValue(got);
        return r;
    }

    RECT Text(const std::string& text) {
        const auto r = view_.TextRect(text);
        EXPECT_TRUE(r.has_value()) << "no text \"" << text << "\" on the page";
        return r.value_or(RECT{});
    }

    vcl::TForm form_;
    TCppWebBrowser_V1 view_{&form_};
    std::vector<std::string> asked_;
    std::string title_;
    int completed_ = 0;
};

} // namespace

TEST_F(WebPages, DebianDocumentationAsItsStyleSheetsDrawIt) {
    // libxslt's reference manual: the pink navigation bar across the top, the
    // synopsis in a grey box.
    ASSERT_TRUE(Open(PageUrl("doc/xslt/libxslt/libxslt-xsltInternals.html")));
    EXPECT_EQ(title_, "xsltInternals: internal data structures, constants and functions");
    RECT client;
    GetClientRect(view_.GetHandle(), &client);
    EXPECT_TRUE(ShowsAt(20, 12, RGB(0xFF, 0xEE, 0xEE), "the navigation bar's ground at its left"));
    EXPECT_TRUE(ShowsAt(client.right - 40, 12, RGB(0xFF, 0xEE, 0xEE), "the navigation bar at its right"));
    EXPECT_TRUE(ShowsAt(client.right / 2, 60, RGB(0xFF, 0xFF, 0xFF), "the page's ground below the bar"));
    const RECT title = Text("xsltInternals");
    EXPECT_GE(title.bottom - title.top, 24) << "the title at a heading's size";
    // Right of a declaration of the synopsis, the box's grey ground.
    const RECT code = Text("CHECK_STOPPED0");
    EXPECT_TRUE(
        ShowsAt(code.right + 60, code.top + 2, RGB(0xEE, 0xEE, 0xEE), "the synopsis box's grey ground"));
    EXPECT_TRUE(
        ShowsAt(code.right + 60, title.bottom + 4, RGB(0xFF, 0xFF, 0xFF), "the page's ground above it"));

    // Python's policy (Sphinx's nature theme): the green bar on top, the
    // table of contents floated at the left on its grey ground, the headings
    // on their blue ground to its right.
    ASSERT_TRUE(Open(PageUrl("doc/python/python-policy.html")));
    EXPECT_EQ(title_, "Debian Python Policy 0.12.0.0 documentation");
    EXPECT_TRUE(ShowsAt(client.right / 2, 8, RGB(0x6B, 0xA8, 0x1E), "the green bar across the top"));
    const RECT contents = Text("Table of Contents");
    const RECT abstract = Text("Abstract");
    EXPECT_LT(contents.right, abstract.left) << "the table of contents floats left of the text";
    EXPECT_LT(abstract.top, contents.bottom + 60) << "side by side, not one below the other";
    EXPECT_TRUE(
        ShowsAt(abstract.left - 4, abstract.top + 4, RGB(0xBE, 0xD4, 0xEB), "the heading's blue ground"));
    EXPECT_TRUE(ShowsAt(4, contents.bottom + 20, RGB(0xEE, 0xEE, 0xEE), "the sidebar's grey ground"));
}

TEST_F(WebPages, FloatedMenuTableOfSongLinksAndAForm) {
    ASSERT_TRUE(Open(PageUrl("own/menu.html")));
    EXPECT_EQ(title_, "Songs of the week");
    // The menu floats at the left on its ground, the text stands right of it.
    EXPECT_TRUE(ShowsAt(20, 380, RGB(0x2A, 0x4D, 0x8F), "the menu's ground below its links"));
    const RECT home = Text("Home"), heading = Text("Songs of the week");
    EXPECT_LT(home.right, 170);
    EXPECT_GE(heading.left, 180) << "the text right of the menu";
    EXPECT_LT(heading.top, home.bottom + 40) << "beside the menu, not below it";
    // The table: its header on its ground, the songs one row below the other.
    const RECT th = Text("Title");
    EXPECT_TRUE(ShowsAt(th.right + 4, th.top + 2, RGB(0xD0, 0xE0, 0xFF), "the table header's ground"));
    const auto first = view_.LinkPoint("music/tone.mp3"), second = view_.LinkPoint("music/second%20song.mp3");
    ASSERT_TRUE(first && second);
    EXPECT_GT(second->y, first->y + 10);
    EXPECT_LT(std::abs(second->x - first->x), 10) << "in the same column";
    // A song link is asked of the owner, who takes it: the page stays.
    SendMessageW(view_.GetHandle(), WM_LBUTTONUP, 0, MAKELPARAM(first->x, first->y));
    ASSERT_FALSE(asked_.empty());
    EXPECT_EQ(asked_.back(), PageUrl("own/music/tone.mp3"));
    EXPECT_EQ(view_.LocationURL(), PageUrl("own/menu.html"));

    // The form: a word typed into its field with the real keys, Enter sends it.
    const RECT label = Text("Find a song");
    EXPECT_TRUE(ShowsAt(label.left - 4, label.top + 2, RGB(0xFF, 0xE8, 0xC0), "the form's ground"));
    POINT field{label.right + 40, (label.top + label.bottom) / 2};
    ClientToScreen(view_.GetHandle(), &field);
    ASSERT_TRUE(zul::testkit::Xdotool("mousemove " + std::to_string(field.x) + " " + std::to_string(field.y) +
                                      " click 1"));
    ASSERT_TRUE(PumpUntil([&] { return GetFocus() == view_.GetHandle(); }, zul::testkit::kStepBound,
                          "the view taking the keyboard"));
    const int before = completed_;
    ASSERT_TRUE(zul::testkit::Xdotool("key t o n e Return"));
    ASSERT_TRUE(PumpUntil([&] { return completed_ > before && title_ == "Found"; }, zul::testkit::kStepBound,
                          "the form's answer"));
    EXPECT_EQ(view_.LocationURL(), PageUrl("own/found.html?q=tone"));
    EXPECT_EQ(asked_.back(), PageUrl("own/found.html?q=tone")) << "the form is asked of the owner too";
}

TEST_F(WebPages, DeclaredCodePagesAreHonoured) {
    // A meta element says windows-1251; the answer's header does not.
    ASSERT_TRUE(Open(PageUrl("own/cyrillic-meta.html")));
    EXPECT_EQ(title_,
              "\xD0\x9A\xD0\xB8\xD1\x80\xD0\xB8\xD0\xBB\xD0\xBB\xD0\xB8\xD1\x86\xD0\xB0"); // Кириллица
    const auto hello = view_.TextRect("\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82, "
                                      "\xD0\xBC\xD0\xB8\xD1\x80"); // Привет, мир
    ASSERT_TRUE(hello.has_value()) << "the letters as the page's code page has them";
    // Its letters are drawn: dark pixels in the text's box.
    const HDC dc = GetDC(view_.GetHandle());
    int dark = 0;
    for (int y = hello->top; y < hello->bottom; ++y)
        for (int x = hello->left; x < hello->right; ++x)
            dark += GetRValue(GetPixel(dc, x, y)) < 0x60 ? 1 : 0;
    ReleaseDC(view_.GetHandle(), dc);
    EXPECT_GT(dark, 40);

    // Only the answer's header says it.
    ASSERT_TRUE(Open(PageUrl("own/cyrillic-header.html")));
    EXPECT_EQ(title_,
              "\xD0\x97\xD0\xB0\xD0\xB3\xD0\xBE\xD0\xBB\xD0\xBE\xD0\xB2\xD0\xBE\xD0\xBA"); // Заголовок
    EXPECT_TRUE(view_.TextRect(
        "\xD0\xA1\xD1\x8A\xD0\xB5\xD1\x88\xD1\x8C \xD0\xB6\xD0\xB5 "
        "\xD0\xB5\xD1\x89\xD1\x91 \xD1\x8D\xD1\x82\xD0\xB8\xD1\x85 "
        "\xD0\xBC\xD1\x8F\xD0\xB3\xD0\xBA\xD0\xB8\xD1\x85 "
        "\xD1\x84\xD1\x80\xD0\xB0\xD0\xBD\xD1\x86\xD1\x83\xD0\xB7\xD1\x81\xD0\xBA\xD0\xB8\xD1\x85 "
        "\xD0\xB1\xD1\x83\xD0\xBB\xD0\xBE\xD0\xBA"));
}

TEST_F(WebPages, ARendererPastItsMemoryBoundGivesWayToTheErrorPage) {
    // A picture of 64 MB once decoded, in a renderer allowed 48 MB.
    view_.PageLimits.rendererMemory = std::size_t(48) << 20;
    ASSERT_TRUE(Open(PageUrl("own/big.html")));
    const std::string why = "The page needs more memory than the view allows.";
    ASSERT_TRUE(
        PumpUntil([&] { return title_ == "Cannot open the page: " + why && view_.DocumentComplete(); },
                  zul::testkit::kStepBound, "the error page"));
    EXPECT_TRUE(view_.TextRect(why));
    EXPECT_EQ(view_.LocationURL(), PageUrl("own/big.html"));
    // The next page renders, in a renderer within its bound.
    ASSERT_TRUE(Open(PageUrl("own/found.html")));
    EXPECT_EQ(title_, "Found");
}

TEST_F(WebPages, ListMarkersStandOnTheLineOfTheirText) {
    // Items 40 to 89 pixels wide, each with the words "<width> bbbb cccc":
    // where the first two words fill the item to the pixel, they still make
    // its first line, beside the marker.
    ASSERT_TRUE(Open(PageUrl("own/lists.html")));
    struct Item {
        int width;
        RECT first; // the part of the text on the item's first line
    };
    std::vector<Item> items;
    int filled = 0;
    for (int w = 40; w < 90; ++w) {
        const std::string n = std::to_string(w);
        std::optional<RECT> first;
        for (const std::string& part : {n, n + " bbbb", n + " bbbb cccc"})
            if (!first) first = view_.TextRect(part);
        ASSERT_TRUE(first.has_value()) << "the item " << w << " has no first line";
        const bool two = view_.TextRect(n + " bbbb").has_value();
        if (two && first->right - first->left == w) ++filled;
        items.push_back({w, *first});
    }
    ASSERT_GT(filled, 0) << "no item whose first words fill it to the pixel: the page misses its case";
    // The square marker stands left of the first line, within its height.
    const auto markerBeside = [&](const RECT& r) {
        const HDC dc = GetDC(view_.GetHandle());
        int dark = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = std::max<int>(r.left - 20, 0); x < r.left - 1; ++x)
                dark += GetRValue(GetPixel(dc, x, y)) < 0x80 ? 1 : 0;
        ReleaseDC(view_.GetHandle(), dc);
        return dark;
    };
    std::string missing;
    const bool all = PumpUntil(
        [&] {
            missing.clear();
            for (const Item& it : items)
                if (markerBeside(it.first) < 4) missing += " " + std::to_string(it.width);
            return missing.empty();
        },
        zul::testkit::kStepBound, "every marker beside its item's first line");
    EXPECT_TRUE(all) << "the items without a marker beside their first line:" << missing;
}

TEST_F(WebPages, RelativeLineHeightsAreInheritedAsLengths) {
    // Headings of 30 px, each of two lines, under parents of a 10 px font: a
    // percentage or an em is of the font of the element that gives it, and
    // what it comes to is inherited; a number is a factor of each element's
    // own font.
    ASSERT_TRUE(Open(PageUrl("own/line-height.html")));
    EXPECT_EQ(title_, "Line heights");
    struct Case {
        const char* name;
        int pitch; // from the top of a line to the top of the next
    };
    for (const Case& c : {Case{"Percent", 15}, // 150% of the parent's 10 px
                          Case{"Points", 15},  // 150% of 7.5 pt
                          Case{"Em", 15},      // 1.5em of the parent's 10 px
                          Case{"Number", 45},  // 1.5 of the heading's 30 px
                          Case{"Own", 45}}) {  // 150% given by the heading itself
        SCOPED_TRACE(c.name);
        const RECT above = Text(std::string(c.name) + " above"), below = Text(std::string(c.name) + " below");
        EXPECT_EQ(below.top - above.top, c.pitch);
        EXPECT_LT(std::abs(below.left - above.left), 2) << "one below the other";
    }
}

TEST_F(WebPages, DeeplyNestedPagesShowWhatFollowsTheDeepPart) {
    // 100000 nested elements, block and inline: the renderer lays out what
    // its nesting bound keeps, and the text after the deep part shows. A
    // block that leaves a b open, 10000 times: each reopens the b's left
    // open before it, three at most, as browsers reopen them.
    ASSERT_TRUE(Open(PageUrl("own/found.html")));
    const DWORD renderer = view_.RendererProcessId();
    ASSERT_NE(renderer, 0u);
    for (const auto& [page, title] : {std::pair<std::string, std::string>{"own/deep-div.html", "Deep div"},
                                      {"own/deep-b.html", "Deep b"},
                                      {"own/reopened-b.html", "Reopened b"}}) {
        SCOPED_TRACE(page);
        ASSERT_TRUE(Open(PageUrl(page)));
        EXPECT_EQ(title_, title) << "the page, not the error page";
        const RECT before = Text("Before the deep part"), deep = Text("Deep inside"),
                   after = Text("After the deep part");
        EXPECT_GT(deep.top, before.top);
        EXPECT_GT(after.top, deep.top) << "after the deep part, on a line of its own";
        EXPECT_EQ(view_.RendererProcessId(), renderer) << "the same renderer, still up";
        // Its letters are drawn.
        int dark = 0;
        ASSERT_TRUE(PumpUntil(
            [&] {
                const HDC dc = GetDC(view_.GetHandle());
                dark = 0;
                for (int y = after.top; y < after.bottom; ++y)
                    for (int x = after.left; x < after.right; ++x)
                        dark += GetRValue(GetPixel(dc, x, y)) < 0x60 ? 1 : 0;
                ReleaseDC(view_.GetHandle(), dc);
                return dark > 40;
            },
            zul::testkit::kStepBound, "the text after the deep part on the screen"));
    }
}

TEST_F(WebPages, FormattingLeftOpenIsReopenedThreeTimesWhenAlike) {
    // Six paragraphs each leave a b with 10 pixels of padding open: the next
    // paragraph's text sits in the b's reopened for it, three when they are
    // alike in their attributes, all six when they differ.
    ASSERT_TRUE(Open(PageUrl("own/reopened-padded.html")));
    ASSERT_EQ(title_, "Reopened");
    EXPECT_EQ(Text("Alike").left - Text("Flush").left, 30);
    EXPECT_EQ(Text("Unlike").left - Text("Flush too").left, 60);
}
