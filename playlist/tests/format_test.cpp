#include "playlist/list_format.h"
#include "playlist/net_inf.h"
#include "playlist/profile_file.h"
#include "protocol/element_block.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(AdvPropText, ParsesFieldsAsTheFileHoldsThem) {
    struct Case {
        const char* text;
        TAdvProp want;
    } cases[] = {
        {"5", {5, -1, -1, -1}},
        {"1;2", {1, 2, -1, -1}},
        {";;;7", {-1, -1, -1, 7}},
        {"", {}},
        {"2;-1;-1;95000", {2, -1, -1, 95000}},
        {"a;3;x1;4;9", {-1, 3, -1, 4}}, // not a number gives -1; a fifth field is ignored
        {"12abc", {-1, -1, -1, -1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseAdvProp(c.text), c.want) << c.text;
}

TEST(AdvPropText, FormatsEmptyWhenUnsetAndRoundTrips) {
    EXPECT_EQ(FormatAdvProp(TAdvProp()), "");
    EXPECT_EQ(FormatAdvProp(TAdvProp(0, -1, -1, 1000)), "0;-1;-1;1000");
    const TAdvProp p(3, 16777215, -5, 2147483647);
    EXPECT_EQ(ParseAdvProp(FormatAdvProp(p)), p);
}

std::string Block(std::initializer_list<const char*> texts) {
    std::string b;
    for (const char* t : texts) {
        b += t;
        b.push_back('\0');
    }
    return b;
}

TEST(ElementBlock, AcceptsExactBlocksAndRejectsShortOrLongOnes) {
    struct Case {
        std::string block;
        bool ok;
        const char* why;
    } cases[] = {
        {Block({"C:\\a.mp3", "", "", "", ""}), true, "empty AdvProp"},
        {Block({"C:\\a.mp3", "i.bmp", "p.htm", "i.ico", "1;2;3;4"}), true, "full"},
        {Block({"C:\\a.mp3", "", "", "", "01;2;3;4"}), false, "leading zero is not the writer's form"},
        {Block({"C:\\a.mp3", "", "", "", "1;2;3;4;5"}), false, "fifth field"},
        {Block({"C:\\a.mp3", "", "", ""}), false, "missing AdvProp"},
        {Block({"C:\\a.mp3", "", "", "", ""}) + "x", false, "bytes left over"},
        {std::string("C:\\a.mp3"), false, "no terminator"},
    };
    for (const Case& c : cases) {
        TPListElem e;
        EXPECT_EQ(ParseElementBlock(e, reinterpret_cast<const std::uint8_t*>(c.block.data()),
                                    static_cast<std::int32_t>(c.block.size())),
                  c.ok)
            << c.why;
    }
    // What the server writes for an element reads back as that element.
    TPListElem in;
    in.Path = "C:\\m\\s.mp3";
    in.Icon = "C:\\m\\s.ico";
    in.AdvProp = TAdvProp(1, -1, -1, 2000);
    peer::WireWriter w;
    peer::WriteElementBlock(w, {in.Path, in.Image, in.HTML, in.Icon, FormatAdvProp(in.AdvProp)});
    const auto& b = w.Data();
    TPListElem out;
    ASSERT_TRUE(ParseElementBlock(out, b.data() + 4, static_cast<std::int32_t>(b.size() - 4)));
    EXPECT_EQ(out.Path, in.Path);
    EXPECT_EQ(out.Icon, in.Icon);
    EXPECT_EQ(out.AdvProp, in.AdvProp);
}

TEST(EntryNames, RefusesNamesThatAreNotPlainFileNames) {
    const char* bad[] = {"",     ".",       "..",   "a\\b",     "a/b",        "c:x",        "a*",   "a?",
                         "a\"b", "a<b",     "a>b",  "a|b",      "tab\there",  "end.",       "end ", " lead",
                         "CON",  "nul.txt", "com1", "LPT9.lst", "dirinfo.di", "DirInfo.DI", "_Rock"};
    for (const char* n : bad)
        EXPECT_FALSE(IsValidEntryName(n, "Rock")) << n;
    const char* good[] = {"Rock", "Best of 1999", "0Rock", "console", "_Pop", "a.b", "Côte"};
    for (const char* n : good)
        EXPECT_TRUE(IsValidEntryName(n, "Rock")) << n;
    EXPECT_FALSE(IsValidElementName("a\\b"));
    EXPECT_FALSE(IsValidElementName("[x]"));
    EXPECT_FALSE(IsValidElementName(" x"));
    EXPECT_TRUE(IsValidElementName("Song: live (2001)"));
}

TEST(ProfileText, ReadsLikeTheProfileFunctions) {
    const auto f =
        plist::ProfileFile::Parse("; top comment\n[list]\n 1 = Rock \r\n2=\"quoted\"\r\nnoequals\r\n"
                                  "[Rock]\rPath=C:\\a=b.mp3\r\n[LIST]\r\n9=later duplicate\r\n");
    EXPECT_EQ(f.ReadString("List", "1"), "Rock");
    EXPECT_EQ(f.ReadString("LIST", "2"), "quoted");
    EXPECT_EQ(f.ReadString("rock", "path"), "C:\\a=b.mp3");
    EXPECT_EQ(f.ReadString("List", "9", "none"), "none"); // the first section of a name is the one read
    EXPECT_EQ(f.SectionKeys("List"), (std::vector<std::string>{"1", "2"}));
    EXPECT_FALSE(f.Get("Missing", "1").has_value());
}

TEST(ProfileText, WritesCanonicalBytesThatRoundTrip) {
    plist::ProfileFile f;
    f.EmptySection("List");
    f.WriteString("List", "1", "Song");
    f.WriteString("Song", "Path", "#\\a.mp3");
    f.WriteString("Song", "Description", "Song");
    const std::string want = "[List]\r\n1=Song\r\n\r\n[Song]\r\nPath=#\\a.mp3\r\nDescription=Song\r\n";
    EXPECT_EQ(f.Serialize(), want);
    EXPECT_EQ(plist::ProfileFile::Parse(want).Serialize(), want);

    f.DeleteKey("list", "1");
    f.EraseSection("SONG");
    EXPECT_EQ(f.Serialize(), "[List]\r\n");
    f.ReplaceSection("List", {{"1", "a"}, {"2", "b"}});
    f.WriteString("List", "1", "z");
    EXPECT_EQ(f.Serialize(), "[List]\r\n1=z\r\n2=b\r\n");
}

} // namespace
