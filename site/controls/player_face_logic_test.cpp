// The player face's texts and its volume and balance arithmetic.

#include "site/controls/player_face_logic.h"

#include <gtest/gtest.h>

namespace zul::site {
namespace {

TEST(PlayerFace, TitleLine) {
    const FaceTime len{1, 2, 3}; // hours are not shown
    struct Case {
        int mask;
        std::string description, listPath;
        bool showList;
        std::string expected;
    } cases[] = {
        {0, "Song", "C:\\Lists\\Rock", true, "    [ 02:03 ]  Rock - Song ***        [ 02:03 ]     "},
        {0, "Song", "C:\\Lists\\Rock", false, "    [ 02:03 ]  Song ***        [ 02:03 ]     "},
        {0, "Song", "Last Opened", true, "    [ 02:03 ]  Song ***        [ 02:03 ]     "},
        {0, "Song", "x\\LAST OPENED", true, "    [ 02:03 ]  Song ***        [ 02:03 ]     "},
        {0, "", "C:\\Lists\\Rock", true, ""},
        {1, "Song", "", true, "   connecting example.test"},
        {2, "Song", "", true, "   receiving data from example.test"},
        {4, "Song", "", true, "   receiving data from example.test"},
        {16, "Song", "", true, "  buffering  "},
        {3, "Song", "", false, "    [ 02:03 ]  Song ***        [ 02:03 ]     "}, // two codes: the song
    };
    for (const auto& c : cases)
        EXPECT_EQ(FaceTitle(c.mask, "example.test", len, c.description, c.listPath, c.showList), c.expected)
            << c.mask << " " << c.listPath;
}

TEST(PlayerFace, TimeLabelsAndPercent) {
    const FaceTime pos{0, 1, 5};
    EXPECT_EQ(FaceTimeLabels(false, pos, 185), (std::pair<std::string, std::string>{" 01 :", "05"}));
    EXPECT_EQ(FaceTimeLabels(true, pos, 185), (std::pair<std::string, std::string>{"-02 :", "00"}));
    // Past the end the time left is 0, and minutes are not limited to 59.
    EXPECT_EQ(FaceTimeLabels(true, {0, 4, 0}, 185), (std::pair<std::string, std::string>{"-00 :", "00"}));
    EXPECT_EQ(FaceTimeLabels(true, {0, 0, 0}, 7325), (std::pair<std::string, std::string>{"-122 :", "05"}));
    EXPECT_EQ(FacePercent(pos, 185), 35);
    EXPECT_EQ(FacePercent(pos, 0), 0); // the length unknown yet: no division
}

TEST(PlayerFace, FormatText) {
    EXPECT_EQ(FaceFormatText("C:\\Music\\Song.MP3", "MPEG 1 Layer 3"), "mp3");
    EXPECT_EQ(FaceFormatText("http://radio.test/cgi-bin/play.cgi", "MPEG stream"), "MPEG stream");
    EXPECT_EQ(FaceFormatText("C:\\Music\\Song.flacx", "FLAC"), "FLAC");
    EXPECT_EQ(FaceFormatText("C:\\Music.d\\Song", "WAV"), "");
}

TEST(PlayerFace, VolumeAndBalance) {
    struct Case {
        std::uint32_t l;
        int kept;
        std::optional<int> word;
    } cases[] = {
        {100010, 65000, 65535}, {200050, 10000, 0},     {50, 0, 32767}, {50, 32767, std::nullopt},
        {100100, 0, 65535},     {200001, 65535, 64880}, {0, 100, 0},    {100, 0, 65535},
        {150, 0, 65535}, // past 100 %: cut to the word's range
    };
    for (const auto& c : cases)
        EXPECT_EQ(FaceVolumeAfter(c.l, c.kept), c.word) << c.l << " at " << c.kept;
    EXPECT_EQ(FaceVolumePercent(32767), 49);
    EXPECT_EQ(FaceVolumePercent(65535), 100);

    struct Balance {
        std::uint32_t percent;
        int balance, position;
    } balances[] = {{0, -128, 0}, {50, 0, 50}, {100, 128, 100}, {25, -64, 25}, {250, 128, 100}};
    for (const auto& b : balances) {
        EXPECT_EQ(FaceBalanceFromPercent(b.percent), b.balance) << b.percent;
        EXPECT_EQ(FaceBalancePosition(b.balance), b.position) << b.percent;
    }
}

} // namespace
} // namespace zul::site
