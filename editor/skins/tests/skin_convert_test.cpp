#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "core/util/pic_collection.h"
#include "editor/skins/skin.h"
#include "platform/picture/bmp_codec.h"
#include "editor/skins/tests/skin_test_util.h"
#include "testkit/files.h"

namespace {

namespace fs = std::filesystem;
using namespace zul::skins;
using namespace zul::skins::testing;
using zul::pic::Rgb;

int CollectionCount(const std::string& file) {
    TPicCollection c(file.c_str(), false);
    return c.GetCount();
}

// Differing pixels between dest's block at (dx, dy) and source's at (sx, sy).
int Differ(const Bitmap& dest, int dx, int dy, const Bitmap& source, int sx, int sy, int w, int h) {
    int wrong = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (!dest.Contains(dx + x, dy + y) || !source.Contains(sx + x, sy + y) ||
                !(dest.Pixel(dx + x, dy + y) == source.Pixel(sx + x, sy + y)))
                ++wrong;
    return wrong;
}

// ---- Real skins converted into the main page ----------------------------------

class FullModeTest : public ::testing::TestWithParam<RealSkin> {};

TEST_P(FullModeTest, InterfaceFolderAndPreviewHoldTheSkinsOwnPicturesAtTheirPlaces) {
    const RealSkin p = GetParam();
    const fs::path src = Artefacts() / p.name;
    std::string why;
    const auto files = Open(p, &why);
    ASSERT_TRUE(files) << why;
    TSkin skin(p.name, BaseCollectionPath());
    std::string page;
    std::size_t polygons = 99;
    skin.SetRegionSink([&](const std::string& name, const std::vector<Polygon>& r) {
        page = name;
        polygons = r.size();
    });
    ASSERT_TRUE(skin.Load(*files, kFullMode, &why)) << why;
    zul::testkit::ScratchDir out("fullmode");
    ASSERT_TRUE(skin.Write(out.str(), kFullMode, &why)) << why;
    EXPECT_EQ(page, "Winamp FullMode");
    EXPECT_EQ(polygons, 0u);

    EXPECT_EQ(zul::testkit::ReadAll(out / "Name.txt"), p.name);
    EXPECT_EQ(CollectionCount(out.file("was.pcl")), 106);
    EXPECT_EQ(CollectionCount(out.file("text.pcl")), 85);
    EXPECT_EQ(CollectionCount(out.file("Numbers.pcl")), 12);
    int bmps = 0;
    for (const auto& e : fs::directory_iterator(out.Path()))
        bmps += e.path().extension() == ".bmp" ? 1 : 0;
    EXPECT_EQ(bmps, 38);
    EXPECT_EQ(SplitLines(zul::testkit::ReadAll(out / "viscolor.txt")), skin.FullColors());

    const Bitmap main = ReadBmpFile(src / "main.bmp");
    const Bitmap cbuttons = ReadBmpFile(src / "cbuttons.bmp");
    const Bitmap titlebar = ReadBmpFile(src / "titlebar.bmp");
    const Bitmap posbar = ReadBmpFile(src / "posbar.bmp");
    const Bitmap volume = ReadBmpFile(src / "volume.bmp");
    const Bitmap shufrep = ReadBmpFile(src / "shufrep.bmp");
    ASSERT_FALSE(main.Empty());

    // The written pictures are the skin's own crops.
    EXPECT_EQ(ReadBmpFile(out / "PlayButton.bmp"), Cut(cbuttons, {23, 0, 46, 18}));
    EXPECT_EQ(ReadBmpFile(out / "PPlayButton.bmp"), Cut(cbuttons, {23, 18, 46, 36}));
    EXPECT_EQ(ReadBmpFile(out / "ACaption.bmp"), Cut(titlebar, {27, 0, 302, 14}));
    EXPECT_EQ(ReadBmpFile(out / "APShuffle.bmp"), Cut(shufrep, {29, 45, 75, 60}));
    EXPECT_EQ(FromCollection(out.file("was.pcl"), "Pos~HTH1.bmp"), Cut(posbar, {278, 0, 307, 10}));
    EXPECT_EQ(FromCollection(out.file("was.pcl"), "Vol~HBT5.bmp"), Cut(volume, {0, 75, 68, 88}));

    // The preview: the places the main page shows them.
    Bitmap preview;
    skin.DrawPreview(preview, kFullMode);
    ASSERT_EQ(preview.Width(), 275);
    ASSERT_EQ(preview.Height(), 116);
    struct Spot {
        const char* what;
        const Bitmap* source;
        int sx, sy, dx, dy, w, h;
    };
    const Spot spots[] = {
        {"display", &main, 30, 20, 30, 20, 70, 20},
        {"previous", &cbuttons, 0, 0, 16, 88, 23, 18},
        {"play", &cbuttons, 23, 0, 39, 88, 23, 18},
        {"stop", &cbuttons, 69, 0, 85, 88, 23, 18},
        {"next", &cbuttons, 92, 0, 108, 88, 22, 18},
        {"open", &cbuttons, 114, 0, 136, 89, 22, 16},
        {"title bar", &titlebar, 27 + 9, 0, 9, 0, 230, 3}, // between the window buttons
        {"close", &titlebar, 18, 0, 264, 3, 9, 9},
        {"shuffle", &shufrep, 29, 0, 164, 89, 46, 15},
        {"position thumb", &posbar, 248, 0, 50, 72, 29, 10},
        {"position track", &posbar, 80, 0, 16 + 80, 72, 100, 10},
        {"volume track", &volume, 0, 15 * 27, 107, 57, 50, 13},
        {"volume thumb", &volume, 15, 422, 159, 58, 14, 11},
    };
    for (const Spot& s : spots) {
        // Older skins' volume.bmp (Debian's, 68 by 418) has no thumb rows.
        if (s.source->Height() < s.sy + s.h) continue;
        EXPECT_EQ(Differ(preview, s.dx, s.dy, *s.source, s.sx, s.sy, s.w, s.h), 0) << s.what;
    }
}

INSTANTIATE_TEST_SUITE_P(Skins, FullModeTest,
                         ::testing::Values(RealSkin{"Default", ""}, RealSkin{"Refugee", ".zip"},
                                           RealSkin{"Refugee", ""}, RealSkin{"Debian", ".wsz"}),
                         [](const auto& info) { return CaseName(info.param); });

// ---- Character pictures ---------------------------------------------------------

TEST(CharacterPictures, TextCellsGiveEightyFivePicturesNamedByTheirHexCode) {
    std::string why;
    const auto files = SkinFiles::FromFolder((Artefacts() / "Refugee").string(), &why);
    ASSERT_TRUE(files) << why;
    TSkin skin("Refugee", BaseCollectionPath());
    ASSERT_TRUE(skin.Load(*files, kFullMode, &why)) << why;
    const Bitmap text = skin.Data().text;
    PclItem item;
    skin.MakeTextPictures(item);
    ASSERT_EQ(item.names.size(), 85u);
    const std::vector<std::string> head = {"22", "40", "20", "3A", "3C", "3E", "2D", "27"};
    EXPECT_EQ(std::vector<std::string>(item.names.begin(), item.names.begin() + 8), head);
    EXPECT_EQ(item.names[23], "41");
    EXPECT_EQ(item.names[24], "61");
    EXPECT_EQ(item.names[74], "7A");
    EXPECT_EQ(item.names[75], "30");
    EXPECT_EQ(item.names[84], "39");
    EXPECT_EQ(*item.pictures[23], *item.pictures[24]);
    EXPECT_EQ(*item.pictures[23], Cut(text, {0, 0, 5, 6}));     // A
    EXPECT_EQ(*item.pictures[1], Cut(text, {136, 0, 143, 6}));  // @, 7 wide
    EXPECT_EQ(*item.pictures[76], Cut(text, {5, 6, 10, 12}));   // 1
    EXPECT_EQ(*item.pictures[22], Cut(text, {20, 12, 25, 18})); // *
}

Bitmap GlyphStrip(int width, std::uint8_t seed) {
    Bitmap b(width, 13);
    for (int y = 0; y < 13; ++y)
        for (int x = 0; x < width; ++x)
            b.SetPixel(x, y,
                       Rgb{static_cast<std::uint8_t>(x * 3 + seed), static_cast<std::uint8_t>(y * 11),
                           static_cast<std::uint8_t>(x / 9 * 20)});
    return b;
}

std::vector<std::uint8_t> BmpBytes(const Bitmap& b) {
    return zul::pic::WriteBmp(b);
}

TEST(CharacterPictures, DigitsAreFramedByTheBlankGlyphAndTheMinusSitsInColumnsFourToTen) {
    struct Case {
        const char* what;
        bool numbers, numsEx;
    };
    for (const Case c : {Case{"numbers.bmp", true, false}, Case{"nums_ex.bmp", false, true},
                         Case{"both: nums_ex.bmp wins", true, true}}) {
        const Bitmap numbers = GlyphStrip(99, 1), numsEx = GlyphStrip(108, 101);
        SkinFiles files;
        if (c.numbers) files.Put("NUMBERS.BMP", BmpBytes(numbers));
        if (c.numsEx) files.Put("nums_ex.bmp", BmpBytes(numsEx));
        TSkin skin("t", BaseCollectionPath());
        std::string why;
        ASSERT_TRUE(skin.Load(files, kFullMode, &why)) << why;
        const Bitmap& f = c.numsEx ? numsEx : numbers;
        PclItem item;
        skin.MakeNumberPictures(item);
        ASSERT_EQ(item.names, (std::vector<std::string>{"30", "31", "32", "33", "34", "35", "36", "37", "38",
                                                        "39", "20", "2D"}))
            << c.what;
        for (std::size_t i = 0; i < 12; ++i) {
            const Bitmap& pic = *item.pictures[i];
            ASSERT_EQ(pic.Width(), 13);
            ASSERT_EQ(pic.Height(), 13);
            // Columns 0, 1, 11 and 12 repeat the blank glyph's first two columns.
            EXPECT_EQ(Differ(pic, 0, 0, f, 90, 0, 2, 13), 0) << c.what << " " << item.names[i];
            EXPECT_EQ(Differ(pic, 11, 0, f, 90, 0, 2, 13), 0) << c.what << " " << item.names[i];
        }
        EXPECT_EQ(Differ(*item.pictures[7], 2, 0, f, 63, 0, 9, 13), 0) << c.what << ": 7";
        const Bitmap& minus = *item.pictures[11];
        if (c.numsEx) {
            // The 8-pixel minus glyph, scaled onto 9 columns, starts at column 4.
            EXPECT_EQ(minus.Pixel(4, 0), f.Pixel(100, 0)) << c.what;
            EXPECT_EQ(minus.Pixel(4, 12), f.Pixel(100, 12)) << c.what;
        } else {
            // The 2's middle bar on row 6 from column 4; the other rows stay blank.
            EXPECT_EQ(minus.Pixel(4, 6), f.Pixel(20, 6)) << c.what;
            EXPECT_EQ(minus.Pixel(4, 5), f.Pixel(90, 5)) << c.what;
            EXPECT_EQ(minus.Pixel(6, 7), f.Pixel(92, 7)) << c.what;
        }
    }
}

// ---- What a skin lacks comes from the base collection ---------------------------

TEST(BaseCollection, SkinWithOnlyMainBitmapTakesEveryOtherPictureFromWampbase) {
    const std::string base = BaseCollectionPath();
    ASSERT_TRUE(fs::exists(base)) << base;
    Bitmap main(275, 116);
    for (int y = 0; y < 116; ++y)
        for (int x = 0; x < 275; ++x)
            main.SetPixel(x, y, Rgb{static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 77});
    SkinFiles files;
    files.Put("Main.bmp", BmpBytes(main));
    TSkin skin("Own", base);
    std::string why;
    ASSERT_TRUE(skin.Load(files, kFullMode, &why)) << why;
    zul::testkit::ScratchDir out("fallback");
    ASSERT_TRUE(skin.Write(out.str(), kFullMode, &why)) << why;

    EXPECT_EQ(ReadBmpFile(out / "MainBitmap.bmp"), main);
    for (const char* name : {"PlayButton", "PPlayButton", "Repeat", "ACaption", "Exit", "PExit"}) {
        const Bitmap want = FromCollection(base, std::string(name) + ".bmp");
        ASSERT_FALSE(want.Empty()) << name;
        EXPECT_EQ(ReadBmpFile(out / (std::string(name) + ".bmp")), want) << name;
    }
    for (const char* name : {"Vol~HTT0.bmp", "Vol~HTT27.bmp", "Vol~HTH1.bmp", "Pos~HTT0.bmp", "Pos~HTH0.bmp"})
        EXPECT_EQ(FromCollection(out.file("was.pcl"), name), FromCollection(base, name)) << name;
    // Without balance.bmp the balance frames are the volume frames' columns 9 to 46.
    EXPECT_EQ(FromCollection(out.file("was.pcl"), "Bal~HTT10.bmp"),
              Cut(FromCollection(base, "Vol~HTT0.bmp"), {9, 0, 47, 13}));
    EXPECT_EQ(FromCollection(out.file("was.pcl"), "Bal~HTT0.bmp"),
              Cut(FromCollection(base, "Vol~HTT27.bmp"), {9, 0, 47, 13}));
    EXPECT_EQ(FromCollection(out.file("text.pcl"), "41"), FromCollection(base, "41.bmp"));
    EXPECT_EQ(FromCollection(out.file("Numbers.pcl"), "35"), FromCollection(base, "_35.bmp"));
    EXPECT_EQ(FromCollection(out.file("Numbers.pcl"), "2D"), FromCollection(base, "_2D.bmp"));
    EXPECT_EQ(CollectionCount(out.file("was.pcl")), 106);
    EXPECT_EQ(SplitLines(zul::testkit::ReadAll(out / "viscolor.txt")).size(), 17u);
}

// ---- The analyser's background, the outline and refusals ------------------------

TEST(FullMode, AnalyserBackgroundDotsAndOutlineFromTheSkinsTexts) {
    SkinFiles files;
    files.Put("main.bmp", BmpBytes(Bitmap(275, 116)));
    files.Put("viscolor.txt",
              {'1', '0', ',', '2', '0', ',', '3', '0', '\n', '2', '5', '5', ',', '0', ',', '0', '\n'});
    const std::string region = "[Normal]\nNumPoints=4\nPointList=0,0 275,0 275,100 0,100\n";
    files.Put("region.txt", std::vector<std::uint8_t>(region.begin(), region.end()));
    TSkin skin("t", BaseCollectionPath());
    std::vector<Polygon> stored;
    skin.SetRegionSink([&](const std::string&, const std::vector<Polygon>& r) { stored = r; });
    std::string why;
    ASSERT_TRUE(skin.Load(files, kFullMode, &why)) << why;
    const Bitmap& osc = *skin.Items(kFullMode).Items().at(1).picture;
    ASSERT_EQ(osc.Width(), 76);
    ASSERT_EQ(osc.Height(), 16);
    int wrong = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 76; ++x) {
            const bool dot = y % 2 == 1 && x % 2 == 0;
            wrong += osc.Pixel(x, y) == (dot ? Rgb{0, 0, 255} : Rgb{30, 20, 10}) ? 0 : 1;
        }
    EXPECT_EQ(wrong, 0);

    Bitmap preview;
    skin.DrawPreview(preview, kFullMode);
    EXPECT_EQ(preview.Pixel(10, 99), (Rgb{0, 0, 0}));
    EXPECT_EQ(preview.Pixel(10, 101), (Rgb{0xC0, 0xC0, 0xC0}));
    zul::testkit::ScratchDir out("outline");
    ASSERT_TRUE(skin.Write(out.str(), kFullMode, &why)) << why;
    EXPECT_EQ(stored, (std::vector<Polygon>{{{0, 0}, {275, 0}, {275, 100}, {0, 100}}}));
}

TEST(FullMode, DamagedSkinIsRefusedAndTheConvertedOneStays) {
    std::string why;
    const auto good = SkinFiles::FromFolder((Artefacts() / "Debian").string(), &why);
    ASSERT_TRUE(good) << why;
    TSkin skin("Debian", BaseCollectionPath());
    ASSERT_TRUE(skin.Load(*good, kFullMode, &why)) << why;
    const Bitmap before = *skin.Items(kFullMode).Items().at(0).picture;
    SkinFiles damaged = *good;
    damaged.Put("cbuttons.bmp", {'B', 'M', 1, 2, 3});
    EXPECT_FALSE(skin.Load(damaged, kFullMode, &why));
    EXPECT_NE(why.find("cbuttons.bmp"), std::string::npos) << why;
    EXPECT_EQ(skin.Items(kFullMode).Items().size(), 38u);
    EXPECT_EQ(*skin.Items(kFullMode).Items().at(0).picture, before);
    EXPECT_EQ(skin.Data().Bitmap(kMainBmp), before);
}

// ---- Shade strip, playlist and effects pages ------------------------------------

struct Converted {
    TSkin skin;
    zul::testkit::ScratchDir out;
    Bitmap preview;
    Converted(const RealSkin& p, int type) : skin(p.name, BaseCollectionPath()), out("othertypes") {
        std::string why;
        const auto files = Open(p, &why);
        EXPECT_TRUE(files) << why;
        if (!files) return;
        EXPECT_TRUE(skin.Load(*files, type, &why)) << why;
        EXPECT_TRUE(skin.Write(out.str(), type, &why)) << why;
        skin.DrawPreview(preview, type);
    }
    int Bmps() const {
        int n = 0;
        for (const auto& e : fs::directory_iterator(out.Path()))
            n += e.path().extension() == ".bmp" ? 1 : 0;
        return n;
    }
};

class OtherTypesTest : public ::testing::TestWithParam<RealSkin> {};

TEST_P(OtherTypesTest, ShadeStripTakesTitleBarPicturesAtTheirPlaces) {
    const Bitmap titlebar = ReadBmpFile(Artefacts() / GetParam().name / "titlebar.bmp");
    Converted c(GetParam(), kShadowMode);
    EXPECT_EQ(c.Bmps(), 10);
    EXPECT_EQ(CollectionCount(c.out.file("sh.pcl")), 5);
    EXPECT_EQ(CollectionCount(c.out.file("SHText.pcl")), 85);
    EXPECT_EQ(SplitLines(zul::testkit::ReadAll(c.out / "SHvcolor.txt")), c.skin.ShadeColors());
    EXPECT_EQ(ReadBmpFile(c.out / "SHPCaption.bmp"), Cut(titlebar, {27, 42, 302, 57}));
    EXPECT_EQ(FromCollection(c.out.file("sh.pcl"), "SHPos~HBT0.bmp"), Cut(titlebar, {0, 36, 17, 43}));
    ASSERT_EQ(c.preview.Width(), 275);
    ASSERT_EQ(c.preview.Height(), 14);
    EXPECT_EQ(Differ(c.preview, 30, 0, titlebar, 57, 29, 190, 14), 0) << "strip";
    EXPECT_EQ(Differ(c.preview, 6, 3, titlebar, 0, 0, 9, 9), 0) << "menu";
    EXPECT_EQ(Differ(c.preview, 254, 3, titlebar, 0, 27, 9, 9), 0) << "restore";
    EXPECT_EQ(Differ(c.preview, 264, 3, titlebar, 18, 0, 9, 9), 0) << "close";
    EXPECT_EQ(Differ(c.preview, 226, 4, titlebar, 17, 36, 3, 7), 0) << "thumb";
    EXPECT_EQ(Differ(c.preview, 229, 4, titlebar, 3, 36, 14, 7), 0) << "track beyond the thumb";
}

TEST_P(OtherTypesTest, PlaylistTakesPlEditPicturesColoursAndFont) {
    const fs::path src = Artefacts() / GetParam().name;
    const Bitmap pledit = ReadBmpFile(src / "pledit.bmp");
    const PlaylistLook look = ReadPlaylistLook(zul::testkit::ReadAll(src / "pledit.txt"));
    Converted c(GetParam(), kPlaylist);
    const auto lines = SplitLines(zul::testkit::ReadAll(c.out / "treeprop.ini"));
    ASSERT_EQ(lines.size(), 19u);
    EXPECT_EQ(lines[7], "TextColor=" + std::to_string(look.normal));
    EXPECT_EQ(lines[9], "CursorColor=" + std::to_string(look.selectedBG));
    EXPECT_EQ(lines[13], "TextFontName=" + look.font);
    EXPECT_EQ(lines[15], "ScrollBar=#\\pictures\\WinampPL\\PLScroll.pcl");
    EXPECT_EQ(lines[18], "PlayingItemTextColor=" + std::to_string(look.current));
    EXPECT_EQ(CollectionCount(c.out.file("PLScroll.pcl")), 4);
    EXPECT_EQ(CollectionCount(c.out.file("PLtext.pcl")), 85);
    EXPECT_EQ(c.Bmps(), 25);
    const Bitmap back = ReadBmpFile(c.out / "PlBack.bmp");
    ASSERT_EQ(back.Width(), 525);
    ASSERT_EQ(back.Height(), 511);
    const Rgb bg{static_cast<std::uint8_t>(look.normalBG >> 16),
                 static_cast<std::uint8_t>(look.normalBG >> 8), static_cast<std::uint8_t>(look.normalBG)};
    EXPECT_EQ(back.Pixel(300, 400), bg);

    ASSERT_EQ(c.preview.Width(), 350);
    ASSERT_EQ(c.preview.Height(), 116);
    EXPECT_EQ(c.preview.Pixel(100, 60), bg);
    struct Spot {
        const char* what;
        int sx, sy, dx, dy, w, h;
    };
    const Spot spots[] = {
        {"left corner", 0, 0, 0, 0, 25, 20},        {"right corner", 153, 0, 325, 0, 25, 20},
        {"caption", 26, 0, 125, 0, 100, 20},        {"first filler", 127, 0, 25, 0, 25, 20},
        {"last filler", 127, 0, 300, 0, 25, 20},    {"left side, lower", 0, 42, 0, 49, 12, 29},
        {"right side", 31, 42, 330, 20, 20, 10},    {"buttons' border", 0, 72, 0, 78, 125, 38},
        {"time border", 126, 72, 200, 78, 150, 38}, {"thumb", 52, 53, 335, 40, 8, 18},
    };
    for (const Spot& s : spots)
        EXPECT_EQ(Differ(c.preview, s.dx, s.dy, pledit, s.sx, s.sy, s.w, s.h), 0) << s.what;
}

TEST_P(OtherTypesTest, EffectsPageTakesEqMainPicturesAndSliderFrames) {
    const Bitmap eq = ReadBmpFile(Artefacts() / GetParam().name / "eqmain.bmp");
    Converted c(GetParam(), kSfx);
    EXPECT_EQ(c.Bmps(), 18);
    EXPECT_EQ(CollectionCount(c.out.file("SFX.pcl")), 58);
    const std::string sfx = c.out.file("SFX.pcl");
    EXPECT_EQ(FromCollection(sfx, "SFXPos~VTT0.bmp"), Cut(eq, {208, 229, 222, 293}));
    EXPECT_EQ(FromCollection(sfx, "SFXPos~VBT13.bmp"), Cut(eq, {13, 229, 27, 293}));
    EXPECT_EQ(FromCollection(sfx, "SFXPos~VTT14.bmp"), Cut(eq, {208, 164, 222, 228}));
    EXPECT_EQ(FromCollection(sfx, "SFXPos~VTT27.bmp"), Cut(eq, {13, 164, 27, 228}));
    const Bitmap thumb = FromCollection(sfx, "SFXPos~VTH1.bmp");
    ASSERT_EQ(thumb.Width(), 12);
    EXPECT_EQ(thumb.Pixel(0, 5), (Rgb{255, 255, 255}));
    EXPECT_EQ(Differ(thumb, 1, 0, eq, 0, 176, 11, 11), 0);

    ASSERT_EQ(c.preview.Width(), 275);
    EXPECT_EQ(Differ(c.preview, 0, 0, eq, 0, 134, 275, 14), 0) << "caption";
    EXPECT_EQ(Differ(c.preview, 217, 18, eq, 224, 164, 44, 12), 0) << "presets";
    EXPECT_EQ(Differ(c.preview, 241, 38, eq, 0, 164, 11, 11), 0) << "band 9's thumb";
    EXPECT_EQ(Differ(c.preview, 240, 49, eq, 208, 229 + 11, 14, 53), 0) << "band 9's track, frame 0";
    EXPECT_EQ(Differ(c.preview, 78, 38, eq, 13, 164, 14, 50), 0) << "band 0's track, frame 27";
    EXPECT_EQ(Differ(c.preview, 21, 38, eq, 13, 229, 14, 20), 0) << "preamplifier, frame 13";
}

INSTANTIATE_TEST_SUITE_P(Skins, OtherTypesTest,
                         ::testing::Values(RealSkin{"Refugee", ""}, RealSkin{"Debian", ".wsz"},
                                           RealSkin{"Default", ".zip"}),
                         [](const auto& info) { return CaseName(info.param); });

TEST(OtherTypes, SkinWithoutPlaylistOrEqualiserFilesTakesDefaultsAndBasePictures) {
    const std::string base = BaseCollectionPath();
    TSkin skin("Bare", base);
    std::string why;
    ASSERT_TRUE(skin.Load(SkinFiles(), kPlaylist, &why)) << why;
    ASSERT_TRUE(skin.Load(SkinFiles(), kSfx, &why)) << why;
    zul::testkit::ScratchDir out("bare");
    ASSERT_TRUE(skin.Write(out.str(), kPlaylist, &why)) << why;
    ASSERT_TRUE(skin.Write(out.str(), kSfx, &why)) << why;
    const auto lines = SplitLines(zul::testkit::ReadAll(out / "treeprop.ini"));
    ASSERT_EQ(lines.size(), 19u);
    EXPECT_EQ(lines[7], "TextColor=65280");
    EXPECT_EQ(lines[9], "CursorColor=16711680");
    EXPECT_EQ(lines[13], "TextFontName=Arial");
    EXPECT_EQ(lines[18], "PlayingItemTextColor=16777215");
    // Without pledit.bmp the scroll bar has one thumb.
    EXPECT_EQ(CollectionCount(out.file("PLScroll.pcl")), 3);
    EXPECT_EQ(FromCollection(out.file("PLScroll.pcl"), "PLScroll~VTH0.bmp"),
              FromCollection(base, "PLScroll~VTH0.bmp"));
    EXPECT_EQ(ReadBmpFile(out / "APlCaption.bmp"), FromCollection(base, "APlCaption.bmp"));
    EXPECT_EQ(FromCollection(out.file("SFX.pcl"), "SFXPos~VTT20.bmp"),
              FromCollection(base, "SFXPos~VTT20.bmp"));
    EXPECT_EQ(ReadBmpFile(out / "AEqOn.bmp"), FromCollection(base, "AEqOn.bmp"));
    EXPECT_FALSE(fs::exists(out / "viscolor.txt"));
}

// ---- The Winamp pages' extra pictures --------------------------------------------

// The pictures the item tables leave out or cut where a Winamp window does not
// have them, written into the interface's Extra folder: each the skin's own
// block at the published place.
class ExtrasTest : public ::testing::TestWithParam<RealSkin> {};

TEST_P(ExtrasTest, ExtraFolderHoldsTheSkinsBlocksAtThePublishedPlaces) {
    const RealSkin p = GetParam();
    const fs::path src = Artefacts() / p.name;
    std::string why;
    const auto files = Open(p, &why);
    ASSERT_TRUE(files) << why;
    TSkin skin(p.name, BaseCollectionPath());
    zul::testkit::ScratchDir out("extras");
    for (int type : {kFullMode, kPlaylist, kSfx}) {
        ASSERT_TRUE(skin.Load(*files, type, &why)) << why;
        ASSERT_TRUE(skin.Write(out.str(), type, &why)) << why;
    }
    const fs::path extra = out / "Extra";
    struct Block {
        const char* name;
        const char* bitmap;
        Rect source;
    };
    const Block blocks[] = {
        {"Shuffle", "shufrep.bmp", {28, 0, 75, 15}},
        {"APShuffle", "shufrep.bmp", {28, 45, 75, 60}},
        {"ClutterTop", "titlebar.bmp", {304, 0, 312, 3}},
        {"ClutterO", "titlebar.bmp", {304, 3, 312, 11}},
        {"PClutterO", "titlebar.bmp", {304, 47, 312, 55}},
        {"PClutterV", "titlebar.bmp", {336, 77, 344, 84}},
        {"ClutterBottom", "titlebar.bmp", {304, 40, 312, 43}},
        {"EqOn", "eqmain.bmp", {10, 119, 36, 131}},
        {"APEqOn", "eqmain.bmp", {187, 119, 213, 131}},
        {"EqAuto", "eqmain.bmp", {36, 119, 68, 131}},
        {"AEqAuto", "eqmain.bmp", {95, 119, 127, 131}},
        {"EqClose", "eqmain.bmp", {0, 116, 9, 125}},
        {"PEqClose", "eqmain.bmp", {0, 125, 9, 134}},
        {"PPlClose", "pledit.bmp", {52, 42, 61, 51}},
    };
    for (const Block& b : blocks)
        EXPECT_EQ(ReadBmpFile(extra / (std::string(b.name) + ".bmp")),
                  Cut(ReadBmpFile(src / b.bitmap), b.source))
            << b.name;

    // Composed: the mono and stereo lights side by side, lit in turn.
    const Bitmap monoster = ReadBmpFile(src / "monoster.bmp");
    const Bitmap mono = ReadBmpFile(extra / "MonoSter1.bmp");
    ASSERT_EQ(mono.Width(), 56);
    EXPECT_EQ(Differ(mono, 0, 0, monoster, 29, 0, 27, 12), 0) << "mono lit";
    EXPECT_EQ(Differ(mono, 27, 0, monoster, 0, 12, 29, 12), 0) << "stereo dark";
    EXPECT_EQ(Differ(ReadBmpFile(extra / "MonoSter2.bmp"), 27, 0, monoster, 0, 0, 29, 12), 0) << "stereo lit";
    // The stopped state: main.bmp's two columns, then the stop sign.
    const Bitmap stopped = ReadBmpFile(extra / "PlayPaus3.bmp");
    EXPECT_EQ(Differ(stopped, 0, 0, ReadBmpFile(src / "main.bmp"), 24, 28, 2, 9), 0);
    EXPECT_EQ(Differ(stopped, 2, 0, ReadBmpFile(src / "playpaus.bmp"), 18, 0, 9, 9), 0);
    // The time digits step 12 pixels: the glyph, then three columns of the blank.
    const Bitmap digits = ReadBmpFile(src / "nums_ex.bmp");
    const Bitmap seven = FromCollection((extra / "Time.pcl").string(), "37");
    ASSERT_EQ(seven.Width(), 12);
    EXPECT_EQ(Differ(seven, 0, 0, digits, 63, 0, 9, 13), 0);
    EXPECT_EQ(Differ(seven, 9, 0, digits, 90, 0, 3, 13), 0);
    // The graph's field with the preamplifier's line as a last row.
    const Bitmap eqmain = ReadBmpFile(src / "eqmain.bmp");
    const Bitmap graph = ReadBmpFile(extra / "EqGraph.bmp");
    ASSERT_EQ(graph.Height(), 20);
    EXPECT_EQ(Differ(graph, 0, 0, eqmain, 0, 294, 113, 19), 0);
    EXPECT_EQ(Differ(graph, 0, 19, eqmain, 0, 314, 113, 1), 0);
    // Slider thumbs one row taller, see-through left and below: the thumb travels 51 pixels.
    const Bitmap thumb = FromCollection((extra / "Sliders.pcl").string(), "SFXPos~VTH1.bmp");
    ASSERT_EQ(thumb.Width(), 12);
    ASSERT_EQ(thumb.Height(), 12);
    EXPECT_EQ(Differ(thumb, 1, 0, eqmain, 0, 176, 11, 11), 0);
    EXPECT_EQ(thumb.Pixel(0, 5), (Rgb{255, 255, 255}));
    EXPECT_EQ(thumb.Pixel(6, 11), (Rgb{255, 255, 255}));
    // The play list's bar over the groove: whole 29-row tiles of the right side,
    // the thumb in columns 5 to 12 and see-through left of it; the page's
    // properties name that bar.
    const Bitmap pledit = ReadBmpFile(src / "pledit.bmp");
    EXPECT_EQ(FromCollection((extra / "PLScroll.pcl").string(), "PLScroll~VTT0.bmp"),
              Cut(pledit, {31, 42, 44, 71}));
    const Bitmap plThumb = FromCollection((extra / "PLScroll.pcl").string(), "PLScroll~VTH0.bmp");
    EXPECT_EQ(Differ(plThumb, 5, 0, pledit, 52, 53, 8, 18), 0);
    EXPECT_EQ(plThumb.Pixel(2, 9), (Rgb{255, 255, 255}));
    const auto lines = SplitLines(zul::testkit::ReadAll(extra / "treeprop.ini"));
    ASSERT_EQ(lines.size(), 19u);
    EXPECT_EQ(lines[15], "ScrollBar=#\\pictures\\WinampPL\\Extra\\PLScroll.pcl");
    EXPECT_EQ(lines[11], "ControlBorderColor=-1");
    EXPECT_EQ(lines[7], SplitLines(zul::testkit::ReadAll(out / "treeprop.ini"))[7]);
}

INSTANTIATE_TEST_SUITE_P(Skins, ExtrasTest,
                         ::testing::Values(RealSkin{"Refugee", ""}, RealSkin{"Default", ".zip"}),
                         [](const auto& info) { return CaseName(info.param); });

TEST(Extras, VolumeBitmapWithoutThumbRowsGivesThumbsThatShowNothing) {
    // Thumbless: Refugee's volume.bmp cut to 420 rows, no balance.bmp; the
    // balance takes the volume's pictures, so neither bar has a thumb.
    std::string why;
    const auto files = Open({"Thumbless", ""}, &why);
    ASSERT_TRUE(files) << why;
    TSkin skin("Thumbless", BaseCollectionPath());
    ASSERT_TRUE(skin.Load(*files, kFullMode, &why)) << why;
    for (int s = 0; s < 2; ++s)
        for (const Bitmap& thumb : skin.Items(kFullMode).Scroll(s).thumbs) {
            ASSERT_EQ(thumb.Width(), 14);
            for (int y = 0; y < thumb.Height(); ++y)
                for (int x = 0; x < thumb.Width(); ++x)
                    ASSERT_EQ(thumb.Pixel(x, y), (Rgb{255, 255, 255}))
                        << "scroll " << s << " at " << x << "," << y;
        }
    // The tracks are still the bitmap's frames.
    EXPECT_EQ(skin.Items(kFullMode).Scroll(0).tracks[27],
              Cut(ReadBmpFile(Artefacts() / "Thumbless" / "volume.bmp"), {0, 405, 68, 418}));
}

} // namespace
