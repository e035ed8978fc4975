// The skinned scroll bar's logic: option word, picture names, layout,
// position mapping (straight and along a path), range and position rules,
// presses and drags with the events they post, and the glide's steps.

#include "site/scroll/uni_scroll_model.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace zul::scroll {
namespace {

using Events = std::vector<std::pair<int, int>>;

// A vertical scroll bar 200 high: arrows 16 x 20, tracks 16 wide, a 16 x 10 thumb.
struct Bar {
    UniScrollModel m;
    Events events;
    explicit Bar(std::uint8_t kind = 1, int width = 16, int height = 200) : m(kind) {
        bool v = kind == 1;
        Size arrow = v ? Size{16, 20} : Size{20, 16};
        Size track = v ? Size{16, 30} : Size{30, 16};
        Size thumb = v ? Size{16, 10} : Size{10, 16};
        m.frames[kFirstArrow] = {arrow};
        m.frames[kLastArrow] = {arrow};
        m.frames[kFirstTrack] = {track};
        m.frames[kLastTrack] = {track};
        m.frames[kThumb] = {thumb};
        m.SetClient(width, height);
        m.onNotify = [this](int e, int v) { events.emplace_back(e, v); };
        m.LayoutParts();
    }
};

TEST(UniScrollOptions, StyleWordRoundTripsAndDefaults) {
    EXPECT_EQ(StyleFromOptions(ScrollOptions{}, false), 0x1D8) << "defaults: bits 3, 4, 6, 7, 8";
    EXPECT_EQ(StyleFromOptions(ScrollOptions{}, true), 0x1F8);
    struct Case {
        int in, out;
    } cases[] = {
        {0x600, 0x400},   // both bits of a two-bit field read as 2
        {0x200, 0x200},   // 1
        {0x1800, 0x1000}, // thumb dynamics 2
        {0x0800 | 0x4000 | 0x20000, 0x0800 | 0x4000 | 0x20000},
        {0x1, 0x1},
        {0x40000 | 0x80000 | 0x100000 | 0x200000, 0x40000 | 0x80000 | 0x100000 | 0x200000},
        {0x1000000, 0x1000000},
        {0x20, 0},             // pathed is not an option
        {int(0xFEC00000u), 0}, // bits 22, 23, 25-31 are ignored
        {0x1D8 | 0x2000 | 0x6, 0x1D8 | 0x2000 | 0x6},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StyleFromOptions(OptionsFromStyle(c.in), false), c.out) << std::hex << c.in;
    ScrollOptions o = OptionsFromStyle(0x600 | 0x10000);
    EXPECT_EQ(o.kept9, 2);
    EXPECT_EQ(o.dynArrow, 1);
    EXPECT_FALSE(o.thumbOnTrack);
}

TEST(UniScrollOptions, PictureNames) {
    ScrollOptions anim = OptionsFromStyle(0x1 | 0x4);
    struct Case {
        const char* base;
        bool collection;
        int kind, part, frame;
        bool animated;
        const char* name;
    } cases[] = {
        {"c:\\skin\\vol", false, 0, kFirstArrow, 0, false, "c:\\skin\\volHTA0.bmp"},
        {"vol", false, 2, kFirstArrow, 1, false, "volHTA1.bmp"}, // any kind but 1 is horizontal
        {"pos", true, 0, kFirstArrow, 0, false, "pos~HTA0.bmp"},
        {"pos", true, 1, kLastTrack, 12, true, "pos~VBT12.gif"},
        {"s", false, 1, kThumb, 3, false, "sVTH3.bmp"},
        {"s", false, 1, kLastArrow, 0, false, "sVBA0.bmp"},
        {"s", false, 1, kFirstTrack, 0, true, "sVTT0.gif"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PartPictureName(c.base, c.collection, c.kind, c.part, c.frame, c.animated), c.name);
    EXPECT_TRUE(PartAnimated(anim, kLastArrow));
    EXPECT_TRUE(PartAnimated(anim, kLastTrack));
    EXPECT_FALSE(PartAnimated(anim, kThumb));
}

TEST(UniScrollLayout, VerticalAndHorizontalParts) {
    Bar v;
    EXPECT_EQ(v.m.PartRect(kFirstArrow), (Rect{0, 0, 16, 20}));
    EXPECT_EQ(v.m.PartRect(kLastArrow), (Rect{0, 180, 16, 200}));
    EXPECT_EQ(v.m.TrackRect(), (Rect{0, 20, 16, 180}));
    EXPECT_EQ(v.m.PartRect(kThumb), (Rect{0, 20, 16, 30}));
    // ThumbOnTrack: the tracks meet under the thumb's middle.
    EXPECT_EQ(v.m.PartRect(kFirstTrack), (Rect{0, 20, 16, 25}));
    EXPECT_EQ(v.m.PartRect(kLastTrack), (Rect{0, 25, 16, 180}));

    (void)v.m.SetPosition(365);
    EXPECT_EQ(v.m.PartRect(kThumb), (Rect{0, 170, 16, 180}));
    EXPECT_EQ(v.m.PartRect(kFirstTrack).bottom, 175);
    EXPECT_EQ(v.m.PartRect(kLastTrack).top, 175);

    Bar h(0, 200, 16);
    EXPECT_EQ(h.m.PartRect(kLastArrow), (Rect{180, 0, 200, 16}));
    EXPECT_EQ(h.m.TrackRect(), (Rect{20, 0, 180, 16}));
    h.m.options.thumbOnTrack = false;
    (void)h.m.SetPosition(73);
    h.m.LayoutParts();
    const Rect& th = h.m.PartRect(kThumb);
    EXPECT_EQ(th.left, 20 + 150 * 73 / 365);
    EXPECT_EQ(h.m.PartRect(kFirstTrack).right, th.left);
    EXPECT_EQ(h.m.PartRect(kLastTrack).left, th.right) << "without ThumbOnTrack the tracks stop at the thumb";

    Bar fixed;
    fixed.m.options.trackFixed = true;
    fixed.m.LayoutParts();
    (void)fixed.m.SetPosition(200);
    EXPECT_EQ(fixed.m.PartRect(kFirstTrack), fixed.m.TrackRect());
    EXPECT_EQ(fixed.m.PartRect(kLastTrack), fixed.m.TrackRect()) << "fixed tracks do not follow the thumb";
}

TEST(UniScrollLayout, ShortBarsShrinkArrowsAndHideTheThumb) {
    struct Case {
        std::uint8_t kind;
        int w, h;
        bool lastArrowFrames;
        Rect fa, la;
        bool thumbShown;
    } cases[] = {
        // 30 high, arrows 20 + 20: factor 0.75; no room for the 10-pixel thumb.
        {1, 16, 30, true, {0, 0, 16, 15}, {0, 15, 16, 30}, false},
        {1, 16, 0, true, {0, 0, 16, 0}, {0, 0, 16, 0}, true}, // height 0: empty arrows (the last of length 0)
        {0, 0, 16, true, {0, 0, 20, 16}, {-20, 0, 0, 16}, false}, // width 0 keeps arrows at full size
        {1, 16, 25, false, {0, 0, 16, 20}, {0, 0, 0, 0}, true},   // no last arrow: thumb never hidden
    };
    for (const auto& c : cases) {
        Bar b(c.kind, c.w, c.h);
        if (!c.lastArrowFrames) {
            b.m.frames[kLastArrow].clear();
            b.m.LayoutParts();
        }
        EXPECT_EQ(b.m.PartRect(kFirstArrow), c.fa) << c.w << "x" << c.h;
        EXPECT_EQ(b.m.PartRect(kLastArrow), c.la) << c.w << "x" << c.h;
        EXPECT_EQ(!b.m.PartRect(kThumb).IsEmpty(), c.thumbShown) << c.w << "x" << c.h;
    }
}

TEST(UniScrollMapping, StraightPositionsAndPoints) {
    Bar b; // track 160 long, thumb 10: 150 pixels of travel over 0..365
    struct Case {
        int position;
        bool ok;
        int y;
    } toPoint[] = {
        {0, true, 20}, {365, true, 170}, {100, true, 20 + 150 * 100 / 365}, {-1, false, 0}, {366, false, 0}};
    for (const auto& c : toPoint) {
        Point p{7, 7};
        EXPECT_EQ(b.m.PositionToPoint(c.position, p), c.ok) << c.position;
        EXPECT_EQ(p, (Point{0, c.y})) << c.position;
    }
    struct Back {
        int y, position;
    } toPosition[] = {
        {0, 0},                                      // above the track: the start
        {20, 0}, {95, 183}, {170, 366}, {5000, 366}, // far below: one above the range, SetPosition clamps
    };
    for (const auto& c : toPosition)
        EXPECT_EQ(b.m.PointToPosition({3, c.y}, false), c.position) << c.y;
    (void)b.m.SetPosition(b.m.PointToPosition({3, 5000}, false));
    EXPECT_EQ(b.m.GetPosition(), 365);
}

TEST(UniScrollPosition, RangeStepsAndInversion) {
    Bar b;
    b.m.SetPageStep(10);
    b.m.SetRange(0, 100);
    int lo = -1, hi = -1;
    b.m.GetRange(lo, hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 91);
    for (auto [mn, mx] : {std::pair{5, 5}, {-1, 50}, {20, 10}, {0, 9}}) {
        b.m.SetRange(mn, mx);
        b.m.GetRange(lo, hi);
        EXPECT_EQ(hi, 91) << mn << ".." << mx << " is refused";
    }
    b.m.SetLineStep(-3);
    EXPECT_EQ(b.m.LineStep(), 29);

    Bar inv;
    inv.m.options.posInverse = true;
    (void)inv.m.SetPosition(10);
    EXPECT_EQ(inv.m.RawPosition(), 355);
    EXPECT_EQ(inv.m.GetPosition(), 10);
    EXPECT_EQ(inv.m.ShiftPosition(5), 15);
    inv.m.MoveThumbTo(100);
    EXPECT_EQ(inv.m.RawPosition(), 100);
    EXPECT_EQ(inv.events.back(), (std::pair{int(kThumbTrack), 100})) << "reports the stored value";

    Bar g;
    g.m.inGlideStep = true;
    EXPECT_FALSE(g.m.SetPosition(50).moved);
    EXPECT_EQ(g.m.GetPosition(), 0);
}

TEST(UniScrollPosition, DynamicFramesFollowThePosition) {
    struct Case {
        int count, offset, range, frame;
    } cases[] = {{4, 0, 365, 0},  {4, 1, 365, 0},  {4, 365, 365, 3}, {4, 183, 365, 2},
                 {4, 91, 365, 0}, {4, 92, 365, 1}, {1, 200, 365, 0}, {3, 5, 0, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(FrameForPosition(c.count, c.offset, c.range), c.frame) << c.count << " " << c.offset;

    Bar b;
    b.m.options.dynThumb = 2;
    b.m.frames[kThumb] = {{16, 10}, {16, 10}, {16, 12}};
    PositionChange ch = b.m.SetPosition(365);
    EXPECT_TRUE(ch.thumbFrame);
    EXPECT_EQ(b.m.frameIndex[kThumb], 2);
    EXPECT_EQ(b.m.PartRect(kThumb).Height(), 12) << "a new frame lays the parts out again";
    EXPECT_FALSE(b.m.SetPosition(360).thumbFrame);
}

TEST(UniScrollInput, PressesPostTheScrollCodesInOrder) {
    struct Case {
        const char* name;
        int style;
        std::function<void(UniScrollModel&)> act;
        Events expected;
        int position;
    } cases[] = {
        {"first arrow at the minimum",
         0x1D8,
         [](UniScrollModel& m) {
             m.ArrowPress(true);
             m.ArrowPress(true);
             (void)m.ButtonUp();
         },
         {{kLineUp, 0}, {kLineUp, 0}, {kEndScroll, 0}},
         0},
        {"last arrow",
         0x1D8,
         [](UniScrollModel& m) {
             m.ArrowPress(false);
             (void)m.ButtonUp();
         },
         {{kLineDown, 0}, {kEndScroll, 0}},
         29},
        {"track jump",
         0x1D8,
         [](UniScrollModel& m) {
             TrackPress r = m.PressTrack({3, 95});
             EXPECT_EQ(r.action, TrackAction::Moved);
             EXPECT_EQ(m.Pressed(), kPressLastTrack);
             m.NotifyChangeFinished();
             EXPECT_EQ(m.ButtonUp(), kPressLastTrack);
         },
         {{kThumbTrack, 183}, {kEndScroll, 0}},
         183},
        {"track paging",
         0x1D8 & ~0x100,
         [](UniScrollModel& m) {
             EXPECT_EQ(m.PressTrack({3, 150}).action, TrackAction::Paged);
             m.NotifyChangeFinished();
             (void)m.ButtonUp();
             EXPECT_EQ(m.PressTrack({3, 21}).action, TrackAction::Paged); // above the thumb now
             m.NotifyChangeFinished();
             EXPECT_EQ(m.PressTrack({3, 20 + 150 * 0 / 365 + 5}).action, TrackAction::None); // level: nothing
         },
         {{kPageDown, 0}, {kEndScroll, 0}, {kPageUp, 0}, {kEndScroll, 0}},
         0},
        {"glide asks the window",
         0x1D8 | 0x40000,
         [](UniScrollModel& m) {
             TrackPress r = m.PressTrack({3, 95});
             EXPECT_EQ(r.action, TrackAction::Glide);
             EXPECT_EQ(r.target, 183);
         },
         {},
         0},
        {"thumb drag keeps its offset",
         0x1D8,
         [](UniScrollModel& m) {
             m.ThumbPress({3, 25}); // grabbed at position 12, 5 pixels into the thumb at 0
             m.ThumbMove({3, 100}); // position 195 under the pointer
             m.ThumbMove({3, 100}); // no change: no event
             m.ThumbRelease();
         },
         {{kThumbTrack, 183}, {kEndScroll, 0}},
         183},
    };
    for (auto& c : cases) {
        Bar b;
        b.m.SetStyle(c.style);
        c.act(b.m);
        EXPECT_EQ(b.events, c.expected) << c.name;
        EXPECT_EQ(b.m.GetPosition(), c.position) << c.name;
    }
}

TEST(UniScrollInput, NotificationWordCarriesPositionAndCode) {
    EXPECT_EQ(NotifyWParam(kThumbTrack, 355), (355u << 16) | 5u);
    EXPECT_EQ(NotifyWParam(kEndScroll, 0), 8u);
    EXPECT_EQ(NotifyWParam(kThumbTrack, 0x12345), (0x2345u << 16) | 5u) << "the position travels in 16 bits";
}

TEST(UniScrollGlide, StepsEndExactlyAtTheTarget) {
    std::vector<int> up = GlidePositions(0, 100);
    ASSERT_EQ(up.size(), 24u) << "23 steps and the target";
    for (int i = 0; i < 23; ++i)
        EXPECT_EQ(up[std::size_t(i)], 4 * (i + 1));
    EXPECT_EQ(up.back(), 100);

    std::vector<int> down = GlidePositions(300, 200);
    ASSERT_EQ(down.size(), 24u);
    EXPECT_EQ(down.front(), 296);
    EXPECT_EQ(down[22], 208);
    EXPECT_EQ(down.back(), 200);

    EXPECT_EQ(GlidePositions(50, 50), std::vector<int>{50});
    EXPECT_LE(GlidePositions(0, 2000000000).size(), 26u);
}

// ------------------------------------------------------------ along a path

PathPoints Points(std::initializer_list<Point> ps) {
    PathPoints p;
    for (const auto& q : ps)
        p.Add(q);
    return p;
}

TEST(UniScrollPath, PathPointsSpreadTheRangeOverThePoints) {
    Bar b;
    b.m.SetPageStep(1);
    b.m.SetRange(0, 99);
    PathPoints line;
    for (int i = 0; i < 50; ++i)
        line.Add({i * 2, 0});
    b.m.SetPath(line);
    ASSERT_TRUE(b.m.pathed);
    const int left = b.m.TrackRect().left, top = b.m.TrackRect().top;
    struct Case {
        int position;
        Point at;
    } cases[] = {
        {0, {left + 0, top}},
        {50, {left + 50, top}}, // point 25
        {99, {left + 98, top}}, // h = 49.5: the last point (the next index is clamped)
        {51, {left + 51, top}}, // h = 25.5: halfway between points 25 and 26
    };
    for (const auto& c : cases) {
        Point p;
        EXPECT_TRUE(b.m.PositionToPoint(c.position, p));
        EXPECT_EQ(p, c.at) << c.position;
    }
    Point p{5, 5};
    EXPECT_FALSE(b.m.PositionToPoint(100, p));
    EXPECT_EQ(p, (Point{0, 0}));

    b.m.SetPath(PathPoints{});
    EXPECT_FALSE(b.m.pathed) << "no point: straight again";
}

TEST(UniScrollPath, StretchFactors) {
    struct Case {
        PathPoints points;
        bool strech;
        float sx, sy;
        Point at99;
    };
    // Track 16 x 160, thumb 16 x 10: room across x is 0 (16 - 16), along y 150.
    Case cases[] = {
        {Points({{0, 0}, {0, 300}}), true, 0.0f, 0.5f, {0, 20 + 150}},    // every x 0: scale 0
        {Points({{0, 0}, {200, 75}}), false, 0.0f, 2.0f, {200, 20 + 75}}, // runs past the track's end
        {Points({{0, 0}, {200, 75}}), true, 0.0f, 2.0f, {0, 20 + 150}},
    };
    for (auto& c : cases) {
        Bar b;
        b.m.SetPageStep(1);
        b.m.SetRange(0, 99);
        b.m.options.pathStrech = c.strech;
        b.m.SetPath(c.points);
        EXPECT_FLOAT_EQ(b.m.PathScaleX(), c.sx);
        EXPECT_FLOAT_EQ(b.m.PathScaleY(), c.sy);
        Point p;
        ASSERT_TRUE(b.m.PositionToPoint(99, p));
        EXPECT_EQ(p, c.at99) << c.strech;
    }
    Bar wide(0, 136, 16); // horizontal: track 96 wide, thumb 10: room 86
    wide.m.options.pathStrech = true;
    wide.m.SetPath(Points({{0, 0}, {172, 0}}));
    EXPECT_FLOAT_EQ(wide.m.PathScaleX(), 0.5f) << "a path twice the room is halved";
}

TEST(UniScrollPath, NearestPositionSearch) {
    // A loop that comes back near itself: out along y = 0, back along y = 4.
    PathPoints loop;
    for (int i = 0; i <= 50; ++i)
        loop.Add({i, 0});
    for (int i = 50; i >= 0; --i)
        loop.Add({i, 4});
    Bar b;
    b.m.SetPageStep(1);
    b.m.SetRange(0, 101); // one position per point
    b.m.SetPath(loop);
    const int left = b.m.TrackRect().left, top = b.m.TrackRect().top;
    (void)b.m.SetPosition(10); // on the outward stretch at x 10
    // A point nearer the return stretch: early stop keeps the thumb on its own stretch.
    Point nearReturn{left + 12, top + 3};
    EXPECT_EQ(b.m.PointToPosition(nearReturn, true), 12);
    // The whole range: the nearest point overall, on the way back (x 12 at position 89).
    EXPECT_EQ(b.m.PointToPosition(nearReturn, false), 89);
    // Equally near points below and above the thumb: the lower position wins.
    (void)b.m.SetPosition(50);
    EXPECT_EQ(b.m.PointToPosition({left + 50, top + 2}, false), 50);
    EXPECT_EQ(b.m.PointToPosition({left + 50, top + 3}, false), 51);
}

} // namespace
} // namespace zul::scroll
