#include "core/util/ini_image.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

const char* kFile = "; written by hand\r\n"
                    "[Program]\r\n"
                    "Version=1.8\r\n"
                    "  Data Files Directory  =  C:\\Data  \r\n"
                    "a line without an equals sign\r\n"
                    "\r\n"
                    "; about the next one\r\n"
                    "[ Server ]\r\n"
                    "Port=2332\r\n"
                    "port=9999\r\n"
                    "\r\n"
                    "[program]\r\n"
                    "Version=ignored\r\n";

TEST(IniImage, ReadsLikeTheProfileFunctions) {
    IniImage ini(kFile);
    struct Case {
        const char *section, *key, *want;
    } cases[] = {
        {"Program", "Version", "1.8"},
        {"PROGRAM", "version", "1.8"},                   // case-insensitive; the first section wins
        {"Program", "Data Files Directory", "C:\\Data"}, // blanks around names and values dropped
        {" program ", " DATA FILES DIRECTORY", "C:\\Data"},
        {"Server", "Port", "2332"},                          // first of two equal keys
        {"Program", "a line without an equals sign", "def"}, // not a key
        {"Program", "Missing", "def"},
        {"Nowhere", "Version", "def"},
        {"written by hand", "x", "def"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ini.ReadString(c.section, c.key, "def"), c.want) << c.section << "/" << c.key;

    EXPECT_EQ(ini.ReadSectionNames(), (Strings{"Program", "Server"}));
    EXPECT_EQ(ini.ReadSection("server"), (Strings{"Port"}));
    EXPECT_EQ(ini.ReadSectionValues("program"), (Strings{"Version=1.8", "Data Files Directory=C:\\Data"}));
    EXPECT_TRUE(ini.SectionExists("SERVER"));
    EXPECT_FALSE(ini.SectionExists("written by hand"));
    EXPECT_TRUE(ini.ValueExists("server", "PORT"));
    EXPECT_FALSE(ini.ValueExists("server", "Host"));
}

TEST(IniImage, UnchangedTextRoundTripsByteForByte) {
    IniImage ini(kFile);
    EXPECT_EQ(ini.GetText(), kFile);
    // LF-only files come back with CR LF and nothing else changed.
    IniImage lf("[A]\nx=1\n\n;c\n");
    EXPECT_EQ(lf.GetText(), "[A]\r\nx=1\r\n\r\n;c\r\n");
    // A byte-order mark is kept and does not hide the first section.
    IniImage bom("\xEF\xBB\xBF[A]\r\nx=1\r\n");
    EXPECT_EQ(bom.ReadString("A", "x", ""), "1");
    EXPECT_EQ(bom.GetText(), "\xEF\xBB\xBF[A]\r\nx=1\r\n");
}

TEST(IniImage, WritesKeepOrderCommentsAndUnknownLines) {
    IniImage ini(kFile);
    ASSERT_TRUE(ini.WriteString("PROGRAM", "version", "2.0")); // keeps the file's spelling
    ASSERT_TRUE(ini.WriteString("Program", "New Key", "v"));   // after the section's last non-blank line
    ASSERT_TRUE(ini.WriteInteger("Cache", "Size", -5));        // new section at the end
    ini.DeleteKey("server", "PORT");                           // the second Port now answers
    EXPECT_EQ(ini.GetText(), "; written by hand\r\n"
                             "[Program]\r\n"
                             "Version=2.0\r\n"
                             "  Data Files Directory  =  C:\\Data  \r\n"
                             "a line without an equals sign\r\n"
                             "New Key=v\r\n"
                             "\r\n"
                             "; about the next one\r\n"
                             "[ Server ]\r\n"
                             "port=9999\r\n"
                             "\r\n"
                             "[program]\r\n"
                             "Version=ignored\r\n"
                             "\r\n"
                             "[Cache]\r\n"
                             "Size=-5\r\n");
    EXPECT_EQ(ini.ReadString("Server", "Port", ""), "9999");
    EXPECT_EQ(ini.ReadInteger("cache", "size", 0), -5);

    ini.EraseSection("PROGRAM"); // both sections of that name go
    EXPECT_FALSE(ini.SectionExists("Program"));
    EXPECT_EQ(ini.GetText(), "; written by hand\r\n"
                             "; about the next one\r\n"
                             "[ Server ]\r\n"
                             "port=9999\r\n"
                             "\r\n"
                             "[Cache]\r\n"
                             "Size=-5\r\n");
    // Writing to an erased section makes it anew at the end.
    ASSERT_TRUE(ini.WriteString("Program", "Version", "3"));
    EXPECT_EQ(ini.ReadSectionNames(), (Strings{"Server", "Cache", "Program"}));
}

TEST(IniImage, WrittenTextsCannotMakeNewLinesOrKeys) {
    IniImage ini;
    ASSERT_TRUE(ini.WriteString("List", "Name", "evil\r\n[Options]\r\nAdmin=Yes"));
    EXPECT_FALSE(ini.WriteString("List", "a=b", "1"));
    EXPECT_FALSE(ini.WriteString("List", "  ", "1"));
    EXPECT_FALSE(ini.WriteString("List", ";x", "1"));
    EXPECT_FALSE(ini.WriteString("List", "[x", "1"));
    EXPECT_FALSE(ini.WriteString("Li]st", "k", "1"));
    IniImage back(ini.GetText());
    EXPECT_EQ(back.ReadSectionNames(), (Strings{"List"}));
    EXPECT_EQ(back.ReadSection("List"), (Strings{"Name"}));
    EXPECT_EQ(back.ReadString("List", "Name", ""), "evil  [Options]  Admin=Yes");
}

TEST(IniImage, IntegersAndBooleans) {
    IniImage ini("[N]\na=42\nb= -7 \nc=0x1F\nd=$FFFFFFFF\ne=12abc\nf=\ng=99999999999\nh=2.5\ni=Yes\nj=0\n");
    struct Case {
        const char* key;
        std::int32_t want;
    } cases[] = {{"a", 42}, {"b", -7}, {"c", 31}, {"d", -1},      {"e", 77},
                 {"f", 77}, {"g", 77}, {"h", 77}, {"missing", 77}};
    for (const auto& c : cases)
        EXPECT_EQ(ini.ReadInteger("N", c.key, 77), c.want) << c.key;
    EXPECT_TRUE(ini.ReadBool("N", "a", false));
    EXPECT_FALSE(ini.ReadBool("N", "j", true));
    EXPECT_TRUE(ini.ReadBool("N", "i", true)) << "not a number: the default";
    EXPECT_FALSE(ini.ReadBool("N", "i", false));
    ASSERT_TRUE(ini.WriteBool("N", "k", true));
    EXPECT_EQ(ini.ReadString("N", "k", ""), "1");
}

std::string TempPath(const char* name) {
    const char* dir = std::getenv("TEMP");
    if (!dir) dir = std::getenv("TMPDIR");
    std::string base = dir ? dir : "/tmp";
#ifdef _WIN32
    return base + "\\" + name;
#else
    return base + "/" + name;
#endif
}

TEST(IniImage, FilesLoadTransactionally) {
    std::string path = TempPath("zul_ini_image_test.ini");
    std::remove(path.c_str());
    {
        TMemIniFile f(path); // missing: an empty image
        EXPECT_TRUE(f.ReadSectionNames().empty());
        ASSERT_TRUE(f.WriteString("Program", "Key", "value"));
        ASSERT_TRUE(f.UpdateFile());
    }
    TMemIniFile g(path);
    EXPECT_EQ(g.ReadString("Program", "Key", ""), "value");
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << "[Program]\r\nKey=changed\r\n";
    }
    ASSERT_TRUE(g.Reload());
    EXPECT_EQ(g.ReadString("Program", "Key", ""), "changed");
    std::remove(path.c_str());
    EXPECT_FALSE(g.Reload()) << "a file that went away";
    EXPECT_EQ(g.ReadString("Program", "Key", ""), "changed") << "the previous image stays";
    g.Rename(path + ".missing", true);
    EXPECT_TRUE(g.ReadSectionNames().empty());
    EXPECT_FALSE(g.SaveToFile(TempPath("no_such_folder_zul/x/y.ini")));
}

} // namespace
