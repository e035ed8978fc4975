#include "browser/browser_clipboard.h"

#include "core/util/comma_text.h"

#include <gtest/gtest.h>

using namespace zul::browser;

TEST(BrowserClipboard, LinkListTexts) {
    const auto two =
        LinkClipboardTexts({{"http://h/a.mp3", "audio/mpeg"}, {"http://h/b.mp3", ""}}, "http://h/");
    EXPECT_EQ(two.list, "\"http://h/a.mp3 Content Type: audio/mpeg\",http://h/b.mp3");
    EXPECT_EQ(two.plain, "http://h/a.mp3\r\nhttp://h/b.mp3\r\n");

    const auto none = LinkClipboardTexts({}, "http://h/dir/");
    EXPECT_EQ(none.list, "\"http://h/dir/ Content Type: \"");
    EXPECT_EQ(none.plain, "http://h/dir/") << "the listing's address stands alone";
    const auto back = zul::ReadCommaText(none.list);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(SplitBrowserEntry(back[0]).address, "http://h/dir/");
    EXPECT_EQ(SplitBrowserEntry(back[0]).contentType, "");
}

TEST(BrowserClipboard, EntriesComeBackUnchangedThroughTheCommaText) {
    const std::vector<ChosenLink> chosen = {
        {"http://h/a,b.mp3", ""},
        {"http://h/say \"hi\".mp3", "audio/mpeg"},
        {"http://h/plain.mp3", "audio/x-pn-realaudio"},
        {"http://h/tab\there.mp3", ""},
    };
    const auto texts = LinkClipboardTexts(chosen, "http://h/");
    EXPECT_NE(texts.list.find("\"http://h/a,b.mp3\""), std::string::npos) << texts.list;
    EXPECT_NE(texts.list.find("say \"\"hi\"\""), std::string::npos) << "inner quotes doubled: " << texts.list;
    const auto back = zul::ReadCommaText(texts.list);
    ASSERT_EQ(back.size(), chosen.size()) << texts.list;
    for (std::size_t i = 0; i < chosen.size(); ++i) {
        const auto e = SplitBrowserEntry(back[i]);
        EXPECT_EQ(e.address, chosen[i].address) << i;
        EXPECT_EQ(e.contentType, chosen[i].contentType) << i;
    }
}

TEST(BrowserClipboard, PathTextsAndSplitting) {
    const auto two = PathClipboardTexts({"C:\\Music\\a.mp3", "C:\\My Music\\b.mp3"}, "C:\\Music");
    EXPECT_EQ(two.list, "C:\\Music\\a.mp3,\"C:\\My Music\\b.mp3\"");
    EXPECT_EQ(two.plain, "C:\\Music\\a.mp3\r\nC:\\My Music\\b.mp3\r\n");
    const auto none = PathClipboardTexts({}, "C:\\My Music");
    EXPECT_EQ(none.list, "\"C:\\My Music\"");
    EXPECT_EQ(none.plain, "C:\\My Music");

    const struct {
        const char* entry;
        const char* address;
        const char* type;
    } cases[] = {
        {"C:\\a.mp3", "C:\\a.mp3", ""},
        {"http://h/x Content Type: audio/mpeg", "http://h/x", "audio/mpeg"},
        {"http://h/x Content Type: ", "http://h/x", ""},
        // The first marker splits; the type runs to the end.
        {"http://h/x Content Type: a Content Type: b", "http://h/x", "a Content Type: b"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SplitBrowserEntry(c.entry).address, c.address) << c.entry;
        EXPECT_EQ(SplitBrowserEntry(c.entry).contentType, c.type) << c.entry;
    }
}
