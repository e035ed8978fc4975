// The page engine: parsing with its bounds, style sheets, addresses and layout.
#include "platform/webview/html_page.h"

#include <gtest/gtest.h>

#include <string>

using namespace zul::web;

namespace {

// Every character 8 pixels wide, lines 1.25 times the font size.
class FixedMeasurer : public Measurer {
  public:
    int TextWidth(const Font&, std::string_view s) override { return static_cast<int>(s.size()) * 8; }
    int LineHeight(const Font& f) override { return f.size * 5 / 4; }
};

const DrawItem* FindText(const Layout& l, const std::string& text) {
    for (const auto& it : l.items)
        if (it.kind == DrawItem::Kind::Text && it.text == text) return &it;
    return nullptr;
}

int NodeByTag(const Document& d, const std::string& tag) {
    for (std::size_t i = 0; i < d.nodes.size(); ++i)
        if (d.nodes[i].tag == tag) return static_cast<int>(i);
    return -1;
}

} // namespace

TEST(HtmlPage, ParsesTreeTitleEntitiesAndDropsScripts) {
    const Document d = ParseHtml("<!DOCTYPE html><html><head><title>A &amp; B</title>"
                                 "<script>document.write('<p>x</p>')</script></head>"
                                 "<body bgcolor=#102030><p class=x id='y'>one &lt;two&gt; &#65;&#x42;<p>three"
                                 "<ul><li>a<li>b</ul><!-- <p>hidden</p> --></body></html>");
    EXPECT_EQ(d.title, "A & B");
    ASSERT_NE(d.nodes[0].Attr("bgcolor"), nullptr) << "body's attributes go to the root";
    int paragraphs = 0, items = 0;
    std::string text;
    for (const auto& n : d.nodes) {
        paragraphs += n.tag == "p";
        items += n.tag == "li";
        if (n.isText) text += n.text + "|";
        EXPECT_NE(n.tag, "script");
    }
    EXPECT_EQ(paragraphs, 2) << "an open paragraph closes at the next";
    EXPECT_EQ(items, 2);
    EXPECT_EQ(text, "one <two> AB|three|a|b|");
    const int p = NodeByTag(d, "p");
    EXPECT_EQ(*d.nodes[static_cast<std::size_t>(p)].Attr("class"), "x");
    EXPECT_EQ(*d.nodes[static_cast<std::size_t>(p)].Attr("id"), "y");
}

TEST(HtmlPage, BoundsDepthElementsAndBytes) {
    std::string deep;
    for (int i = 0; i < 5000; ++i)
        deep += "<div>";
    deep += "bottom";
    Limits limits;
    limits.maxDepth = 40;
    const Document d = ParseHtml(deep, limits);
    EXPECT_TRUE(d.truncated);
    EXPECT_LE(d.maxDepthSeen, 41);
    EXPECT_EQ(d.nodes.back().text, "bottom") << "content of elements too deep still shows";

    std::string many;
    for (int i = 0; i < 1000; ++i)
        many += "<b>x</b>";
    limits.maxElements = 100;
    const Document m = ParseHtml(many, limits);
    EXPECT_TRUE(m.truncated);
    EXPECT_LE(m.nodes.size(), 100u);

    // Style rules times elements: past the budget the sheets stop applying.
    std::string sheet = "<style>";
    for (int i = 0; i < 50; ++i)
        sheet += ".c" + std::to_string(i) + " x { color: red }";
    sheet += "</style>";
    for (int i = 0; i < 200; ++i)
        sheet += "<b class=c1>x</b>";
    limits = Limits{};
    limits.maxRuleMatches = 50 * 100;
    const Page costly(sheet, limits);
    EXPECT_TRUE(costly.Doc().truncated);
    limits.maxRuleMatches = 50 * 1000;
    EXPECT_FALSE(Page(sheet, limits).Doc().truncated);

    limits = Limits{};
    limits.maxBytes = 10;
    const Document b = ParseHtml("<p>0123456789abcdef</p>", limits);
    EXPECT_TRUE(b.truncated);
    EXPECT_EQ(b.nodes.back().text, "0123456");
}

TEST(HtmlPage, ResolvesAddresses) {
    const struct {
        const char *base, *link, *want;
    } cases[] = {
        {"http://h:81/a/b/c.html", "d.html", "http://h:81/a/b/d.html"},
        {"http://h/a/b/c.html", "../d.html", "http://h/a/d.html"},
        {"http://h/a/b/c.html", "/x/y", "http://h/x/y"},
        {"http://h/a/b/c.html", "//o/z", "http://o/z"},
        {"http://h/a/b/c.html?q=1", "?r=2", "http://h/a/b/c.html?r=2"},
        {"http://h/a/c.html#top", "#end", "http://h/a/c.html#end"},
        {"http://h", "p.html", "http://h/p.html"},
        {"http://h/a/", "./../../../x", "http://h/x"},
        {"http://h/a/", "FTP://f/pub/", "FTP://f/pub/"},
        {"ftp://f/pub/", "sub/", "ftp://f/pub/sub/"},
        {"file:///C:/prog/Data/defBanner.html", "page.html", "file:///C:/prog/Data/page.html"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ResolveUrl(c.base, c.link), c.want) << c.base << " + " << c.link;
    EXPECT_EQ(UrlScheme("HTTP://x"), "http");
    EXPECT_EQ(UrlScheme("c:\\x"), "");
    EXPECT_EQ(UrlScheme("javascript:alert(1)"), "javascript");
}

TEST(HtmlPage, StyleSheetsCascadeByOrderAndSpecificity) {
    const Page page("<style>/* c */ h1 { color: #c00000 } .k { color: rgb(0, 128, 0) } h1.k { color: navy }"
                    "div p { font-size: 20px; font-weight: bold } @media print { p { color: red } }"
                    "body { background: #fffff0; color: #333 }</style>"
                    "<h1>plain</h1><h1 class=k>both</h1><div><p>inside</p></div><p>outside</p>"
                    "<p style='color:#123456; display:none'>gone</p><a href=x.html>link</a>");
    const Document& d = page.Doc();
    std::vector<int> h1, p;
    for (std::size_t i = 0; i < d.nodes.size(); ++i) {
        if (d.nodes[i].tag == "h1") h1.push_back(static_cast<int>(i));
        if (d.nodes[i].tag == "p") p.push_back(static_cast<int>(i));
    }
    ASSERT_EQ(h1.size(), 2u);
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(page.StyleOf(h1[0]).color, 0xC00000u);
    EXPECT_EQ(page.StyleOf(h1[1]).color, 0x000080u) << "tag and class beat class alone";
    EXPECT_EQ(page.StyleOf(p[0]).font.size, 20);
    EXPECT_TRUE(page.StyleOf(p[0]).font.bold);
    EXPECT_EQ(page.StyleOf(p[1]).font.size, 16) << "the descendant rule needs the div";
    EXPECT_EQ(page.StyleOf(p[1]).color, 0x333333u) << "inherited from body; the print rule is skipped";
    EXPECT_EQ(page.StyleOf(p[2]).display, Page::Style::Display::None);

    FixedMeasurer m;
    const Layout l = page.LayOut(600, m, {});
    EXPECT_EQ(l.background, 0xFFFFF0u);
    EXPECT_EQ(FindText(l, "gone"), nullptr);
    const DrawItem* link = FindText(l, "link");
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->color, 0x0000EEu);
    EXPECT_TRUE(link->font.underline);
    const LinkArea* area = l.LinkAt(link->x + 2, link->y + 2);
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->href, "x.html");
    EXPECT_EQ(l.LinkAt(link->x + 2, link->y - 30), nullptr);
}

TEST(HtmlPage, LaysOutLinesTablesListsAndPictures) {
    FixedMeasurer m;
    const Page page("<p>aaaa bbbb cccc dddd</p>"
                    "<table border=1><tr><td>L</td><td bgcolor=#00ff00>R</td></tr><tr><td>L2<td>R2</table>"
                    "<ol><li>first<li>second</ol><img src=pic.gif><img src=big.gif width=50>");
    ASSERT_EQ(page.Pictures().size(), 2u);
    EXPECT_EQ(page.Pictures()[1].width, 50);
    const Layout l = page.LayOut(16 + 80, m, [](int index) -> std::optional<std::pair<int, int>> {
        if (index == 0) return std::pair{30, 10};
        return std::pair{200, 100};
    });
    const DrawItem *a = FindText(l, "aaaa"), *b = FindText(l, "bbbb"), *c = FindText(l, "cccc");
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(a->y, b->y) << "two words of 32 px and a space fit in 80";
    EXPECT_GT(c->y, a->y) << "the third wraps";
    EXPECT_EQ(c->x, a->x);

    const DrawItem *left = FindText(l, "L"), *right = FindText(l, "R"), *left2 = FindText(l, "L2");
    ASSERT_TRUE(left && right && left2);
    EXPECT_EQ(left->y, right->y);
    EXPECT_GT(right->x, left->x + 30) << "the second column starts halfway";
    EXPECT_GT(left2->y, left->y);
    bool green = false;
    for (const auto& it : l.items)
        if (it.kind == DrawItem::Kind::Fill && it.color == 0x00FF00 && it.h > 0 && it.x <= right->x)
            green = true;
    EXPECT_TRUE(green) << "the cell's own background";

    ASSERT_NE(FindText(l, "1."), nullptr);
    ASSERT_NE(FindText(l, "2."), nullptr);
    EXPECT_GT(FindText(l, "first")->x, FindText(l, "1.")->x);

    std::vector<const DrawItem*> pics;
    for (const auto& it : l.items)
        if (it.kind == DrawItem::Kind::Picture) pics.push_back(&it);
    ASSERT_EQ(pics.size(), 2u);
    EXPECT_EQ(pics[0]->w, 30);
    EXPECT_EQ(pics[0]->h, 10);
    EXPECT_EQ(pics[1]->w, 50);
    EXPECT_EQ(pics[1]->h, 25) << "one given side keeps the picture's proportions";
    EXPECT_GE(l.height, pics[1]->y + 25);
}

TEST(HtmlPage, ColoursAndEntities) {
    EXPECT_EQ(ParseColor("#FfF"), 0xFFFFFFu);
    EXPECT_EQ(ParseColor(" #0a0B0c "), 0x0A0B0Cu);
    EXPECT_EQ(ParseColor("rgb(300, 0, 16)"), 0xFF0010u);
    EXPECT_EQ(ParseColor("Navy"), 0x000080u);
    EXPECT_FALSE(ParseColor("#12345g"));
    EXPECT_FALSE(ParseColor("rgb(1,2)"));
    EXPECT_FALSE(ParseColor("blurple"));
    EXPECT_EQ(DecodeEntities("&unknown; &amp &#0; &#x110000;"), "&unknown; &amp \xEF\xBF\xBD \xEF\xBF\xBD");
    EXPECT_EQ(EscapeHtml("<a href=\"x\">&</a>"), "&lt;a href=&quot;x&quot;&gt;&amp;&lt;/a&gt;");
}

TEST(HtmlPage, FileAddressesAsPaths) {
    EXPECT_EQ(FileUrlPath("file:///C:/Program%20Files/ZUL/Data/defBanner.html"),
              "C:\\Program Files\\ZUL\\Data\\defBanner.html");
    EXPECT_EQ(FileUrlPath("FILE://C:/x"), "C:\\x");
    EXPECT_EQ(FileUrlPath("D:\\a\\b.html"), "D:\\a\\b.html");
    EXPECT_FALSE(FileUrlPath("http://h/C:/x"));
    EXPECT_EQ(PercentDecode("a%2Fb%zz%4"), "a/b%zz%4");
}
