#include "browser/internet_rules.h"

#include <gtest/gtest.h>

using namespace zul::browser;

TEST(InternetRules, ListingLinesUnderAMask) {
    const std::string mask = "Music (*.mp3)|*.mp3";
    const struct {
        const char* line;
        bool shown;
        const char* name;
        int kind;
    } cases[] = {
        {"d*sub*0*date*link*perm*own*grp", true, "sub/", 1},
        {"*a.mp3*4000*date*link*perm*own*grp", true, "a.mp3", 0},
        {"*A.MP3*4000", true, "A.MP3", 0}, // the mask's letter case does not count
        {"*readme.txt*10", false, "", 0},
        {"*a.mp3*x10", false, "", 0},            // not a size
        {"D*..*0", false, "", 0},                // the folder above is no entry
        {"*two\r\nDELE x.mp3*10", false, "", 0}, // a line end would end a later command
        {"d*../../etc*0", false, "", 0},         // a listing name is one segment
        {"**10", false, "", 0},
    };
    for (const auto& c : cases) {
        zul::net::IFILEDATA e;
        EXPECT_EQ(ListingEntry(c.line, mask, e), c.shown) << c.line;
        if (!c.shown) continue;
        EXPECT_EQ(e.Name, c.name) << c.line;
        EXPECT_EQ(e.Kind, c.kind) << c.line;
    }
    zul::net::IFILEDATA e;
    EXPECT_TRUE(ListingEntry("*readme.txt*10", "", e)) << "no mask: every file";
    EXPECT_FALSE(ListingEntry("*" + std::string(kMaxEntryName + 1, 'n') + ".mp3*10", "", e));
    EXPECT_TRUE(ListingEntry("*" + std::string(kMaxEntryName - 4, 'n') + ".mp3*10", "", e));
}

TEST(InternetRules, ProbedLinks) {
    const std::string mask = "Streams|*.audio-mpeg;*.audio-x-scpls";
    EXPECT_TRUE(ShowProbedEntry(false, "audio/mpeg", mask)) << "tested as a.audio-mpeg";
    EXPECT_TRUE(ShowProbedEntry(true, "text/html", mask)) << "a page whatever the mask";
    EXPECT_FALSE(ShowProbedEntry(false, "text/plain", mask));
    EXPECT_FALSE(ShowProbedEntry(false, "", mask)) << "no content type: not shown";
    EXPECT_FALSE(ShowProbedEntry(false, "", "")) << "not even without a mask";
    EXPECT_TRUE(ShowProbedEntry(false, "text/plain", ""));
}

TEST(InternetRules, FilterTexts) {
    const auto two = FilterItems("MP3 files|*.mp3|  All files|*.*");
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0].name, "MP3 files");
    EXPECT_EQ(two[0].mask, "*.mp3");
    EXPECT_EQ(two[1].name, "All files") << "leading blanks go";
    EXPECT_EQ(two[1].mask, "*.*");
    EXPECT_TRUE(FilterItems("no bars at all").empty());
    EXPECT_EQ(FilterItems("A|*.a|B").size(), 1u) << "a trailing name without a mask is dropped";
    const auto last = FilterItems("A|*.a|B|");
    ASSERT_EQ(last.size(), 2u);
    EXPECT_EQ(last[1].mask, "");
}

TEST(InternetRules, AddressBox) {
    const struct {
        const char* url;
        const char* text;
        int protocol;
    } shown[] = {
        {"http://h/a/", "h/a/", kBarHttp},   {"HTTP://h/a/", "h/a/", kBarHttp},
        {"ftp://h/pub/", "h/pub/", kBarFtp}, {"h/x", "h/x", -1},
        {"mms://h/x", "mms://h/x", -1},      {"https://h/a/", "https://h/a/", kBarHttp},
    };
    for (const auto& c : shown) {
        EXPECT_EQ(ComboTextOf(c.url).text, c.text) << c.url;
        EXPECT_EQ(ComboTextOf(c.url).protocol, c.protocol) << c.url;
    }

    std::vector<std::string> history;
    UpdateAddressHistory(history, "h/typed", kBarHttp, "h/typed");
    EXPECT_EQ(history, std::vector<std::string>{"http://h/typed"});
    for (int i = 0; i < 10; ++i)
        UpdateAddressHistory(history, "http://h/" + std::to_string(i), kBarHttp, "");
    ASSERT_EQ(history.size(), 10u) << "the eleventh pushes the oldest out";
    EXPECT_EQ(history.front(), "http://h/9");
    EXPECT_EQ(history.back(), "http://h/0");
    UpdateAddressHistory(history, "http://h/3", kBarHttp, "");
    EXPECT_EQ(history.size(), 10u);
    EXPECT_EQ(history.front(), "http://h/3") << "a repeated address moves to the top";
    EXPECT_EQ(std::count(history.begin(), history.end(), "http://h/3"), 1);
    UpdateAddressHistory(history, "https://h/s", kBarHttp, "https://h/s");
    EXPECT_EQ(history.front(), "https://h/s");
}

TEST(InternetRules, Exploring) {
    const struct {
        const char* url;
        int protocol;
        bool folder;
        const char* client;
        const char* shown;
    } cases[] = {
        {"http://h/page.html", kBarFtp, false, "http://h/page.html", "h/page.html"},
        {"ftp://h/pub", kBarHttp, true, "ftp://h/pub/", "h/pub/"},
        {"ftp://h/pub/", kBarHttp, true, "ftp://h/pub/", "h/pub/"},
        {"h/typed", kBarHttp, false, "http://h/typed", "h/typed"},
        {"h/pub", kBarFtp, true, "ftp://h/pub/", "h/pub/"},
        {"https://h/page.html", kBarFtp, false, "https://h/page.html", "https://h/page.html"},
    };
    for (const auto& c : cases) {
        const Exploration e = ExploreTarget(c.url, c.protocol);
        EXPECT_EQ(e.folder, c.folder) << c.url;
        EXPECT_EQ(e.url, c.client) << c.url;
        EXPECT_EQ(e.shown, c.shown) << c.url;
    }
    // Folder requests of the list while a page two folders deep is shown.
    EXPECT_EQ(ChangeDirTarget("sub/", kBarHttp, "h/a/b/page.html"), "http://h/a/b/sub/");
    EXPECT_EQ(ChangeDirTarget("/top/", kBarHttp, "h/a/b/page.html"), "http://h/top/");
    EXPECT_EQ(ChangeDirTarget("inner/", kBarFtp, "h/pub/"), "ftp://h/pub/inner/");
    EXPECT_EQ(ChangeDirTarget("ftp://o/x/", kBarHttp, "h/a/"), "ftp://o/x/");
    EXPECT_EQ(ChangeDirTarget("sub/", kBarHttp, "https://h/a/b/page.html"), "https://h/a/b/sub/");
    EXPECT_EQ(ChangeDirTarget("/top/", kBarHttp, "https://h:8443/a/"), "https://h:8443/top/");
}
