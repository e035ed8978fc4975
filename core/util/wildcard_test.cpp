#include "core/util/wildcard.h"

#include <gtest/gtest.h>

namespace {

TEST(Wildcard, Patterns) {
    struct Case {
        const char* text;
        const char* pattern;
        bool match;
    } cases[] = {
        {"abc", "a*c", true},     {"ac", "a*c", true},    {"abd", "a*c", false},   {"", "*", false},
        {"x", "", true},          {"ab", "a?c", false},   {"abcde", "a*d?", true}, {"abc", "a?", false},
        {"aXbXc", "a*b*c", true}, {"abcbc", "*bc", true}, {"abcb", "*bc", false},  {"ab", "ab**", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(zul::WildcardMatch(c.text, c.pattern), c.match) << c.text << " ~ " << c.pattern;
}

TEST(Wildcard, NameMasks) {
    struct Case {
        const char* name;
        bool listed;
    } cases[] = {{"C:\\M\\one.MP3", true},   {"two.ra", true},        {"x.rm", true},
                 {"three.wav", false},       {"four.mp3.txt", false}, {".mp3", false},
                 {"http://h/a/b.mp3", true}, {"noext", false},        {"C:\\M.mp3\\file", false},
                 {"  padded.mp3  ", true}};
    for (const auto& c : cases)
        EXPECT_EQ(zul::MatchNameMasks(c.name, "*.mp3; *.RA;*.rm"), c.listed) << c.name;
    EXPECT_TRUE(zul::MatchNameMasks("anything", ""));
    EXPECT_TRUE(zul::MatchNameMasks("README", "*.mp3;readme"));
    EXPECT_TRUE(zul::MatchNameMasks("README.txt", "readme"));
    EXPECT_FALSE(zul::MatchNameMasks("notes.txt", "readme"));
}

} // namespace
