#include "uninstall/uninstall_rules.h"

#include <gtest/gtest.h>

namespace {

using namespace uninstall;

TEST(UninstallRules, CommandLineModes) {
    EXPECT_EQ(ModeOf(""), Mode::Interactive);
    EXPECT_EQ(ModeOf("/SILENT"), Mode::Silent);
    EXPECT_EQ(ModeOf("/X /SILENT"), Mode::Silent);
    EXPECT_EQ(ModeOf("/silent"), Mode::SecondStage);
    EXPECT_EQ(ModeOf("C:\\Program Files\\ZUL\\"), Mode::SecondStage);
}

TEST(UninstallRules, TheProgramOfACommandIsBetweenItsFirstTwoQuotes) {
    EXPECT_EQ(CommandProgram("\"C:\\ZUL\\ZULLauncher.exe\" /ADD\"%1\""), "C:\\ZUL\\ZULLauncher.exe");
    EXPECT_EQ(CommandProgram("C:\\ZUL\\ZULLauncher.exe %1"), kNoProgram);
    EXPECT_EQ(CommandProgram("\"unterminated"), kNoProgram);
}

TEST(UninstallRules, OnlyPlainPathsBelowTheFolder) {
    const std::string f = "C:\\ZUL\\";
    struct Case {
        const char* relative;
        const char* want; // nullptr: refused
    } cases[] = {
        {"Data\\errors.ini", "C:\\ZUL\\Data\\errors.ini"},
        {"Pictures/Default/a.bmp", "C:\\ZUL\\Pictures\\Default\\a.bmp"},
        {".\\Data\\\\x", "C:\\ZUL\\Data\\x"},
        {"..\\Windows", nullptr},
        {"Data\\..\\..\\boot.ini", nullptr},
        {"Data\\... \\x", nullptr},
        {"C:\\Windows", nullptr},
        {"\\Windows", nullptr},
        {"\\\\server\\share", nullptr},
        {"file.txt:stream", nullptr},
        {"*.*", nullptr},
        {"", nullptr},
        {".", nullptr},
        {"??", nullptr}, // the ini reader's text for a missing key
    };
    for (const Case& c : cases) {
        auto got = PathBelow(f, c.relative);
        if (c.want)
            EXPECT_EQ(got, std::optional<std::string>(c.want)) << c.relative;
        else
            EXPECT_FALSE(got) << c.relative << " -> " << got.value_or("");
    }
    EXPECT_FALSE(PathBelow("C:\\ZUL", "Data"));
}

TEST(UninstallRules, WithinComparesWholeComponentsWithoutCase) {
    EXPECT_TRUE(IsWithin("C:\\ZUL\\LISTS", "c:\\zul\\Lists"));
    EXPECT_TRUE(IsWithin("C:\\ZUL\\Lists\\a.lst", "C:\\ZUL\\Lists"));
    EXPECT_FALSE(IsWithin("C:\\ZUL\\Listsx", "C:\\ZUL\\Lists"));
    EXPECT_FALSE(IsWithin("C:\\ZUL\\Data", "C:\\ZUL\\Lists"));
}

} // namespace
