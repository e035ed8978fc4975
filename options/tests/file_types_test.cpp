#include <gtest/gtest.h>

#include "options/file_types.h"

using namespace zul::options;

TEST(FileTypes, AdvancedExtensionsLeaveTheStandardList) {
    EXPECT_EQ(StandardFileTypes({"MP3", "WAV", "OGG", "mp2"}, {"OGG", "MP2"}),
              (std::vector<std::string>{"MP3", "WAV", "mp2"}));
    EXPECT_TRUE(ListsFileType({"MP3", "OGG"}, "mp3"));
    EXPECT_FALSE(ListsFileType({"MP3", "OGG"}, "mp"));
}

TEST(FileTypes, PlaylistExtensions) {
    for (const char* e : {"PLS", "pls", "ASX", "asx"})
        EXPECT_TRUE(IsPlaylistFileType(e)) << e;
    for (const char* e : {"MP3", "M3U", "WAV"})
        EXPECT_FALSE(IsPlaylistFileType(e)) << e;
}

TEST(FileTypes, IconTexts) {
    const struct {
        const char* text;
        const char* file;
        int index;
    } cases[] = {{"C:\\a.dll,3", "C:\\a.dll", 3},
                 {"C:\\a.dll", "C:\\a.dll", 0},
                 {"C:\\a.dll,x", "C:\\a.dll", 0},
                 {"C:\\a.dll,2,1", "C:\\a.dll", 0},
                 {"", "", 0}};
    for (const auto& c : cases) {
        const auto [file, index] = SplitFileIcon(c.text);
        EXPECT_EQ(file, c.file) << c.text;
        EXPECT_EQ(index, c.index) << c.text;
    }
    EXPECT_EQ(StoredFileIcon("C:\\a.dll", 4), "C:\\a.dll,4");
    EXPECT_EQ(StoredFileIcon("", 4), "");
}
