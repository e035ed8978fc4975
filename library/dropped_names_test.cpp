// Names of dropped files: what becomes an element name and what is refused.

#include "library/dropped_names.h"

#include <gtest/gtest.h>

namespace zul::library {
namespace {

TEST(DroppedNames, FileNamesBecomeElementNamesOrAreRefused) {
    struct Case {
        const char* path;
        bool spaceFrom20, underscoreToSpace;
        const char* name; // nullptr: refused
    } cases[] = {
        {"C:\\music\\Song.mp3", false, false, "Song"},
        {"C:\\music\\Live [2001].mp3", false, false, "Live (2001)"},
        {"C:\\music\\my_song%20two.mp3", true, true, "my song two"},
        {"C:\\music\\my_song%20two.mp3", false, false, "my_song%20two"},
        {"C:\\music\\archive.tar.gz", false, false, "archive.tar"},
        {"C:\\music\\.hidden", false, false, ".hidden"},
        {"C:\\music\\ padded .wav", false, false, "padded"},
        {"C:/music/forward.ogg", false, false, "forward"},
        {"C:\\music\\ .mp3", false, false, nullptr},
        {"C:\\music\\bad\x01name.mp3", false, false, nullptr},
        {"C:\\music\\", false, false, nullptr},
        {"", false, false, nullptr},
    };
    for (const auto& c : cases) {
        const auto name = DroppedElementName(c.path, c.spaceFrom20, c.underscoreToSpace);
        if (c.name == nullptr)
            EXPECT_FALSE(name.has_value()) << c.path;
        else
            EXPECT_EQ(name.value_or("<refused>"), c.name) << c.path;
    }
}

TEST(DroppedNames, BrowserCommaTextSplitsAsTheClassLibraryWritesIt) {
    using V = std::vector<std::string>;
    struct Case {
        const char* text;
        V expected;
    } cases[] = {
        {"http://a/x.mp3,http://b/y.mp3", V{"http://a/x.mp3", "http://b/y.mp3"}},
        {"  one , two ", V{"one", "two"}},
        {"\"c:\\my music\\a.mp3\",plain", V{"c:\\my music\\a.mp3", "plain"}},
        {"\"http://h/s Content Type: audio/mpeg\"", V{"http://h/s Content Type: audio/mpeg"}},
        {"\"say \"\"hi\"\", friend\"", V{"say \"hi\", friend"}},
        {"a b", V{"a", "b"}}, // a blank ends an unquoted entry
        {"a,,b", V{"a", "", "b"}},
        {"", V{}},
        {"\"open", V{"open"}}, // a quote that never closes ends with the text
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitCommaText(c.text), c.expected) << c.text;
}

} // namespace
} // namespace zul::library
