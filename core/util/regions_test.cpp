#include <gtest/gtest.h>

#include "core/util/bounds.h"
#include "core/util/combined_region.h"
#include "core/util/wnd_region.h"

using zul::pic::Point;
using zul::pic::Rect;
using Model = TICombinedRegionModel;

TEST(CombinedRegion, TextOfParts) {
    Model r;
    EXPECT_EQ(r.GetRgnCount(), 0);
    EXPECT_TRUE(r.IsEmpty());
    r.AddEllipticRgn(0, 0, 100, 60, 2);
    EXPECT_EQ(r.ToText(), "ICombinedRegion{EllipticRgn{1,2,0,0,100,60}}");
    Point tri[3] = {{10, 10}, {50, 10}, {30, 40}};
    ASSERT_TRUE(r.AddPolygonRgn(tri, 3, 1, 4));
    r.AddRoundRectRgn(-5, -6, 20, 30, 4, 8, 2);
    EXPECT_EQ(r.ToText(), "ICombinedRegion{EllipticRgn{1,2,0,0,100,60},PolygonRgn{2,4,3,1,10,10,50,10,30,40},"
                          "RoundRectRgn{3,2,-5,-6,20,30,4,8}}");
    EXPECT_EQ(r.GetRgnCount(), 3);
    EXPECT_EQ(r.GetRgnType(1), 2);
    auto rr = r.GetRoundRectRgnData(2);
    EXPECT_EQ(rr.left, -5);
    EXPECT_EQ(rr.height, 8);
    EXPECT_THROW((void)r.GetEllipticRgnData(1), int);

    // Replacing part 1 keeps the others and their order.
    r.SetRgnData(1, ICEllipticRgnData{1, 2, 3, 4, 3});
    EXPECT_EQ(r.GetRgnType(0), 1);
    EXPECT_EQ(r.GetEllipticRgnData(1).right, 3);
    EXPECT_EQ(r.GetRgnType(2), 3);

    // Copies are independent; a text round-trips.
    Model copy(r);
    copy.AddEllipticRgn(0, 0, 1, 1, 2);
    EXPECT_EQ(r.GetRgnCount(), 3);
    Model back;
    back = r.ToText();
    EXPECT_EQ(back.ToText(), r.ToText());
    back = std::string("no brace");
    EXPECT_EQ(back.ToText(), "");
    EXPECT_TRUE(back.IsEmpty());
}

TEST(CombinedRegion, PolygonLimitAndUnreadablePartsDroppedAtLoad) {
    std::vector<Point> pts(399, Point{1, 2});
    Model r;
    EXPECT_TRUE(r.AddPolygonRgn(pts.data(), 398, 1, 2));
    EXPECT_EQ(r.GetPolygonRgnData(0).count, 398);
    EXPECT_FALSE(r.AddPolygonRgn(pts.data(), 399, 1, 2));
    EXPECT_EQ(r.GetRgnCount(), 1);
    // A stored text with a 399-point polygon and a negative count: those parts
    // go; the rest, a part of unknown kind included, stays.
    std::string big = PolygonPartText(pts.data(), 399, 1, 2);
    Model loaded;
    loaded = "CombinedRegion{EllipticRgn{1,2,0,0,9,9}," + big +
             ",PolygonRgn{2,2,-4,1},Odd{7,1},RoundRectRgn{3,2,0,0,5,5,1,1}}";
    EXPECT_EQ(loaded.ToText(),
              "CombinedRegion{EllipticRgn{1,2,0,0,9,9},Odd{7,1},RoundRectRgn{3,2,0,0,5,5,1,1}}");
}

TEST(CombinedRegion, ScaleAndOffsetWithSelection) {
    Model r;
    r.AddEllipticRgn(10, 10, 40, 40, 2);
    r.AddEllipticRgn(10, 10, 60, 40, 2);
    Point poly[3] = {{0, 0}, {50, 0}, {51, 10}};
    ASSERT_TRUE(r.AddPolygonRgn(poly, 3, 1, 2));
    r.AddRoundRectRgn(0, 0, 50, 50, 10, 20, 2);
    Rect sel{0, 0, 50, 50};
    r.Scale(1.5f, 1.5f, &sel);
    auto e0 = r.GetEllipticRgnData(0);
    EXPECT_EQ((Rect{e0.left, e0.top, e0.right, e0.bottom}), (Rect{15, 15, 60, 60}));
    EXPECT_EQ(r.GetEllipticRgnData(1).right, 60);      // right edge outside: unchanged
    EXPECT_EQ(r.GetPolygonRgnData(2).points[1].x, 50); // one point outside: unchanged
    auto rr = r.GetRoundRectRgnData(3);                // corners on the selection's edge: selected
    EXPECT_EQ(rr.right, 75);
    EXPECT_EQ(rr.width, 15);
    EXPECT_EQ(rr.height, 30);

    Model m;
    m.AddEllipticRgn(5, 0, -5, 0, 2);
    m.Offset(-2.5f, 0.0f);
    EXPECT_EQ(m.GetEllipticRgnData(0).left, 2);
    EXPECT_EQ(m.GetEllipticRgnData(0).right, -7);
}

TEST(CombinedRegion, ContainsFollowsCombineModes) {
    Model r;
    r.AddRoundRectRgn(0, 0, 100, 100, 0, 0, 2); // square, union
    r.AddEllipticRgn(40, 40, 60, 60, 4);        // hole
    EXPECT_TRUE(r.Contains(5, 5));
    EXPECT_FALSE(r.Contains(50, 50));
    EXPECT_FALSE(r.Contains(150, 50));
    Model first;
    first.AddEllipticRgn(0, 0, 10, 10, 1); // intersection with the empty start: empty
    EXPECT_FALSE(first.Contains(5, 5));
}

TEST(WindowRegion, TextRoundTripAndResize) {
    TIWndRegionBase<Model> w;
    w.DefaultWndRegion();
    EXPECT_EQ(w.WriteToString(), "WindowRegion{CombinedRegion{},CombinedRegion{},0}");
    w.design.AddRoundRectRgn(0, 0, 200, 100, 0, 0, 2);
    w.current = w.design;
    w.AddSizingRect(Rect{0, 0, 200, 100}, Rect{0, 0, 120, 80}, Rect{0, 0, 400, 300}, Rect{0, 0, 250, 100});
    std::string text = w.WriteToString();
    EXPECT_NE(text.find(",1,0,0,0,0,0,0,0,0,200,120,400,250,100,80,300,100}"), std::string::npos) << text;
    TIWndRegionBase<Model> b;
    b.ReadFromString(text);
    EXPECT_EQ(b.WriteToString(), text);

    // Narrower than the minimum: the minimum's left and right edges, position included.
    Rect r{30, 0, 100, 150};
    b.ResizeRgnByRect(0, r);
    EXPECT_EQ(r, (Rect{0, 0, 120, 150}));
    auto part = b.current.GetRoundRectRgnData(0);
    EXPECT_EQ(part.right, 120);
    EXPECT_EQ(part.bottom, 150);
    // Beyond the maximum: clamped to it; each call starts from the design.
    Rect big{0, 0, 1000, 50};
    b.ResizeRgnByRect(0, big);
    EXPECT_EQ(big, (Rect{0, 0, 400, 80}));
    EXPECT_EQ(b.current.GetRoundRectRgnData(0).right, 400);
    EXPECT_EQ(b.rects[3][0], big);
    Rect any{0, 0, 1, 1};
    EXPECT_THROW(b.ResizeRgnByRect(1, any), int);

    // A count larger than the numbers present stops at the end of the text.
    TIWndRegionBase<Model> c;
    c.ReadFromString("WindowRegion{CombinedRegion{},CombinedRegion{},100000,1,2}");
    EXPECT_EQ(c.SizingRectCount(), 1);
}

TEST(Bounds, TextAndPointTest) {
    TIBounds b;
    b.SetNewBounds("Bounds{Region{Point{0,0},Point{20,0},Point{10,15}}}");
    ASSERT_EQ(b.GetCount(), 1);
    EXPECT_EQ(b.GetPointsCount(0), 3);
    EXPECT_EQ(b.GetPointsCount(1), -1);
    EXPECT_EQ(std::string(b), "Bounds{Region{Point{0,0},Point{20,0},Point{10,15}}}");
    EXPECT_FALSE(b.AddPoint(3, Point{1, 1}));
    struct Case {
        Point p;
        bool in;
    } cases[] = {
        {{10, 5}, true},   {{1, 10}, false}, {{19, 10}, false},
        {{30, 5}, false},  {{20, 5}, false}, // right edge of the bounding box
        {{10, 15}, false},                   // bottom edge
    };
    for (auto& c : cases)
        EXPECT_EQ(b.Belong(c.p), c.in) << c.p.x << "," << c.p.y;
    TIBounds square;
    square.SetNewBounds("Bounds{Region{Point{0,0},Point{100,0},Point{100,100},Point{0,100}}}");
    EXPECT_TRUE(square.Belong(Point{50, 50}));
    // An edge beyond 5000 pixels to the right is not crossed.
    TIBounds wide;
    wide.SetNewBounds("Bounds{Region{Point{0,0},Point{9000,0},Point{9000,10},Point{0,10}}}");
    EXPECT_FALSE(wide.Belong(Point{10, 5}));
    EXPECT_TRUE(wide.Belong(Point{8000, 5}));
    TIBounds flat;
    flat.SetNewBounds("Bounds{Region{Point{0,5},Point{50,5}}}");
    EXPECT_FALSE(flat.Belong(Point{10, 5}));
    TIBounds none;
    none.SetNewBounds("Bounds{}");
    EXPECT_EQ(none.GetCount(), 0);
    EXPECT_EQ(std::string(none), "Bounds{}");
    none.AddRegion();
    EXPECT_EQ(std::string(none), "Bounds{Region{}}");
}
