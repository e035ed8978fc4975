// The renderer's messages and their framing, and the control's addresses.
#include "platform/webview/web_url.h"
#include "platform/webview/webview_wire.h"

#include <gtest/gtest.h>

#include <string>

using namespace zul::web;
namespace wire = zul::web::wire;

namespace {

std::string PayloadOf(const std::string& frame) {
    wire::FrameSplitter s;
    s.Feed(frame);
    auto p = s.Next();
    return p ? *p : std::string();
}

} // namespace

TEST(WebViewWire, FieldsComeBackInOrder) {
    const std::string frame = wire::Writer(wire::Kind::FetchHead)
                                  .U32(7)
                                  .I32(-302)
                                  .Str("text/html; charset=windows-1251")
                                  .Str(std::string("a\0b", 3))
                                  .U64(0x0102030405060708ull)
                                  .U8(255)
                                  .Frame();
    const std::string payload = PayloadOf(frame);
    wire::Reader r(payload);
    EXPECT_EQ(r.kind(), wire::Kind::FetchHead);
    EXPECT_EQ(r.U32(), 7u);
    EXPECT_EQ(r.I32(), -302);
    EXPECT_EQ(r.Str(), "text/html; charset=windows-1251");
    EXPECT_EQ(r.Str(), std::string("a\0b", 3));
    EXPECT_EQ(r.U64(), 0x0102030405060708ull);
    EXPECT_FALSE(r.done()) << "one field is left";
    EXPECT_EQ(r.U8(), 255);
    EXPECT_TRUE(r.done());
    // Reading past the end fails, and stays failed.
    EXPECT_EQ(r.U32(), 0u);
    EXPECT_FALSE(r.ok());
    EXPECT_FALSE(r.done());
}

TEST(WebViewWire, MalformedFieldsFailTheMessage) {
    struct Case {
        const char* what;
        std::string payload;
    } cases[] = {
        {"no kind", std::string("\x01", 1)},
        {"a short integer", std::string("\x65\x00\x01\x02", 4)},
        // A string that says it is longer than what follows.
        {"a string past the end", std::string("\x65\x00\x05\x00\x00\x00"
                                              "abc",
                                              9)},
        // A string longer than any field may be.
        {"a string past the bound", std::string("\x65\x00\xFF\xFF\xFF\x7F"
                                                "x",
                                                7)},
    };
    for (const auto& c : cases) {
        wire::Reader r(c.payload);
        r.U32();
        r.Str();
        EXPECT_FALSE(r.ok()) << c.what;
    }
}

TEST(WebViewWire, SplitterCutsAnyStreamIntoFrames) {
    const std::string a = wire::Writer(wire::Kind::Title).Str("one").Frame();
    const std::string b = wire::Writer(wire::Kind::FetchData).U32(1).Str(std::string(60000, 'x')).Frame();
    const std::string c = wire::Writer(wire::Kind::Stop).Frame();
    const std::string stream = a + b + c;
    // Byte by byte and in odd slices alike.
    for (std::size_t step : {std::size_t(1), std::size_t(7), std::size_t(4096), stream.size()}) {
        wire::FrameSplitter s;
        std::vector<std::string> got;
        for (std::size_t i = 0; i < stream.size(); i += step) {
            s.Feed(std::string_view(stream).substr(i, step));
            while (auto p = s.Next())
                got.push_back(*p);
        }
        ASSERT_EQ(got.size(), 3u) << "slices of " << step;
        EXPECT_EQ(wire::Reader(got[0]).kind(), wire::Kind::Title);
        wire::Reader rb(got[1]);
        EXPECT_EQ(rb.U32(), 1u);
        EXPECT_EQ(rb.Str().size(), 60000u);
        EXPECT_TRUE(rb.done());
        EXPECT_EQ(wire::Reader(got[2]).kind(), wire::Kind::Stop);
        EXPECT_FALSE(s.Broken());
    }
}

TEST(WebViewWire, OversizedOrEmptyFrameBreaksTheStream) {
    for (std::uint32_t length : {wire::kMaxPayload + 1, 0u, 1u}) {
        wire::FrameSplitter s;
        std::string head(4, '\0');
        for (int i = 0; i < 4; ++i)
            head[static_cast<std::size_t>(i)] = static_cast<char>((length >> (8 * i)) & 0xFF);
        s.Feed(head + "xx");
        EXPECT_FALSE(s.Next().has_value()) << length;
        EXPECT_TRUE(s.Broken()) << length;
        // Nothing after it is read.
        s.Feed(wire::Writer(wire::Kind::Stop).Frame());
        EXPECT_FALSE(s.Next().has_value()) << length;
    }
}

TEST(WebViewUrl, ResolvesLinksAgainstThePage) {
    struct {
        const char* base;
        const char* link;
        const char* want;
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
        {"https://h/a/b", "c", "https://h/a/c"},
        {"file:///C:/prog/Data/defBanner.html", "page.html", "file:///C:/prog/Data/page.html"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ResolveUrl(c.base, c.link), c.want) << c.base << " + " << c.link;
    EXPECT_EQ(UrlScheme("HTTP://x"), "http");
    EXPECT_EQ(UrlScheme("c:\\x"), "");
    EXPECT_EQ(UrlScheme("javascript:alert(1)"), "javascript");
    EXPECT_EQ(WithoutFragment("http://h/p#x#y"), "http://h/p");
}

TEST(WebViewUrl, FileAddressesAsPathsAndOurOwnText) {
    EXPECT_EQ(FileUrlPath("file:///C:/Program%20Files/ZUL/Data/defBanner.html"),
              "C:\\Program Files\\ZUL\\Data\\defBanner.html");
    EXPECT_EQ(FileUrlPath("FILE://C:/x"), "C:\\x");
    EXPECT_EQ(FileUrlPath("D:\\a\\b.html"), "D:\\a\\b.html");
    EXPECT_FALSE(FileUrlPath("http://h/C:/x"));
    EXPECT_EQ(PercentDecode("a%2Fb%zz%4"), "a/b%zz%4");
    EXPECT_EQ(EscapeHtml("<a href=\"x\">&</a>"), "&lt;a href=&quot;x&quot;&gt;&amp;&lt;/a&gt;");
}
