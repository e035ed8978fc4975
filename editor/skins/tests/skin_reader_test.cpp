#include "editor/skins/skin_reader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "editor/skins/skin_files.h"
#include "platform/picture/bmp_codec.h"
#include "platform/unzip32/zip_writer_test_util.h"
#include "editor/skins/tests/skin_test_util.h"
#include "testkit/files.h"

namespace {

namespace fs = std::filesystem;
using namespace zul::skins;
using namespace zul::skins::testing;
using zul::pic::Bitmap;
using zul::pic::Point;
using zul::pic::Rgb;
using zul::zip::testing::ZipWriter;

std::vector<std::uint8_t> Bytes(const std::string& s) {
    return {s.begin(), s.end()};
}

std::string BmpText(const Bitmap& b) {
    const auto bytes = zul::pic::WriteBmp(b);
    return {bytes.begin(), bytes.end()};
}

Bitmap Pattern(int w, int h, std::uint8_t seed) {
    Bitmap b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.SetPixel(x, y,
                       Rgb{static_cast<std::uint8_t>(x * 9 + seed), static_cast<std::uint8_t>(y * 7),
                           static_cast<std::uint8_t>(seed)});
    return b;
}

// A binary PPM (P6, maxval 255) as ImageMagick writes it.
Bitmap ReadPpm(const fs::path& file) {
    const std::string s = zul::testkit::ReadAll(file);
    std::size_t at = 0;
    std::vector<int> header;
    while (header.size() < 3 && at < s.size()) {
        while (at < s.size() && std::isspace(static_cast<unsigned char>(s[at])))
            ++at;
        if (s.compare(at, 2, "P6") == 0) {
            at += 2;
            continue;
        }
        std::size_t end = at;
        while (end < s.size() && std::isdigit(static_cast<unsigned char>(s[end])))
            ++end;
        header.push_back(std::stoi(s.substr(at, end - at)));
        at = end;
    }
    ++at; // the one blank before the pixels
    Bitmap b(header.at(0), header.at(1));
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x, at += 3)
            b.SetPixel(x, y,
                       Rgb{static_cast<std::uint8_t>(s.at(at + 2)), static_cast<std::uint8_t>(s.at(at + 1)),
                           static_cast<std::uint8_t>(s.at(at))});
    return b;
}

// ---- Real skins: folders and archives ---------------------------------------

class RealSkinTest : public ::testing::TestWithParam<RealSkin> {};

TEST_P(RealSkinTest, ReadsEveryFileTheSkinHasWithMainBitmapPixelsAsAnotherDecoderSeesThem) {
    const RealSkin p = GetParam();
    const fs::path folder = Artefacts() / p.name;
    ASSERT_TRUE(fs::exists(Artefacts() / "done")) << "skin_artefacts fixture did not run";
    std::string why;
    const auto files = Open(p, &why);
    ASSERT_TRUE(files) << why;
    const SkinReadResult read = ReadSkin(*files);
    ASSERT_TRUE(read.skin) << read.error;
    const SkinData& skin = *read.skin;

    for (int slot = 0; slot < kSkinBitmapCount; ++slot) {
        const char* name = SkinBitmapNames()[static_cast<std::size_t>(slot)];
        const bool present = fs::exists(folder / name);
        EXPECT_EQ(!skin.bitmaps[static_cast<std::size_t>(slot)].Empty(), present) << name;
        if (present) {
            const auto ref = zul::pic::ReadBmp(Bytes(zul::testkit::ReadAll(folder / name)));
            ASSERT_TRUE(ref.bitmap) << name;
            EXPECT_EQ(skin.bitmaps[static_cast<std::size_t>(slot)].Width(), ref.bitmap->Width()) << name;
            EXPECT_EQ(skin.bitmaps[static_cast<std::size_t>(slot)].Height(), ref.bitmap->Height()) << name;
        }
    }
    EXPECT_EQ(skin.text.Empty(), !fs::exists(folder / "text.bmp"));
    EXPECT_EQ(skin.numsEx.Empty(), !fs::exists(folder / "nums_ex.bmp"));

    const Bitmap want = ReadPpm(Artefacts() / (std::string(p.name) + "-main.ppm"));
    const Bitmap& main = skin.Bitmap(kMainBmp);
    ASSERT_EQ(main.Width(), 275);
    ASSERT_EQ(main.Height(), 116);
    ASSERT_EQ(want.Width(), 275);
    int wrong = 0;
    for (int y = 0; y < 116; ++y)
        for (int x = 0; x < 275; ++x)
            wrong += main.Pixel(x, y) == want.Pixel(x, y) ? 0 : 1;
    EXPECT_EQ(wrong, 0) << "pixels of main.bmp that differ from ImageMagick's reading";

    // viscolor.txt: lines 3 to 18, then line 24 (when there is one), as the file has them.
    ASSERT_TRUE(skin.hasVisColor);
    const auto lines = SplitLines(zul::testkit::ReadAll(folder / "viscolor.txt"));
    ASSERT_GE(lines.size(), 18u);
    ASSERT_EQ(skin.visColors.full.size(), 17u);
    for (std::size_t i = 0; i < 16; ++i)
        EXPECT_EQ(skin.visColors.full[i], lines[i + 2]);
    EXPECT_EQ(skin.visColors.full[16], lines.size() >= 24 ? lines[23] : std::string(DefaultVisColors()[16]));
    EXPECT_EQ(skin.visColors.background, ParseColorText(lines[0]));
}

INSTANTIATE_TEST_SUITE_P(Skins, RealSkinTest,
                         ::testing::Values(RealSkin{"Default", ""}, RealSkin{"Default", ".wsz"},
                                           RealSkin{"Refugee", ""}, RealSkin{"Refugee", ".zip"},
                                           RealSkin{"Debian", ""}, RealSkin{"Debian", ".wsz"}),
                         [](const auto& info) { return CaseName(info.param); });

TEST(RealSkins, PlaylistColoursComeFromPlEditTxtAndTheFontDefaultsToArial) {
    std::string why;
    const auto files = SkinFiles::FromFolder((Artefacts() / "Refugee").string(), &why);
    ASSERT_TRUE(files) << why;
    const auto read = ReadSkin(*files);
    ASSERT_TRUE(read.skin) << read.error;
    // Refugee's pledit.txt: Normal=#2499FF Current=#FFEEFF NormalBG=#0A120A SelectedBG=#0A124A, no Font.
    EXPECT_EQ(read.skin->playlist, (PlaylistLook{0x0A120A, 0xFF9924, 0x4A120A, 0xFFEEFF, "Arial"}));
}

TEST(RealSkins, ArchiveWithTheSkinOneFolderDownHoldsNoSkinFile) {
    std::string why;
    const auto files = SkinFiles::FromZipFile((Artefacts() / "Default-nested.zip").string(), &why);
    ASSERT_TRUE(files) << why;
    EXPECT_EQ(files->Count(), 0u);
    const auto read = ReadSkin(*files);
    ASSERT_TRUE(read.skin);
    for (const Bitmap& b : read.skin->bitmaps)
        EXPECT_TRUE(b.Empty());
    EXPECT_EQ(read.skin->playlist, PlaylistLook{});
}

// ---- Finding files ------------------------------------------------------------

TEST(SkinFiles, FolderNamesMatchWithoutRegardToCaseAndOnlySkinFilesAreTaken) {
    zul::testkit::ScratchDir dir("skinfiles");
    const Bitmap main = Pattern(275, 116, 3);
    zul::testkit::WriteFile(dir / "MAIN.BMP", BmpText(main));
    zul::testkit::WriteFile(dir / "VisColor.TXT", "1,2,3\n4,5,6\n");
    zul::testkit::WriteFile(dir / "readme.txt", "not a skin file");
    fs::create_directories(dir / "sub");
    zul::testkit::WriteFile(dir / "sub" / "cbuttons.bmp", BmpText(Pattern(136, 36, 1)));
    std::string why;
    const auto files = SkinFiles::FromFolder(dir.str(), &why);
    ASSERT_TRUE(files) << why;
    EXPECT_EQ(files->Count(), 2u);
    EXPECT_TRUE(files->Has("main.bmp"));
    EXPECT_TRUE(files->Has("viscolor.txt"));
    EXPECT_FALSE(files->Has("cbuttons.bmp"));
    const auto read = ReadSkin(*files);
    ASSERT_TRUE(read.skin) << read.error;
    EXPECT_EQ(read.skin->Bitmap(kMainBmp), main);
    EXPECT_EQ(read.skin->visColors.background, 0x030201u);
    EXPECT_EQ(read.skin->visColors.dots, 0x060504u);
}

TEST(SkinFiles, ArchiveEntriesOutsideTheTopLevelOrWithHostileNamesAreNotTheSkins) {
    const std::string pledit = "[Text]\nNormal=#112233\n";
    ZipWriter zip;
    zip.Add("../pledit.txt", pledit)
        .Add("/main.bmp", BmpText(Pattern(4, 4, 1)))
        .Add("C:main.bmp", BmpText(Pattern(4, 4, 2)))
        .Add("x\\..\\main.bmp", BmpText(Pattern(4, 4, 3)))
        .Add("Skin/", "")
        .Add("Skin/titlebar.bmp", BmpText(Pattern(4, 4, 4)))
        .Add("Text.BMP", BmpText(Pattern(155, 18, 5)), false);
    const std::string bytes = zip.Bytes();
    std::string why;
    const auto files =
        SkinFiles::FromZip({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}, &why);
    ASSERT_TRUE(files) << why;
    EXPECT_EQ(files->Count(), 1u);
    EXPECT_TRUE(files->Has("text.bmp"));
}

struct Refusal {
    const char* what;
    std::string archive;
    const char* reasonNames;
};

TEST(SkinFiles, DamagedSkinsAreRefusedWithTheFileNamed) {
    const std::string goodMain = BmpText(Pattern(275, 116, 9));
    std::string truncated = BmpText(Pattern(68, 433, 2));
    truncated.resize(truncated.size() / 2);
    std::string huge(kMaxSkinFileBytes + 1, 'x');
    std::string corrupt = ZipWriter().Add("pledit.txt", std::string(2000, 'a')).Bytes();
    corrupt[40] ^= 0x55; // inside the deflated data: the checksum no longer fits
    const std::vector<Refusal> cases = {
        {"truncated bitmap", ZipWriter().Add("main.bmp", goodMain).Add("volume.bmp", truncated).Bytes(),
         "volume.bmp"},
        {"not a bitmap", ZipWriter().Add("TITLEBAR.BMP", "GIF89a....").Bytes(), "titlebar.bmp"},
        {"oversized entry", ZipWriter().Add("eqmain.bmp", huge).Bytes(), "eqmain.bmp"},
        {"damaged entry", corrupt, "pledit.txt"},
        {"no archive", "PK not really", "damaged"},
    };
    for (const Refusal& c : cases) {
        std::string why;
        const auto files = SkinFiles::FromZip(
            {reinterpret_cast<const std::uint8_t*>(c.archive.data()), c.archive.size()}, &why);
        if (files) {
            const auto read = ReadSkin(*files);
            EXPECT_FALSE(read.skin) << c.what;
            why = read.error;
        }
        EXPECT_NE(why.find(c.reasonNames), std::string::npos) << c.what << ": " << why;
    }
}

TEST(SkinFiles, BitmapsBeyondTheSkinsPixelBudgetAreRefused) {
    SkinFiles files;
    files.Put("main.bmp", Bytes(BmpText(Pattern(275, 116, 1))));
    files.Put("eqmain.bmp", Bytes(BmpText(Pattern(275, 315, 1))));
    EXPECT_TRUE(ReadSkin(files, 275 * 116 + 275 * 315).skin);
    const auto refused = ReadSkin(files, 275 * 116 + 275 * 315 - 1);
    EXPECT_FALSE(refused.skin);
    EXPECT_NE(refused.error.find("eqmain.bmp"), std::string::npos) << refused.error;
}

// ---- viscolor.txt -------------------------------------------------------------

std::vector<std::string> Lines(int n) {
    std::vector<std::string> l;
    for (int i = 1; i <= n; ++i)
        l.push_back(std::to_string(i) + "," + std::to_string(i) + "," + std::to_string(i) + " // line " +
                    std::to_string(i));
    return l;
}

TEST(VisColors, BarAndPeakLinesWithDefaultsForWhatTheFileLacks) {
    struct Case {
        int lines;
        std::vector<std::string> full; // expected 17 rows
    };
    const auto& d = DefaultVisColors();
    const auto fileRows = [](int from, int to) {
        std::vector<std::string> r;
        for (int i = from; i <= to; ++i)
            r.push_back(Lines(24)[static_cast<std::size_t>(i - 1)]);
        return r;
    };
    const auto defaults = [&](int from) {
        std::vector<std::string> r;
        for (int i = from; i <= 16; ++i)
            r.emplace_back(d[static_cast<std::size_t>(i)]);
        return r;
    };
    const auto join = [](std::vector<std::string> a, const std::vector<std::string>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const std::vector<Case> cases = {
        {24, join(fileRows(3, 18), fileRows(24, 24))},
        {30, join(fileRows(3, 18), fileRows(24, 24))},
        {20, join(fileRows(3, 18), defaults(16))},
        {10, join(fileRows(3, 10), defaults(8))},
        {2, defaults(0)},
        {1, defaults(0)},
        {0, defaults(0)},
    };
    for (const Case& c : cases) {
        const VisColors v = ReadVisColors(Lines(c.lines));
        EXPECT_EQ(v.full, c.full) << c.lines << " lines";
        ASSERT_EQ(v.shade.size(), 38u);
        // From the top bar colour (entry 15) down to entry 0; the peak is not used.
        EXPECT_EQ(v.shade[0], v.full[15]);
        EXPECT_EQ(v.shade[1], v.full[15]);
        EXPECT_EQ(v.shade[2], v.full[14]);
        EXPECT_EQ(v.shade[35], v.full[0]);
        EXPECT_EQ(v.shade[37], v.full[0]);
        EXPECT_EQ(v.shade[34], v.full[1]);
    }
    const VisColors none = ReadVisColors({});
    EXPECT_EQ(none.shade.front(), "24,132,8");
    EXPECT_EQ(none.shade.back(), "239,49,16");
    EXPECT_EQ(none.background, 0u);
}

TEST(VisColors, ColourTexts) {
    const std::vector<std::pair<std::string, ColorRef>> cases = {
        {"239,49,16", 0x1031EFu},
        {"0,0,0\t\t// black", 0u},
        {" 10, 20,30 // comment", 0x1E140Au},
        {"1,2, 3", 0x000201u}, // a blank right after the second comma gives blue 0
        {"256,257,258", 0x020100u},
        {"12", 12u},
        {"", 0u},
        {"a,b,c", 0u},
    };
    for (const auto& [text, want] : cases)
        EXPECT_EQ(ParseColorText(text), want) << text;
}

TEST(VisColors, LinesSplitAsAStringListDoes) {
    EXPECT_EQ(SplitLines("a\r\nb\nc\rd"), (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(SplitLines("a\r\n\r\nb\r\n"), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_TRUE(SplitLines("").empty());
}

// ---- region.txt ---------------------------------------------------------------

TEST(Regions, PointListsWithCommasOrBlanksGiveTheSamePolygons) {
    const std::vector<Polygon> want = {{{0, 0}, {275, 0}, {275, 116}, {0, 116}},
                                       {{10, 10}, {20, 10}, {20, 20}, {10, 20}}};
    const std::vector<std::string> lists = {
        "0,0, 275,0, 275,116, 0,116, 10,10, 20,10, 20,20, 10,20",
        "0,0 275,0 275,116 0,116 10,10 20,10 20,20 10,20",
        "  0,0   275 , 0 275,116,0,116 10,10 20,10 20,20 10,20  ",
    };
    for (const auto& list : lists)
        EXPECT_EQ(RegionPolygons({"4, 4", list}), want) << list;
}

TEST(Regions, ShortOrOddListsNeverReadPastTheValues) {
    struct Case {
        RegionTexts texts;
        std::vector<Polygon> want;
    };
    const std::vector<Case> cases = {
        {{"3,4", "1,2,3,4,5,6,7,8"}, {{{1, 2}, {3, 4}, {5, 6}}}},
        {{"5", "1,2,3,4"}, {}},
        {{"2,-1,2", "1,2,3,4,5,6,7,8"}, {{{1, 2}, {3, 4}}}},
        {{"", "1,2"}, {}},
        {{"1", ""}, {}},
        {{"2", "1,,3,4"}, {{{1, 0}, {3, 4}}}},
        {{"1,1", "1,2,3"}, {{{1, 2}}}},
        {{"399,1", std::string(800 * 2, '1') + ",7,8"}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RegionPolygons(c.texts), c.want) << c.texts.numPoints << " | " << c.texts.pointList;
    // A polygon above the point limit is left out; the one after it still reads.
    std::string many;
    for (int i = 0; i < 399; ++i)
        many += "1,1,";
    EXPECT_EQ(RegionPolygons({"399,1", many + "7,8"}), (std::vector<Polygon>{{{7, 8}}}));
}

TEST(Regions, SectionsAndKeysAreFoundWithoutRegardToCase) {
    const SkinRegions r = ReadRegionTexts("[normal]\r\nnumpoints=4\r\nPOINTLIST=0,0,1,0,1,1,0,1\r\n"
                                          "[WINDOWSHADE]\r\nNumPoints=2\r\n[Equalizer]\r\nPointList=5,5\r\n");
    EXPECT_EQ(r.normal, (RegionTexts{"4", "0,0,1,0,1,1,0,1"}));
    EXPECT_EQ(r.windowShade, (RegionTexts{"2", ""}));
    EXPECT_EQ(r.equalizer, (RegionTexts{"", "5,5"}));
    EXPECT_EQ(r.ForType(kFullMode), &r.normal);
    EXPECT_EQ(r.ForType(kShadowMode), &r.windowShade);
    EXPECT_EQ(r.ForType(kSfx), &r.equalizer);
    EXPECT_EQ(r.ForType(kPlaylist), nullptr);
}

// ---- pledit.txt ---------------------------------------------------------------

TEST(PlEdit, ColourValues) {
    const std::vector<std::pair<std::string, ColorRef>> cases = {
        {"#00FF00", 65280u},
        {"#0000FF", 16711680u},
        {"#FFFFFF", 16777215u},
        {"#00FF00FF", 65280u},
        {"#2499ff", 0xFF9924u},
        {"#7G0000", 7u},
        {"#12", 0x12u},
        {"", 0u},
        {"#", 0u},
    };
    for (const auto& [text, want] : cases)
        EXPECT_EQ(ParsePlEditColor(text), want) << text;
}

TEST(PlEdit, MissingKeysKeepTheirDefaults) {
    EXPECT_EQ(ReadPlaylistLook("[text]\nnormalbg=#102030\nFont=Tahoma\n"),
              (PlaylistLook{0x302010, 0x00FF00, 0xFF0000, 0xFFFFFF, "Tahoma"}));
    EXPECT_EQ(ReadPlaylistLook("garbage"), PlaylistLook{});
}

} // namespace
