// The border, caption and bitmap-text kinds' arithmetic and records: where an
// edge strip stands for a page size, how its tiles and corners are laid, the
// caption picture's place, glyph names, rendered texts from a real font
// collection and a running label's steps.
#include "site/controls/bmp_text.h"
#include "site/controls/edge_kinds.h"

#include "core/util/pic_collection.h"
#include "core/util/string_params.h"
#include "testkit/files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zul::site::kinds {
namespace {

using zul::pic::Bitmap;
using zul::pic::Rgb;

Bitmap Solid(int w, int h, Rgb c) {
    Bitmap b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.SetPixel(x, y, c);
    return b;
}

TEST(EdgeKinds, BorderPlacesFollowThePage) {
    struct Case {
        std::int32_t style, pw, ph, mw, mh, top, bottom;
        std::optional<Place> want;
    } cases[] = {
        {kBorderLeft, 200, 300, 6, 9, 20, 10, Place{0, 20, 6, 270}},
        {kBorderLeft, 200, 400, 6, 9, 20, 10, Place{0, 20, 6, 370}},
        {kBorderRight, 500, 300, 6, 9, 0, 0, Place{494, 0, 6, 300}},
        {kBorderTop, 500, 300, 6, 9, 15, 5, Place{15, 0, 480, 9}},
        {kBorderBottom, 500, 300, 6, 9, 15, 5, Place{15, 291, 480, 9}},
        // No middle picture: thickness 0.
        {kBorderRight, 500, 300, 0, 0, 0, 0, Place{500, 0, 0, 300}},
        {kBorderNone, 500, 300, 6, 9, 0, 0, std::nullopt},
        {7, 500, 300, 6, 9, 0, 0, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BorderPlace(c.style, c.pw, c.ph, c.mw, c.mh, c.top, c.bottom), c.want)
            << "style " << c.style << " page " << c.pw << "x" << c.ph;
    EXPECT_TRUE(BorderRunsDown(kBorderLeft));
    EXPECT_TRUE(BorderRunsDown(kBorderRight));
    EXPECT_FALSE(BorderRunsDown(kBorderTop));
    EXPECT_FALSE(BorderRunsDown(kBorderBottom));
}

TEST(EdgeKinds, TilesBetweenTheCorners) {
    struct Case {
        std::int32_t length, nearLen, farLen, mid;
        std::vector<std::int32_t> tiles;
        std::int32_t farAt;
    } cases[] = {
        {50, 10, 10, 7, {10, 17, 24, 31, 38}, 40}, // the last tile reaches into the far corner
        {50, 0, 0, 10, {0, 10, 20, 30, 40}, 50},   // exactly covered
        {50, 0, 0, 0, {}, 50},                     // a middle below 1 stops the tiling
        {15, 10, 10, 7, {}, 5},                    // corners longer than the strip
        {21, 10, 10, 7, {10}, 11},
    };
    for (const auto& c : cases) {
        const StripLayout s = LayStrip(c.length, c.nearLen, c.farLen, c.mid);
        EXPECT_EQ(s.tiles, c.tiles) << c.length << " " << c.nearLen << " " << c.farLen << " " << c.mid;
        EXPECT_EQ(s.farAt, c.farAt) << c.length;
    }
}

TEST(EdgeKinds, StripsAndCaptionBarsAreDrawnFromTheirPictures) {
    const Rgb red{0, 0, 255}, green{0, 255, 0}, blue{255, 0, 0}, white{255, 255, 255};
    // A left border 50 high: corners 10 high, a two-coloured middle 7 high.
    Bitmap middle = Solid(4, 7, green);
    middle.SetPixel(0, 0, white);
    const Bitmap down = DrawStrip(4, 50, true, Solid(4, 10, red), middle, Solid(4, 10, blue));
    ASSERT_EQ(down.Width(), 4);
    ASSERT_EQ(down.Height(), 50);
    EXPECT_EQ(down.Pixel(0, 9), red);
    for (int y : {10, 17, 24, 31, 38})
        EXPECT_EQ(down.Pixel(0, y), white) << "tile at " << y;
    EXPECT_EQ(down.Pixel(0, 39), green);
    EXPECT_EQ(down.Pixel(0, 40), blue) << "the far corner over the last tile's end";
    EXPECT_EQ(down.Pixel(0, 49), blue);
    // A top border runs to the right.
    const Bitmap across = DrawStrip(30, 4, false, Bitmap(), Solid(7, 4, green), Solid(5, 4, red));
    EXPECT_EQ(across.Pixel(0, 0), green);
    EXPECT_EQ(across.Pixel(24, 3), green);
    EXPECT_EQ(across.Pixel(25, 0), red);
    EXPECT_TRUE(DrawStrip(0, 10, true, Bitmap(), middle, Bitmap()).Empty());

    // A caption 300 wide with a caption picture 101 wide: at 150 - 50.
    EXPECT_EQ(CaptionPicturePlace(300, 20, 101, 11), std::make_pair(100, 4));
    EXPECT_EQ(CaptionPicturePlace(301, 20, 3, 21), std::make_pair(149, 0)) << "each half truncated alone";
    const Bitmap bar = DrawCaptionBar(300, Solid(8, 20, red), Solid(10, 20, green), Solid(8, 20, blue),
                                      Solid(101, 12, white));
    ASSERT_EQ(bar.Height(), 20) << "the middle picture's height";
    EXPECT_EQ(bar.Pixel(7, 10), red);
    EXPECT_EQ(bar.Pixel(8, 10), green);
    EXPECT_EQ(bar.Pixel(99, 10), green);
    EXPECT_EQ(bar.Pixel(100, 4), white);
    EXPECT_EQ(bar.Pixel(200, 15), white);
    EXPECT_EQ(bar.Pixel(201, 10), green);
    EXPECT_EQ(bar.Pixel(100, 3), green);
    EXPECT_EQ(bar.Pixel(292, 10), blue);
    EXPECT_TRUE(DrawCaptionBar(300, Solid(8, 20, red), Bitmap(), Bitmap(), Bitmap()).Empty())
        << "no middle picture: no bar";
}

TEST(EdgeKinds, RecordsWholeEmptyAndDamaged) {
    TIStringParams full{std::string("Custom{#\\b\\mid.bmp,#\\b\\top.bmp,$\\bot.bmp,2,20,10}")};
    BorderRecord b;
    EXPECT_EQ(ReadBorder(full, b), RecordRead::Whole);
    EXPECT_EQ(b.image, "#\\b\\mid.bmp");
    EXPECT_EQ(b.farCorner, "$\\bot.bmp");
    EXPECT_EQ(b.style, 2);
    EXPECT_EQ(b.topShift, 20);
    EXPECT_EQ(b.bottomShift, 10);

    TIStringParams none{std::string("Custom{}")};
    BorderRecord e;
    EXPECT_EQ(ReadBorder(none, e), RecordRead::Empty);
    EXPECT_EQ(e.image, "None");
    EXPECT_EQ(e.nearCorner, "None");
    EXPECT_EQ(e.style, 0);

    TIStringParams cut{std::string("Custom{a.bmp,b.bmp,c.bmp,3}")};
    BorderRecord d;
    EXPECT_EQ(ReadBorder(cut, d), RecordRead::Damaged);
    EXPECT_EQ(d.style, 3) << "what was read stays";
    EXPECT_EQ(d.topShift, 0);

    TIStringParams caption{std::string("Custom{c.bmp,m.bmp,l.bmp,r.bmp,2,29,1,closed,30,0,5}")};
    CaptionRecord c;
    TIArraySiteMsgs messages;
    EXPECT_EQ(ReadCaption(caption, c, messages), RecordRead::Whole);
    EXPECT_EQ(c.center, "c.bmp");
    EXPECT_EQ(c.rightCorner, "r.bmp");
    ASSERT_EQ(messages.GetCount(), 2);
    EXPECT_EQ(messages[0]->index, 29);
    EXPECT_TRUE(messages[0]->lParamIsText);
    EXPECT_EQ(messages[0]->templ, "closed");
    EXPECT_EQ(messages[1]->templ, "5");

    TIStringParams noList{std::string("Custom{c.bmp,m.bmp,l.bmp,r.bmp}")};
    CaptionRecord c2;
    TIArraySiteMsgs none2;
    EXPECT_EQ(ReadCaption(noList, c2, none2), RecordRead::Damaged);
    TIStringParams emptyCaption{std::string("Custom{}")};
    CaptionRecord c3;
    EXPECT_EQ(ReadCaption(emptyCaption, c3, none2), RecordRead::Empty);
    EXPECT_EQ(c3.center, "None");
    EXPECT_EQ(none2.GetCount(), 0);
}

TEST(BmpText, GlyphNamesAreHexDigitsOfTheUnsignedByte) {
    struct Case {
        std::string text, want;
    } cases[] = {
        {" ", "20"},    {"A", "41"},       {"\xE9", "E9"}, {std::string(1, '\0'), "00"},
        {"\xFF", "FF"}, {"a\x0f", "610F"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ToHexString(c.text), c.want);
}

TEST(BmpText, RunningOffsetStepsAndStartsAgain) {
    // 300 pixels of text, 2 pixels a tick: back to 0 once the offset reaches 280.
    std::int32_t offset = 0;
    int ticks = 0;
    do {
        offset = NextBmpOffset(offset, 2, 300);
        ++ticks;
    } while (offset != 0 && ticks < 1000);
    EXPECT_EQ(ticks, 140);
    EXPECT_EQ(NextBmpOffset(276, 2, 300), 278);
    EXPECT_EQ(NextBmpOffset(278, 2, 300), 0);
    EXPECT_EQ(NextBmpOffset(0, 0, 300), 0);
}

// A font collection of the test's own: glyphs named as the skin's are.
class BmpFont : public ::testing::Test {
  protected:
    void SetUp() override {
        TPicCollection c(dir_.file("font.pcl").c_str(), true);
        ASSERT_TRUE(c.IsWritable());
        // "A" red, "B" green, "e9" (lower case) blue, all 6 x 8; "43" larger
        // than the first glyph (cut to its size).
        Add(c, "41", Solid(6, 8, kRed));
        Add(c, "42", Solid(6, 8, kGreen));
        Add(c, "e9", Solid(6, 8, kBlue));
        Add(c, "43", Solid(9, 12, kWhite));
    }
    static void Add(TPicCollection& c, const char* name, Bitmap b) {
        zul::pic::TPicture p;
        p.SetBitmap(std::move(b));
        ASSERT_TRUE(c.AddPicture(name, &p));
    }
    static constexpr Rgb kRed{0, 0, 255}, kGreen{0, 255, 0}, kBlue{255, 0, 0}, kWhite{255, 255, 255};
    zul::testkit::ScratchDir dir_{"bmp-font"};
};

TEST_F(BmpFont, TextsRenderGlyphBesideGlyph) {
    TBmpText text;
    EXPECT_EQ(text.SetText("AB"), nullptr) << "no font yet";
    EXPECT_EQ(text.SetFont(dir_.file("missing.pcl")), 0);
    EXPECT_FALSE(text.HasFont());
    ASSERT_EQ(text.SetFont(dir_.file("font.pcl")), 1);
    EXPECT_EQ(text.GlyphCount(), 4);

    const zul::pic::TPicture* p = text.SetText("ABA\xE9"
                                               "B");
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->Width(), 30) << "five glyphs side by side";
    ASSERT_EQ(p->Height(), 8);
    const Rgb want[] = {kRed, kGreen, kRed, kBlue, kGreen};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(p->Pixels().Pixel(i * 6, 0), want[i]) << "glyph " << i;
        EXPECT_EQ(p->Pixels().Pixel(i * 6 + 5, 7), want[i]) << "glyph " << i;
    }
    // Characters without a glyph take no space; a glyph larger than the first is cut.
    p = text.SetText("A?C");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Width(), 12);
    EXPECT_EQ(p->Height(), 8);
    EXPECT_EQ(p->Pixels().Pixel(6, 0), kWhite);
    // A first character without a glyph leaves the picture empty.
    p = text.SetText("?AB");
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(p->HasGraphic());
    EXPECT_EQ(text.Text(), "?AB");
    EXPECT_EQ(text.SetText(""), nullptr);
    EXPECT_EQ(text.Picture(), nullptr);
    // A font file that is not there changes nothing.
    EXPECT_EQ(text.SetFont(dir_.file("gone.pcl")), 0);
    EXPECT_EQ(text.GlyphCount(), 4);
}

} // namespace
} // namespace zul::site::kinds
