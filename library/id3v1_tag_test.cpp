// The ID3 version 1 tag: its bytes, and tags written, overwritten and removed
// on files, checked against a second tag tool (id3v2) on MP3s made by lame.

#include "library/id3v1_tag.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

namespace zul::library {
namespace {

namespace stdfs = std::filesystem;

std::string Bytes(const std::array<char, kId3v1Size>& a) {
    return std::string(a.data(), a.size());
}

TEST(Id3v1Bytes, FieldsAreZeroEndedInBlanksAndReadBack) {
    Id3v1Tag tag{"Short", std::string(30, 'A'), "Album", "1999", "Comment", 17};
    const std::string b = Bytes(FormatId3v1(tag));
    EXPECT_EQ(b.substr(0, 3), "TAG");
    EXPECT_EQ(b.substr(3, 30), std::string("Short\0", 6) + std::string(24, ' ')) << "zero byte, then blanks";
    EXPECT_EQ(b.substr(33, 30), std::string(30, 'A')) << "a text of the full width has no zero byte";
    EXPECT_EQ(b.substr(93, 4), "1999");
    EXPECT_EQ(static_cast<unsigned char>(b[127]), 17);
    EXPECT_EQ(ParseId3v1(b), tag);

    tag.title = std::string(40, 'x');
    tag.genre = kNoGenre;
    const auto cut = ParseId3v1(Bytes(FormatId3v1(tag)));
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->title, std::string(30, 'x')) << "cut to the field";
    EXPECT_EQ(cut->genre, 255);

    std::string lower = b;
    lower.replace(0, 3, "tag");
    EXPECT_TRUE(ParseId3v1(lower)) << "the header in small letters";
    for (const char* bad : {"TAX", "TA", "ID3", "\x54\x41\x07"}) {
        std::string other = b;
        other.replace(0, 3, std::string(bad).append(3 - std::strlen(bad), '\0'));
        EXPECT_FALSE(ParseId3v1(other)) << bad;
    }
    std::string blanks = b;
    blanks.replace(63, 30, "  Album  " + std::string(21, '\0'));
    EXPECT_EQ(ParseId3v1(blanks)->album, "  Album  ") << "blanks are kept";
}

TEST(Id3v1Bytes, GenresAreNumberedAndListedByName) {
    EXPECT_EQ(GenreName(0), "Blues");
    EXPECT_EQ(GenreName(17), "Rock");
    EXPECT_EQ(GenreName(79), "Hard Rock");
    EXPECT_EQ(GenreName(80), "Folk");
    EXPECT_EQ(GenreName(147), "Synthpop");
    EXPECT_FALSE(GenreName(148));
    EXPECT_FALSE(GenreName(255));
    EXPECT_FALSE(GenreName(-1));
    const auto order = GenresByName();
    ASSERT_EQ(order.size(), 148u);
    EXPECT_EQ(*GenreName(order.front()), "A capella");
    for (std::size_t i = 1; i < order.size(); ++i)
        EXPECT_LT(*GenreName(order[i - 1]), *GenreName(order[i]));
    EXPECT_EQ(TitleFromFileName("C:\\Music\\01 Song.live.mp3"), "01 Song.live");
    EXPECT_EQ(TitleFromFileName("/x/noext"), "noext");
}

class TagFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::mt19937 gen(std::random_device{}());
        dir = stdfs::temp_directory_path() / ("zul_id3_" + std::to_string(gen()));
        stdfs::create_directories(dir);
    }
    void TearDown() override {
        std::error_code ec;
        stdfs::remove_all(dir, ec);
    }
    std::string Path(const std::string& name) const { return (dir / name).string(); }
    static std::string Read(const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static void Write(const std::string& p, const std::string& bytes) {
        std::ofstream(p, std::ios::binary) << bytes;
    }
    stdfs::path dir;
};

TEST_F(TagFileTest, WriteOverwriteAndRemoveTouchOnlyTheTag) {
    std::string audio(1000, '\0');
    for (std::size_t i = 0; i < audio.size(); ++i)
        audio[i] = static_cast<char>(i * 7);
    const std::string p = Path("song.mp3");
    Write(p, audio);
    TagFile read = ReadTagFile(p);
    EXPECT_TRUE(read.exists);
    EXPECT_FALSE(read.hasTag);
    EXPECT_EQ(read.tag.title, "song");

    const Id3v1Tag first{"One", "Band", "", "2001", "", 8};
    ASSERT_EQ(WriteTagFile(p, first), TagWrite::Done);
    EXPECT_EQ(Read(p), audio + Bytes(FormatId3v1(first))) << "appended after the audio";
    const Id3v1Tag second{"Two", "", "Album", "", "Note", kNoGenre};
    ASSERT_EQ(WriteTagFile(p, second), TagWrite::Done);
    EXPECT_EQ(Read(p), audio + Bytes(FormatId3v1(second))) << "written over the tag";
    read = ReadTagFile(p);
    EXPECT_TRUE(read.hasTag);
    EXPECT_EQ(read.tag, second);

    ASSERT_EQ(RemoveTagFile(p), TagWrite::Done);
    EXPECT_EQ(Read(p), audio);
    ASSERT_EQ(RemoveTagFile(p), TagWrite::Done) << "nothing to remove";
    EXPECT_EQ(Read(p), audio) << "a file without a tag keeps every byte";

    const std::string tiny = Path("tiny.mp3");
    Write(tiny, "abc");
    EXPECT_EQ(ReadTagFile(tiny).tag.title, "tiny");
    ASSERT_EQ(WriteTagFile(tiny, first), TagWrite::Done);
    EXPECT_EQ(Read(tiny).size(), 3u + 128u) << "a file under 128 bytes gets a tag appended";
    EXPECT_EQ(RemoveTagFile(tiny), TagWrite::Done);
    EXPECT_EQ(Read(tiny), "abc");

    EXPECT_EQ(WriteTagFile(Path("gone.mp3"), first), TagWrite::NoFile);
    EXPECT_EQ(RemoveTagFile(Path("gone.mp3")), TagWrite::NoFile);
    EXPECT_FALSE(stdfs::exists(Path("gone.mp3"))) << "a vanished file is not made again";
    EXPECT_FALSE(ReadTagFile(Path("gone.mp3")).exists);
}

#ifndef _WIN32
// Runs a command and hands back what it printed.
std::string Shell(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[512];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
            out.append(buf, n);
        EXPECT_EQ(pclose(p), 0) << command << "\n" << out;
    } else {
        ADD_FAILURE() << command;
    }
    return out;
}

// A field of "id3v2 -l": the text after "Label: " up to the next label, without the blanks it pads with.
std::string Listed(const std::string& listing, const std::string& label, const std::string& next) {
    const auto at = listing.find(label + ": ");
    if (at == std::string::npos) return "<none>";
    const auto from = at + label.size() + 2;
    auto to = next.empty() ? listing.find('\n', from) : listing.find(next, from);
    std::string text = listing.substr(from, to == std::string::npos ? std::string::npos : to - from);
    text.erase(text.find_last_not_of(" \n") + 1);
    return text;
}

TEST_F(TagFileTest, TagsRoundTripWithASecondToolOnRealMp3s) {
    const std::string wav = Path("tone.wav"), mp3 = Path("tone.mp3"), other = Path("other.mp3");
    Shell("sox -n -r 44100 -c 1 '" + wav + "' synth 0.5 sine 440 2>&1");
    Shell("lame --quiet -b 64 '" + wav + "' '" + mp3 + "' 2>&1");
    const std::string audio = Read(mp3);
    ASSERT_GT(audio.size(), 1000u);
    EXPECT_NE(Shell("id3v2 -l '" + mp3 + "'").find("No ID3 tag"), std::string::npos);
    EXPECT_FALSE(ReadTagFile(mp3).hasTag);

    struct Case {
        Id3v1Tag tag;
        const char* genreShown;
    } cases[] = {
        {{"Title Of Thirty Characters 30!", "Band", "Album", "1999", "A comment", 17}, "Rock (17)"},
        {{"Short", "Someone Else", "", "2024", "", 147}, "Synthpop (147)"},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(WriteTagFile(mp3, c.tag), TagWrite::Done);
        const std::string listing = Shell("id3v2 -l '" + mp3 + "'");
        EXPECT_EQ(Listed(listing, "Title  ", "Artist:"), c.tag.title) << listing;
        EXPECT_EQ(Listed(listing, "Artist", ""), c.tag.artist) << listing;
        EXPECT_EQ(Listed(listing, "Album  ", "Year:"), c.tag.album) << listing;
        EXPECT_EQ(Listed(listing, "Year", ","), c.tag.year) << listing;
        EXPECT_NE(listing.find("Genre: " + std::string(c.genreShown)), std::string::npos) << listing;
        EXPECT_EQ(Read(mp3).substr(0, audio.size()), audio) << "the audio is untouched";
        EXPECT_EQ(Read(mp3).size(), audio.size() + 128);
        Shell("mpg123 -q -t '" + mp3 + "' 2>&1"); // still decodes
    }

    // A tag the other tool wrote (ID3 1.1: a track number in the comment's last bytes).
    Write(other, audio);
    Shell("id3v2 -1 -t 'From Tool' -a 'Tool Band' -A 'Tool Album' -y 1987 -c 'Tool note' -g 79 '" + other +
          "'");
    const TagFile read = ReadTagFile(other);
    ASSERT_TRUE(read.hasTag);
    EXPECT_EQ(read.tag.title, "From Tool");
    EXPECT_EQ(read.tag.artist, "Tool Band");
    EXPECT_EQ(read.tag.album, "Tool Album");
    EXPECT_EQ(read.tag.year, "1987");
    EXPECT_EQ(read.tag.comment, "Tool note");
    EXPECT_EQ(read.tag.genre, 79);

    // The other tool removed the tag after it was read: the new tag goes after the audio.
    Shell("id3v2 -s '" + other + "'");
    ASSERT_EQ(Read(other), audio);
    ASSERT_EQ(WriteTagFile(other, read.tag), TagWrite::Done);
    EXPECT_EQ(Read(other).substr(0, audio.size()), audio);
    EXPECT_EQ(Listed(Shell("id3v2 -l '" + other + "'"), "Title  ", "Artist:"), "From Tool");

    ASSERT_EQ(RemoveTagFile(mp3), TagWrite::Done);
    EXPECT_EQ(Read(mp3), audio);
    EXPECT_NE(Shell("id3v2 -l '" + mp3 + "'").find("No ID3 tag"), std::string::npos);
}
#endif

} // namespace
} // namespace zul::library
