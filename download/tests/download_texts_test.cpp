#include "download/download_texts.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace zul::download;

TEST(DownloadTexts, SizesSpeedsAndTimes) {
    struct Size {
        std::int64_t bytes;
        const char* text;
    };
    for (const Size& c : {Size{1536, "1.4KB"}, Size{1023, "0.9KB"}, Size{2097152, "2MB"}, Size{0, "0KB"},
                          Size{1024, "1KB"}, Size{1048575, "1023.9KB"},
                          // The tenth works with the integer tenth of a unit (104857), so
                          // 1.5 MB reads 1.4MB, and 16 of those tenths read 1.5MB.
                          Size{1572864, "1.4MB"}, Size{1677712, "1.5MB"},
                          // Past 4 GB the figures stay whole.
                          Size{5LL * 1024 * 1048576, "5120MB"}})
        EXPECT_EQ(SizeText(c.bytes), c.text) << c.bytes;

    struct Time {
        std::int64_t seconds;
        const char* text;
    };
    for (const Time& c : {Time{3725, "1:02:05"}, Time{65, "01:05"}, Time{0, "00:00"}, Time{3600, "1:00:00"},
                          Time{59, "00:59"}, Time{36000 + 61, "10:01:01"}})
        EXPECT_EQ(TimeText(c.seconds), c.text) << c.seconds;

    struct Speed {
        std::int64_t received, ms;
        const char* text;
    };
    // Bytes per 1024 ms.
    for (const Speed& c : {Speed{102400, 2000, "51.2KB/sec"}, Speed{1024, 1024, "1KB/sec"},
                           Speed{3 * 1048576, 1024, "3MB/sec"}, Speed{512, 1024, "0.5KB/sec"},
                           // A run of no time yet counts as 1 ms.
                           Speed{1, 0, "1KB/sec"}})
        EXPECT_EQ(SpeedText(c.received, c.ms), c.text) << c.received << " in " << c.ms;
}

TEST(DownloadTexts, AnItemsColumns) {
    auto item = [](std::int32_t total, std::int32_t atStart, std::int32_t position) {
        TProcessInfo r;
        r.target = "C:\\Data\\song.mp3";
        r.source = "http://user:secret@example.org/music/song.mp3";
        r.totalSize = total;
        r.bytesAtStart = atStart;
        r.position = position;
        return r;
    };
    struct Case {
        TProcessInfo record;
        std::int64_t elapsedMs;
        const char *progress, *time, *total, *speed;
    };
    const Case cases[] = {
        // Resumed at 600 KB of 1 MB, 100 KB fetched in this run's 2 s: the
        // time comes from the 324 KB still missing at this run's speed.
        {item(1048576, 614400, 716800), 2000, "68%", "00:06", "1MB", "51.2KB/sec"},
        // 25 MB of 30 MB: the percentage does not overflow.
        {item(30 * 1048576, 0, 25 * 1048576), 25000, "83%", "00:05", "30MB", "1MB/sec"},
        // The size not yet announced: the loaded size, no time, no total.
        {item(-2, 0, 1536), 1000, "1.4KB", "??", "??", "1.4KB/sec"},
        // Nothing fetched in this run yet.
        {item(1000000, 5000, 5000), 1000, "0%", "??", "976.4KB", "??"},
        // No size known: nothing to tell.
        {item(-1, 0, 70000), 1000, "??", "??", "??", "??"},
        {item(0, 0, 0), 1000, "??", "??", "??", "??"},
    };
    for (const Case& c : cases) {
        const ItemTexts t = MakeItemTexts(c.record, c.elapsedMs);
        const std::string row = RowText(t);
        EXPECT_EQ(t.name, "song.mp3");
        EXPECT_EQ(t.progress, c.progress) << row;
        EXPECT_EQ(t.time, c.time) << row;
        EXPECT_EQ(t.total, c.total) << row;
        EXPECT_EQ(t.speed, c.speed) << row;
        // The user name and password never reach the window.
        EXPECT_EQ(t.source, "http://example.org/music/song.mp3");
        EXPECT_EQ(row.find("secret"), std::string::npos) << row;
    }
    const ItemTexts t = MakeItemTexts(cases[0].record, 2000);
    EXPECT_EQ(RowText(t), "song.mp3;68%;00:06;1MB;51.2KB/sec;http://example.org/music/song.mp3");
    EXPECT_EQ(CollapsedSessionText("example.org", t), "example.org --> " + RowText(t));
}

TEST(DownloadTexts, StatusPanelsSeekBarAndAnimation) {
    const std::string lists = "C:\\Zul\\Lists";
    struct Panel {
        const char* listFile;
        const char* text;
    };
    for (const Panel& c : {Panel{"C:\\Zul\\Lists\\Rock\\Best", "Playlist:  Rock\\Best"},
                           Panel{"c:\\zul\\lists\\Best", "Playlist:  Best"},
                           // Only the folder itself and the backslash after it are cut.
                           Panel{"C:\\Zul\\ListsOld\\Best", "Playlist:  C:\\Zul\\ListsOld\\Best"},
                           Panel{"D:\\Other\\Best", "Playlist:  D:\\Other\\Best"}, Panel{"", "Playlist:  "}})
        EXPECT_EQ(PlaylistPanelText(c.listFile, lists), c.text) << c.listFile;
    EXPECT_EQ(ResumesPanelText(3), "Resumed:  3");

    struct Seek {
        int position, length, bar;
    };
    for (const Seek& c :
         {Seek{75, 200, 37}, Seek{0, 200, 0}, Seek{200, 200, 100}, Seek{10, 0, 0}, Seek{1, 3, 33}})
        EXPECT_EQ(SeekBarPosition(c.position, c.length), c.bar) << c.position << "/" << c.length;
    EXPECT_EQ(SeekTarget(37, 200000), 74000);
    EXPECT_EQ(SeekTarget(100, 1234), 1234);
    EXPECT_EQ(SeekTarget(0, 1234), 0);

    // Up from 1 to 9 and down again, whatever frame a new item starts at.
    int direction = 1;
    std::string frames;
    for (int frame = 0, i = 0; i < 20; ++i) {
        frame = NextAnimationFrame(frame, direction);
        frames += std::to_string(frame);
    }
    EXPECT_EQ(frames, "12345678987654321234");
}

} // namespace
