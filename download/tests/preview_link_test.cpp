#include "download/preview_link.h"

#include <gtest/gtest.h>

namespace {

using namespace zul::download;

TEST(PreviewLink, CommandLines) {
    struct Case {
        const char* text;
        const char* url;
        const char* type;
    };
    const Case cases[] = {
        {"/*URL: http://h/a.mp3 ", "http://h/a.mp3", ""},
        {"/*URL:http://h/a.mp3/*CONTENTTYPE: audio/mpeg", "http://h/a.mp3", "audio/mpeg"},
        {"/*CONTENTTYPE:audio/mpeg /*URL:http://h/a.mp3", "http://h/a.mp3", "audio/mpeg"},
        // The extension after the content type replaces it; one before it is ignored.
        {"/*CONTENTTYPE:audio/x /*EXTENSION: .mp3 /*URL:http://h/a", "http://h/a", ".mp3"},
        {"/*EXTENSION:.mp3/*CONTENTTYPE:audio/x/*URL:http://h/a", "http://h/a", "audio/x"},
        {"/*EXTENSION:.ogg/*URL:http://h/a", "http://h/a", ".ogg"},
        {"just text", "", ""},
        {"/*URL:   /*CONTENTTYPE:audio/x", "", "audio/x"},
    };
    for (const Case& c : cases) {
        const PreviewLink link = ParsePreviewCommand(c.text);
        EXPECT_EQ(link.url, c.url) << c.text;
        EXPECT_EQ(link.contentType, c.type) << c.text;
    }
    EXPECT_EQ(PreviewLocation({"http://h/a.mp3", "audio/mpeg"}), "http://h/a.mp3 Content Type: audio/mpeg");
}

TEST(PreviewLink, TargetsStayInTheFolder) {
    struct Case {
        const char* folder;
        const char* url;
        const char* target;
    };
    const Case cases[] = {
        {"C:\\Data", "http://h/m/my%20song.mp3", "C:\\Data\\my song.mp3"},
        {"C:\\Data\\", "http://h/m/a.mp3", "C:\\Data\\a.mp3"},
        {"C:\\Data", "http://h/", "C:\\Data\\Error.err"},
        // Names that would leave the folder or hide characters.
        {"C:\\Data", "http://h/m/..%5C..%5Cwin.ini", "C:\\Data\\Error.err"},
        {"C:\\Data", "http://h/m/a%0Ab.mp3", "C:\\Data\\Error.err"},
        {"C:\\Data", "http://h/m/..", "C:\\Data\\Error.err"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PreviewTarget(c.folder, c.url), c.target) << c.url;
    EXPECT_EQ(PreviewCaption("http://h/m/my%20song.mp3"), "ZUL Preview - my song.mp3");
}

TEST(PreviewLink, TimeAndBars) {
    // 75 s of 200 s.
    EXPECT_EQ(PreviewTimeText(0, 1, 15, 200, false), "-02 :05");
    EXPECT_EQ(PreviewTimeText(0, 1, 15, 200, true), "01 :15");
    // Past the length the elapsed time shows.
    EXPECT_EQ(PreviewTimeText(0, 3, 30, 200, false), "03 :30");
    EXPECT_EQ(PreviewTimeText(1, 2, 3, 7200, true), "62 :03");
    EXPECT_EQ(PreviewTimeText(0, 3, 20, 200, false), "-00 :00");
    EXPECT_EQ(PreviewPositionBar(75, 200), 37);
    EXPECT_EQ(PreviewPositionBar(75, 0), 0);
    EXPECT_EQ(VolumeBarPosition(65535), 0);
    EXPECT_EQ(VolumeBarPosition(0), 100);
    EXPECT_EQ(VolumeBarPosition(32768), 50);
    EXPECT_EQ(VolumeOfBar(0), 65535);
    EXPECT_EQ(VolumeOfBar(100), 0);
    EXPECT_EQ(VolumeOfBar(50), 32767);
}

} // namespace
