#include "download/download_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace zul::download;
using Lines = std::vector<std::string>;

TEST(DownloadLines, SessionNumbers) {
    struct Case {
        Lines keys;
        const char* next;
    };
    const Case cases[] = {
        {{}, "1"},
        {{"1"}, "2"},
        {{"1", "2", "5"}, "6"},
        // Edited out of order: the last key plus one would be session 5 again.
        {{"5", "4"}, "6"},
        {{"3", "1"}, "2"},
        {{"2", "x"}, "3"},
        {{"x"}, "1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NextSessionNumber(c.keys), c.next) << ::testing::PrintToString(c.keys);
}

TEST(DownloadLines, ItemLinesJoinAndSplitAtEveryDollar) {
    const ItemFields full{"C:\\Data\\a.mp3", ".\\Network\\Alice\\C:\\M\\a.mp3", "C:\\P\\Lists\\Best", "Intro",
                          "Path"};
    const std::string line = JoinItemLine(full);
    EXPECT_EQ(line, "C:\\Data\\a.mp3$.\\Network\\Alice\\C:\\M\\a.mp3$C:\\P\\Lists\\Best$Intro$Path");
    EXPECT_EQ(SplitItemLine(line), full);

    const ItemFields plain{"C:\\d\\f.bin", "http://h/f.bin", "", "", ""};
    EXPECT_EQ(JoinItemLine(plain), "C:\\d\\f.bin$http://h/f.bin$$$");
    EXPECT_EQ(SplitItemLine("C:\\d\\f.bin$http://h/f.bin$$$"), plain);
    EXPECT_EQ(SplitItemLine("C:\\d\\f.bin$http://h/f.bin"), plain) << "missing fields are empty";
    EXPECT_EQ(SplitItemLine("a$b$c$d$e$f$g").property, "e") << "a sixth field is ignored";
}

TEST(DownloadLines, FieldsThatCannotStandInALine) {
    for (const char* ok : {"", "C:\\a b\\c.mp3", "http://h:80/x?y"})
        EXPECT_TRUE(IsStorableField(ok)) << ok;
    for (const char* bad : {"a$b", "a=b", "a\r\nb", " lead", "trail "})
        EXPECT_FALSE(IsStorableField(bad)) << bad;
}

TEST(DownloadLines, SectionBufferRoundTrip) {
    const std::string buffer("a$b$$$=0\0c$d$$$=0\0\0", 19);
    const Lines lines = ParseSection(buffer.data(), buffer.size());
    ASSERT_EQ(lines, (Lines{"a$b$$$=0", "c$d$$$=0"}));
    EXPECT_EQ(BuildSection(lines), buffer);
    EXPECT_EQ(LineKey(lines[1]), "c$d$$$");
    EXPECT_TRUE(ParseSection("\0\0", 2).empty());
    // A buffer cut without its final NUL keeps the last text whole as far as it goes.
    EXPECT_EQ(ParseSection("x=0\0y=0", 7), (Lines{"x=0", "y=0"}));
}

TEST(DownloadLines, RemovingAndMovingLines) {
    const Lines five{"1", "2", "3", "4", "5"};
    struct Case {
        const char* what;
        bool move;
        std::size_t from, to;
        bool changed;
        Lines after;
    };
    const Case cases[] = {
        {"remove the third of five", false, 2, 0, true, {"1", "2", "4", "5"}},
        {"remove past the last line", false, 5, 0, false, five},
        {"move 3 to the top", true, 3, 0, true, {"4", "1", "2", "3", "5"}},
        {"move up by one", true, 2, 1, true, {"1", "3", "2", "4", "5"}},
        {"move down to the end", true, 1, 5, true, {"1", "3", "4", "5", "2"}},
        {"move down before line 4", true, 0, 4, true, {"2", "3", "4", "1", "5"}},
        {"move onto itself", true, 2, 2, false, five},
        {"from past the end", true, 5, 0, false, five},
        {"to past the end", true, 0, 6, false, five},
    };
    for (const Case& c : cases) {
        Lines l = five;
        EXPECT_EQ(c.move ? MoveLine(l, c.from, c.to) : RemoveLineAt(l, c.from), c.changed) << c.what;
        EXPECT_EQ(l, c.after) << c.what;
    }
}

} // namespace
