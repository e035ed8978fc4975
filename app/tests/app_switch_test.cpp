#include "app/app_switch.h"

#include <gtest/gtest.h>

namespace {

struct SwitchCase {
    const char* input;
    int kind;
    const char* rest;
};

TEST(ParseAppSwitch, Table) {
    const SwitchCase cases[] = {
        // No switch: text unchanged, the player.
        {"", 0, ""},
        {"C:\\music\\song.mp3", 0, "C:\\music\\song.mp3"},
        {"/browser lower case is no switch", 0, "/browser lower case is no switch"},
        // Text after the switch is kept, what stood before it is dropped.
        {"/BROWSER http://example.test/a", 2, " http://example.test/a"},
        {"\"C:\\a b\\x.mp3\" /PLAYER /ADD", 0, " /ADD"},
        {"/DOWNLOADER", 1, ""},
        {"/*PREVIEW /*URL:http://h/x", 3, " /*URL:http://h/x"},
        // Switch order decides, not the position in the text.
        {"/BROWSER x /*PREVIEW y", 3, " y"},
        {"/PLAYER a /DOWNLOADER b", 1, " b"},
        {"/PLAYER a /BROWSER b /DOWNLOADER c", 2, " b /DOWNLOADER c"},
        // Only the first occurrence of the deciding switch counts.
        {"/BROWSER a /BROWSER b", 2, " a /BROWSER b"},
    };
    for (const SwitchCase& c : cases) {
        std::string text = c.input;
        EXPECT_EQ(ParseAppSwitch(text), c.kind) << c.input;
        EXPECT_EQ(text, c.rest) << c.input;
    }
}

} // namespace
