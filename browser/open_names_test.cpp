// The open dialog's answer buffer and filter text.

#include "browser/open_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zul::browser {
namespace {

using namespace std::string_literals;

TEST(OpenNames, TheBufferGivesFullPaths) {
    const struct {
        std::string buffer;
        std::vector<std::string> files;
    } cases[] = {
        {"C:\\Music\\a.mp3\0\0"s, {"C:\\Music\\a.mp3"}},
        {"C:\\Music\0a.mp3\0b c.ogg\0\0"s, {"C:\\Music\\a.mp3", "C:\\Music\\b c.ogg"}},
        {"C:\\\0a.mp3\0b.mp3\0\0"s, {"C:\\a.mp3", "C:\\b.mp3"}},
        {"\0\0"s, {}},
        {""s, {}},
        {"C:\\x.mp3"s, {"C:\\x.mp3"}}, // no terminator at all
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChosenFiles(c.buffer), c.files) << c.buffer.c_str();
}

TEST(OpenNames, TheFilterTurnsBarsIntoNuls) {
    EXPECT_EQ(DialogFilter("All supported types|*.mp3;*.m3u|MPEG|*.mp3"),
              "All supported types\0*.mp3;*.m3u\0MPEG\0*.mp3\0\0"s);
    EXPECT_EQ(DialogFilter(""), "All files\0*.*\0\0"s);
}

} // namespace
} // namespace zul::browser
