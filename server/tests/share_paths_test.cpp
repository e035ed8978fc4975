#include "server/share_paths.h"

#include <gtest/gtest.h>

using namespace sharepath;

TEST(SharePaths, RelativePathsAreCanonicalOrRefused) {
    struct Case {
        const char* in;
        std::optional<std::string> out;
    } cases[] = {
        {"Rock\\Live.lst", "Rock\\Live.lst"},
        {"Rock/./Live.lst\\", "Rock\\Live.lst"},
        {"a\\\\b", "a\\b"},
        {".Sharings", ".Sharings"},
        {"Rock\\..\\..\\Windows", std::nullopt},
        {"..", std::nullopt},
        {"\\Windows", std::nullopt},
        {"\\\\server\\share", std::nullopt},
        {"C:\\Windows", std::nullopt},
        {"C:Windows", std::nullopt},
        {"Rock\\a.mp3:stream", std::nullopt},
        {"Rock\\CON", std::nullopt},
        {"Rock\\nul.txt", std::nullopt},
        {"com1", std::nullopt},
        {"Rock\\lpt9.lst", std::nullopt},
        {"Rock\\console", "Rock\\console"},
        {"Rock\\a.", std::nullopt},
        {"Rock\\a ", std::nullopt},
        {"Rock\\*.mp3", std::nullopt},
        {"Rock\\a\tb", std::nullopt},
        {"", std::nullopt},
        {".", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CanonicalRelative(c.in), c.out) << c.in;
    EXPECT_FALSE(CanonicalRelative(std::string(4096, 'a')));
}

TEST(SharePaths, FullPathsKeepTheirDriveAndRefuseOtherNamespaces) {
    struct Case {
        const char* in;
        std::optional<std::string> out;
    } cases[] = {
        {"c:\\Music\\A.mp3", "C:\\Music\\A.mp3"},
        {"C:/Music//a.mp3", "C:\\Music\\a.mp3"},
        {"C:\\ZUL\\Lists\\..\\Options.ini", std::nullopt},
        {"\\\\?\\C:\\x", std::nullopt},
        {"\\\\.\\PhysicalDrive0", std::nullopt},
        {"\\\\host\\share\\a.mp3", std::nullopt},
        {"Music\\a.mp3", std::nullopt},
        {"C:Music", std::nullopt},
        {"C:\\Music\\a.mp3::$DATA", std::nullopt},
        {"C:\\aux", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CanonicalFull(c.in), c.out) << c.in;
}

TEST(SharePaths, ShareMembershipIgnoresCaseAndNeedsAComponentBoundary) {
    const std::vector<std::string> shares = {"Rock", "Rock\\Live", "Jazz.lst"};
    EXPECT_EQ(ShareHolding("rock\\a.lst", shares), "Rock");
    EXPECT_EQ(ShareHolding("Rock\\Live\\x", shares), "Rock\\Live");
    EXPECT_EQ(ShareHolding("Rock", shares), "Rock");
    EXPECT_EQ(ShareHolding("Rockabilly", shares), std::nullopt);
    EXPECT_EQ(ShareHolding("Jazz.lst\\Side A", shares), "Jazz.lst");
    EXPECT_EQ(ShareHolding("Pop", shares), std::nullopt);
}

TEST(SharePaths, ConstantTimeEqualIsPlainEquality) {
    EXPECT_TRUE(ConstantTimeEqual("secret", "secret"));
    EXPECT_FALSE(ConstantTimeEqual("secret", "Secret"));
    EXPECT_FALSE(ConstantTimeEqual("secret", "secret2"));
    EXPECT_FALSE(ConstantTimeEqual("", "x"));
    EXPECT_TRUE(ConstantTimeEqual("", ""));
}
