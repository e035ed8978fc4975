#include <gtest/gtest.h>

#include "core/util/pic_groups.h"
#include "core/util/pic_messages.h"

using namespace zul::pic;
using zul::pic::lg::Candidate;

namespace {

std::unique_ptr<TPicture> Pic(int w, int h, std::uint8_t tag) {
    Bitmap b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.SetPixel(x, y, Rgb{tag, std::uint8_t(x), std::uint8_t(y)});
    auto p = std::make_unique<TPicture>();
    p->SetBitmap(std::move(b));
    return p;
}

std::vector<std::tuple<int, int, int>> Tracks(const TGlobPicLGsInfo& g) {
    std::vector<std::tuple<int, int, int>> out;
    for (std::int32_t i = 0; i < g.tracks.GetCount(); ++i)
        out.emplace_back(g.tracks[i].x, g.tracks[i].width, g.tracks[i].y);
    return out;
}

class PicGroups : public ::testing::Test {
  protected:
    void SetUp() override { PicLGResetGlobals(); }
    void TearDown() override { PicLGResetGlobals(); }
    // Stores a w x h picture under name into handle h; returns the entry.
    const TSPicLGPointer& Store(TIPictureLG& h, const char* name, int w, int hgt, std::uint8_t tag,
                                std::uint8_t mode = 0) {
        EXPECT_EQ(h.SetGroupName(name), 1);
        auto p = Pic(w, hgt, tag);
        std::uint8_t copied = 9;
        EXPECT_TRUE(h.SetPicture(p, copied, mode));
        EXPECT_GE(h.Index(), 0);
        return PicLGEntry(h.Index());
    }
};

} // namespace

TEST_F(PicGroups, FirstPicturesPackSideBySide) {
    TIPictureLG a, b;
    const TSPicLGPointer ea = Store(a, "Page", 100, 40, 1);
    EXPECT_EQ(ea.x, 0);
    EXPECT_EQ(ea.y, 0);
    ASSERT_EQ(PicLGGroupCount(), 1);
    using T = std::tuple<int, int, int>;
    EXPECT_EQ(Tracks(PicLGGroup(0)), (std::vector<T>{{0, 100, 40}, {100, 400, 0}}));
    const TSPicLGPointer eb = Store(b, "Page", 100, 40, 2);
    EXPECT_EQ(eb.x, 100); // waste 0 at top 40 beats top 80 under the first
    EXPECT_EQ(eb.y, 0);
    EXPECT_EQ(Tracks(PicLGGroup(0)), (std::vector<T>{{0, 100, 40}, {100, 100, 40}, {200, 300, 0}}));
    // Pixels come back out of the shared bitmap.
    auto copy = b.GetPictureCopy();
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->Pixels(), Pic(100, 40, 2)->Pixels());
    EXPECT_EQ(a.GetPicture(), a.GetPicture()); // kept: cached in the handle
    EXPECT_EQ(a.GetPicture()->Pixels(), Pic(100, 40, 1)->Pixels());
    EXPECT_EQ(a.SetGroupName("Other"), 0);
    EXPECT_EQ(a.GetGroupName(), "Page");
    EXPECT_EQ(a.GetWidth(), 100);
}

TEST_F(PicGroups, PlacementRules) {
    TGlobPicLGsInfo g;
    g.tracks.Add(TLastTrack{0, 50, 10});
    g.tracks.Add(TLastTrack{50, 450, 30});
    Candidate c0, c1;
    ASSERT_TRUE(zul::pic::lg::CanPlacePicLG(g, 0, 60, 20, c0));
    EXPECT_EQ(c0.level, 30);
    EXPECT_EQ(c0.waste, 1000);
    EXPECT_EQ(c0.fit, 3);
    ASSERT_TRUE(zul::pic::lg::CanPlacePicLG(g, 1, 60, 20, c1));
    EXPECT_EQ(c1.waste, 0);
    EXPECT_LT(zul::pic::lg::ComparePicLGPlaces(c1, c0, 0, 166), 0);
    // Right edge reaching x 500 or bottom reaching the height: no candidate.
    Candidate none;
    EXPECT_FALSE(zul::pic::lg::CanPlacePicLG(g, 1, 450, 10, none));
    EXPECT_FALSE(zul::pic::lg::CanPlacePicLG(g, 1, 10, 470, none));
    // Passing a third of the height costs (top - third) * 300 + 300.
    Candidate low{100, 100, 0, 0}, high{0, 200, 0, 0};
    EXPECT_LT(zul::pic::lg::ComparePicLGPlaces(low, high, 0, 166), 0); // 100 < 34 * 300 + 300
    Candidate tieA{0, 50, 5, 0}, tieB{0, 50, 9, 0};
    EXPECT_LT(zul::pic::lg::ComparePicLGPlaces(tieB, tieA, 0, 166), 0); // larger fit
    EXPECT_EQ(zul::pic::lg::ComparePicLGPlaces(tieA, tieA, 0, 166), 0);
    // Spanning placement removes the covered track and cuts the partial one.
    zul::pic::lg::PlacePicLGOnTracks(g, 0, 30, 60, 20);
    using T = std::tuple<int, int, int>;
    EXPECT_EQ(Tracks(g), (std::vector<T>{{0, 60, 50}, {60, 440, 30}}));
    // Tracks not side by side are damage.
    g.tracks[1].x = 61;
    EXPECT_THROW(zul::pic::lg::CheckPicLGGroupFull(g), int);
}

TEST_F(PicGroups, WidePicturesAndReservedNames) {
    TIPictureLG a, b, c;
    Store(a, "P", 100, 40, 1);
    const TSPicLGPointer eb = Store(b, "P", 500, 10, 2); // would reach x 500 in group 0
    EXPECT_EQ(eb.group, 1);
    EXPECT_EQ(eb.x, 0);
    EXPECT_EQ(PicLGGroup(1).name, "P");
    EXPECT_TRUE(PicLGGroup(1).full); // it fills the group's width: nothing else goes in
    c.SetGroupName(kFreeGroupName);
    auto p = Pic(5, 5, 3);
    std::uint8_t copied = 0;
    c.SetPicture(p, copied, 0);
    EXPECT_EQ(c.Index(), -1);
    EXPECT_EQ(c.GetPicture(), nullptr);
    EXPECT_EQ(c.GetWidth(), 0);
}

TEST_F(PicGroups, AlonePictureIsOwnedByItsGroup) {
    TIPictureLG a;
    a.SetGroupName("P");
    auto p = Pic(7, 3, 4);
    TPicture* raw = p.get();
    std::uint8_t copied = 9;
    a.SetPicture(p, copied, 1);
    EXPECT_EQ(copied, 0);
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(a.GetPicture(), raw);
    EXPECT_EQ(PicLGEntry(a.Index()).alone, 1);
    EXPECT_TRUE(PicLGGroup(PicLGEntry(a.Index()).group).full);
    auto copy = a.GetPictureCopy();
    ASSERT_TRUE(copy);
    EXPECT_NE(copy.get(), raw);
    EXPECT_EQ(copy->Pixels(), raw->Pixels());
    // A picture as large as a group stays alone when the mode is decided.
    TIPictureLG big;
    big.SetGroupName("P");
    auto bp = Pic(600, 20, 5);
    big.SetPicture(bp, copied, 2);
    EXPECT_EQ(PicLGEntry(big.Index()).alone, 1);
    EXPECT_EQ(big.GetPicture()->Width(), 600);
}

TEST_F(PicGroups, RemovingMostPicturesRepacksAndFreesTheGroup) {
    auto a = std::make_unique<TIPictureLG>();
    auto b = std::make_unique<TIPictureLG>();
    auto c = std::make_unique<TIPictureLG>();
    Store(*a, "P", 100, 100, 1);
    Store(*b, "P", 100, 100, 2);
    Store(*c, "P", 50, 20, 3);
    ASSERT_EQ(PicLGGroupCount(), 1);
    // Used area 100*100*2 + 50*20 = 21000; 10000 freed is below 60 %.
    a.reset();
    EXPECT_EQ(PicLGGroup(0).name, "P");
    EXPECT_EQ(PicLGGroup(0).freedArea, 10000);
    // While blocked, removal only adds to the freed area.
    PicLGBlockReconstruct("P");
    b.reset();
    EXPECT_EQ(PicLGGroup(0).name, "P");
    EXPECT_EQ(PicLGGroup(0).freedArea, 20000);
    PicLGReconstruct("P");
    // c moved to a new group of the name; group 0 is free for any name.
    ASSERT_EQ(PicLGGroupCount(), 2);
    EXPECT_EQ(PicLGGroup(0).name, kFreeGroupName);
    using T = std::tuple<int, int, int>;
    EXPECT_EQ(Tracks(PicLGGroup(0)), (std::vector<T>{{0, 500, 0}}));
    EXPECT_EQ(PicLGGroup(1).name, "P");
    EXPECT_EQ(PicLGEntry(c->Index()).group, 1);
    EXPECT_EQ(c->GetPictureCopy()->Pixels(), Pic(50, 20, 3)->Pixels());
    // The free group is taken by the next name that needs room.
    TIPictureLG d;
    EXPECT_EQ(Store(d, "Q", 10, 10, 4).group, 0);
    EXPECT_EQ(PicLGGroup(0).name, "Q");
}

TEST_F(PicGroups, LoadFailureKeepsThePreviousPicture) {
    TIPictureLG a;
    Store(a, "P", 4, 4, 1);
    std::int32_t before = a.Index();
    EXPECT_THROW(a.LoadFromFile("/nonexistent/zul/picture.bmp"), int);
    EXPECT_EQ(a.Index(), before);
}
