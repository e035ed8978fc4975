#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "audio/player_text.h"

using namespace zul::audio;

TEST(PlayTime, MillisecondsToHMS) {
    struct Case {
        std::uint32_t ms;
        PlayTime t;
    } cases[] = {
        {0, {0, 0, 0}},       {1, {0, 0, 0}},
        {999, {0, 0, 0}},     {1000, {0, 0, 1}},
        {120000, {0, 2, 0}}, // whole minutes keep a seconds field of 0
        {3723000, {1, 2, 3}}, {4294967295u, {169, 2, 47}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MillisecondsToHMS(c.ms), c.t) << c.ms;
    }
    EXPECT_EQ(HMSToSeconds({1, 2, 3}), 3723u);
    EXPECT_EQ(HMSToSeconds({169, 2, 47}), 608567u); // hours keep their low 8 bits
}

TEST(Volume, BalanceRoundTripsAndMono) {
    EXPECT_EQ(PackMono(65535), 0xFFFFFFFFu);
    EXPECT_EQ(MonoOfPacked(0x10008000u), 0x8000);
    EXPECT_EQ(MonoOfPacked(0x80001000u), 0x8000);
    // The mixer reads the left channel back in the high word that it takes in
    // the low word: a balance round-trips through that swap with its sign.
    auto swapWords = [](std::uint32_t v) { return (v << 16) | (v >> 16); };
    for (int n : {64, -64, 0, 127, -127, 1, -1}) {
        const int back = BalanceOfPacked(swapWords(PackedForBalance(65535, n)));
        EXPECT_LE(std::abs(back - n), 1) << n;
        EXPECT_GE(back * n, 0) << n; // never the opposite side
    }
    EXPECT_EQ(PackedForBalance(40000, 0), PackMono(40000));
    EXPECT_EQ(BalanceOfPacked(0), 0);
}

TEST(Texts, TypesTitlesAndMasks) {
    EXPECT_EQ(TypeOfLocation("C:\\a.b\\song.Mp3"), "Mp3");
    EXPECT_EQ(TypeOfLocation("noext"), "noext");
    EXPECT_EQ(FileNameOf("C:\\music\\a.mp3"), "a.mp3");
    EXPECT_EQ(MapDisplayTitle("My_Song[live].wav", false, true), "My Song(live).wav");
    EXPECT_EQ(MapDisplayTitle("My%20Song_x", true, false), "My Song_x");

    const std::vector<std::string> adv = {"mpa", "Xyz"};
    EXPECT_TRUE(MpegClaimsType("mp3", {}));
    EXPECT_TRUE(MpegClaimsType("Mp2", {}));
    EXPECT_TRUE(MpegClaimsType("MPA", adv));
    EXPECT_FALSE(MpegClaimsType("WAV", adv));
    EXPECT_FALSE(MpegClaimsType("OGG", {}));
    // A link that names only its content type, as the front asks it (upper case).
    EXPECT_TRUE(MpegClaimsType("AUDIO/MPEG", {}));
    EXPECT_TRUE(MpegClaimsType("AUDIO/X-SCPLS", {}));
    EXPECT_FALSE(MpegClaimsType("AUDIO/X-PN-REALAUDIO", {}));
    EXPECT_FALSE(MpegClaimsType("VIDEO/X-MS-ASF", adv));
    EXPECT_EQ(MpegExtensionMask({}), "*.MP2;*.MP3;*.M3U;*.PLS");
    EXPECT_EQ(MpegExtensionMask(adv), "*.MP2;*.MP3;*.M3U;*.PLS;*.mpa;*.Xyz");
    EXPECT_EQ(MpegFilesFilter(adv),
              "MPEG Audio Files (*.MP2;*.MP3)|*.MP2;*.MP3|WinAmp Playlist files (*.M3U;*.PLS)|*.M3U;*.PLS"
              "|Advanced Types (*.mpa;*.Xyz)|*.mpa;*.Xyz");
    EXPECT_EQ(SplitCommaText(" mpa, ,Xyz "), adv);

    EXPECT_EQ(JoinFilesFilter({"", "*.A", "*.B"}, {"F1|", "", "F2"}),
              "All supported types|*.A;*.B|F1|F2|All files (*.*)|*.*");
    EXPECT_EQ(JoinStreamsMask({"", "*.X", "*.Y"}), "All supported types|;*.X;*.Y");
    EXPECT_EQ(ExtensionsMask({"MP3", "WAV", "MP3", "mp3"}), "*.MP3;*.WAV;*.mp3");
}

TEST(Texts, NameFromTitleOnlyReplacesAFileName) {
    struct Case {
        const char* name;
        const char* title;
        std::optional<std::string> renamed;
    } cases[] = {
        {"song.mp3", "Tag Title", "Tag Title"},      // the file's own name
        {"03song.mp3", "Tag Title", "Tag Title"},    // a track number before it
        {"My favourite", "Tag Title", std::nullopt}, // a name the user gave
        {"x3song.mp3", "Tag Title", std::nullopt},   // not a number before it
        {"song.mp3", "song.mp3", std::nullopt},      // no title: the file name again
        {"Tag Title", "Tag Title", std::nullopt},
        {"ong.mp3", "Tag Title", std::nullopt}, // shorter than the file name
    };
    for (const Case& c : cases)
        EXPECT_EQ(NameFromTitle(c.name, "song.mp3", c.title), c.renamed) << c.name;
    EXPECT_EQ(NameFromTitle("", "", "Tag Title"), std::nullopt);
}

TEST(Texts, WaveTagAndId3Title) {
    std::vector<std::uint8_t> wav(44, 0);
    wav[20] = 85;
    EXPECT_TRUE(IsMpegWaveHeader(wav));
    wav[20] = 1;
    EXPECT_FALSE(IsMpegWaveHeader(wav));
    EXPECT_FALSE(IsMpegWaveHeader(std::vector<std::uint8_t>(10, 0)));

    std::vector<std::uint8_t> tag(100, 0);
    const char* title = "Left\\Right   ";
    std::memcpy(tag.data(), "TAG", 3);
    std::memcpy(tag.data() + 3, title, std::strlen(title));
    EXPECT_EQ(Id3v1Title(tag), "Left|Right");
    std::memset(tag.data() + 3, 'A', 30); // a full field has no terminating zero
    EXPECT_EQ(Id3v1Title(tag), std::string(30, 'A'));
    tag[0] = 'X';
    EXPECT_EQ(Id3v1Title(tag), "");
}
