#include <gtest/gtest.h>

#include "core/file_association.h"

TEST(FileAssociationTexts, ContentTypeOfMediaExtensions) {
    const struct {
        const char* extension;
        const char* type;
    } cases[] = {{"mp3", "application/octet-stream"},
                 {"MP3", "application/octet-stream"},
                 {"Mp2", "application/octet-stream"},
                 {"ra", "audio/x-pn-realaudio"},
                 {"RAM", "audio/x-pn-realaudio"},
                 {"wav", "audio/wav"},
                 {"ogg", ""},
                 {"mp", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(MediaContentType(c.extension), c.type) << c.extension;
}

TEST(FileAssociationTexts, CommandLinesAndTheirFieldsReadBack) {
    EXPECT_EQ(AssociationCommandLine("C:\\P\\ZulLauncher.exe", "/ADD"),
              "\"C:\\P\\ZulLauncher.exe\" /ADD\"%1\"");
    EXPECT_EQ(AssociationCommandLine("C:\\P\\ZulLauncher.exe", ""), "\"C:\\P\\ZulLauncher.exe\" \"%1\"");

    const struct {
        const char* command;
        const char* program;
        const char* parameters;
    } cases[] = {
        {"\"C:\\P\\ZulLauncher.exe\" /ADD\"%1\"", "C:\\P\\ZulLauncher.exe", " /ADD"},
        {"\"C:\\P\\ZulLauncher.exe\" \"%1\"", "C:\\P\\ZulLauncher.exe", " "},
        {"C:\\old\\player.exe %1", kAssociationFieldError, kAssociationFieldError},
        {"\"C:\\old\\player.exe\" %1", "C:\\old\\player.exe", kAssociationFieldError},
        {"", kAssociationFieldError, kAssociationFieldError},
    };
    for (const auto& c : cases) {
        const AssociationCommand parsed = ParseAssociationCommand(c.command);
        EXPECT_EQ(parsed.program, c.program) << c.command;
        EXPECT_EQ(parsed.parameters, c.parameters) << c.command;
    }
}

TEST(FileAssociationTexts, LauncherAndPlayerMarks) {
    EXPECT_EQ(LauncherPathIn("C:\\ZUL"), "C:\\ZUL\\ZulLauncher.exe");
    EXPECT_EQ(LauncherPathIn("C:\\"), "C:\\ZulLauncher.exe");
    EXPECT_TRUE(IsPlayerFileType("zulplayer.file"));
    EXPECT_TRUE(IsPlayerFileType("ZULPLAYERPLAYLIST.FILE"));
    EXPECT_FALSE(IsPlayerFileType("ZULPlayer.File2"));
    EXPECT_TRUE(IsPlayerHandlerText("zulplayer.file"));
    EXPECT_FALSE(IsPlayerHandlerText("mp3file"));
}

TEST(FileAssociationTexts, ContentTypesThePlayerWrites) {
    const struct {
        const char* extension;
        const char* contentType;
        bool players;
    } cases[] = {
        {"mp3", "APPLICATION/octet-stream", true},
        {"m3u", "zulplayer playlist file", true},
        {"mp3", "audio/mpeg", false},
        {"ogg", "application/octet-stream", false},
        {"ogg", "", false},
        {"mid", "audio/mid", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsPlayerContentType(c.extension, c.contentType), c.players)
            << c.extension << " " << c.contentType;
}
