// The network pages' stored forms: the one-line comment, the preferred
// categories a selection checks, the connection type and timeout shown,
// and when the proxy login applies.
#include "options/network_values.h"

#include <gtest/gtest.h>

using namespace zul::options;

namespace {

TEST(NetworkValues, CommentKeepsItsLineBreaksOnOneLine) {
    struct Case {
        const char* shown;
        const char* stored;
    } cases[] = {
        {"a\r\nb", "a\\r\\nb"},
        {"a\r\n\r\nb\r\n", "a\\r\\n\\r\\nb\\r\\n"},
        {"no breaks", "no breaks"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(CommentToOption(c.shown), c.stored);
        EXPECT_EQ(CommentFromOption(c.stored), c.shown);
    }
    // A lone CR or LF is no line pair and stays; a half sequence stays too.
    EXPECT_EQ(CommentToOption("a\rb\nc"), "a\rb\nc");
    EXPECT_EQ(CommentFromOption("a\\rb\\n"), "a\\rb\\n");
}

TEST(NetworkValues, ShownConnectionTypeAndTimeout) {
    struct Case {
        const char* stored;
        int radio;
    } types[] = {{"0", 0}, {"1", 1}, {"2", 2}, {"", 0}, {"3", -1}, {"LAN", -1}, {"-1", -1}};
    for (const Case& c : types)
        EXPECT_EQ(ConnectionTypeRadio(c.stored), c.radio) << c.stored;
    for (const char* none : {"0", "", "abc"})
        EXPECT_EQ(ShownConnectionTimeout(none), "30") << none;
    EXPECT_EQ(ShownConnectionTimeout("45"), "45");
}

TEST(NetworkValues, SelectionChecksItemsIgnoringCase) {
    const std::vector<std::string> items{"Rock", "Jazz", "Pop"};
    EXPECT_EQ(CheckedItems(items, {"jazz", "ROCK", "Blues"}), (std::vector<bool>{true, true, false}));
    EXPECT_EQ(CheckedItems(items, {}), (std::vector<bool>{false, false, false}));
}

TEST(NetworkValues, ProxyLoginAppliesToTheFtpTypesThatLogIn) {
    for (int type = -1; type < 5; ++type) {
        SCOPED_TRACE(type);
        const bool logsIn = type == 1 || type == 3;
        EXPECT_EQ(ProxyLoginApplies(true, type), logsIn);
        EXPECT_FALSE(ProxyLoginApplies(false, type));
    }
    EXPECT_STREQ(kFtpProxyTypes[1], "USER host:port!login");
    EXPECT_STREQ(kFtpProxyTypes[3], "USER Login");
}

} // namespace
