// Page placement, keeping pages reachable, snapping to the screen's edges and
// to each other, and docked pages following their paste parent; shapes here
// are the window rectangles (right and bottom edges outside, as in a region).

#include "site/placement/page_geometry.h"

#include <gtest/gtest.h>

namespace zul::site {
namespace {

TEST(PagePlacement, PlaceAndStoreTheShiftBack) {
    struct Case {
        int align, shift, size, area, present;
        AxisPlace placed;
        int movedTo;
        std::optional<int> stored;
    } cases[] = {
        {0, 30, 200, 1024, 7, {30, 200}, 50, 50},
        {1, 0, 200, 1024, 7, {412, 200}, 500, 88},   // centred: the centre's offset
        {1, 0, 201, 1023, 7, {411, 201}, 411, 0},    // halves truncated
        {2, 10, 300, 1024, 7, {714, 300}, 700, 24},  // from the far edge
        {3, 99, 200, 1024, 7, {0, 1024}, 40, {}},    // the whole area, shift kept
        {4, 99, 200, 1024, 321, {321, 200}, 40, {}}, // where the window stands
    };
    for (const auto& c : cases) {
        const AxisPlace p = PlaceOnAxis(c.align, c.shift, c.size, c.area, c.present);
        EXPECT_EQ(p.pos, c.placed.pos) << "align " << c.align;
        EXPECT_EQ(p.len, c.placed.len) << "align " << c.align;
        const auto stored = ShiftOfPlace(c.align, c.movedTo, p.len, c.area);
        EXPECT_EQ(stored, c.stored) << "align " << c.align;
        // The stored shift places the page where the user left it.
        if (stored) {
            EXPECT_EQ(PlaceOnAxis(c.align, *stored, c.size, c.area, 0).pos, c.movedTo);
        }
    }
}

TEST(PagePlacement, ParkedPlacesAreNotTheUsers) {
    EXPECT_TRUE(IsParkedPlace(-32000, -32000));
    EXPECT_TRUE(IsParkedPlace(10, 3000));
    EXPECT_FALSE(IsParkedPlace(-1000, 2999));
}

TEST(PagePlacement, PagesStayReachableAndSnapToTheScreenEdges) {
    struct Case {
        PageRect released;
        bool docking;
        PageRect placed;
    } cases[] = {
        {{1019, 100, 1219, 200}, true, {1009, 100, 1209, 200}}, // 5 px left: back to 15 inside
        {{100, 760, 300, 860}, false, {100, 753, 300, 853}},    // bottom of a 768-high screen
        {{-195, -95, 5, 5}, false, {-185, -85, 15, 15}},        // off the top-left corner
        {{40, -7, 240, 93}, true, {40, 0, 240, 100}},           // top within the snap size
        {{40, -7, 240, 93}, false, {40, -7, 240, 93}},          // docking off: stays
        {{-9, 20, 191, 120}, true, {0, 20, 200, 120}},          // left edge
        {{-10, 20, 190, 120}, true, {-10, 20, 190, 120}},       // exactly the snap size: no
        {{820, 660, 1030, 770}, true, {814, 658, 1024, 768}},   // right and bottom edges
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReleasedPlace(c.released, 1024, 768, 10, c.docking), c.placed)
            << c.released.left << "," << c.released.top;
}

// Rectangular shapes: apart when they share no pixel.
bool Apart(const PageRect& a, const PageRect& b) {
    return a.right <= b.left || b.right <= a.left || a.bottom <= b.top || b.bottom <= a.top;
}

SnapOutcome Solve(std::vector<DockPage>& pages, int i, const PageRect& old, bool docking = true) {
    return SolvePaste(pages, i, old, 10, docking, [&](int a, int b, int tx, int ty) {
        return Apart(pages[std::size_t(a)].rect.Moved(tx, ty), pages[std::size_t(b)].rect);
    });
}

TEST(PageDocking, AFreePageSnapsToAPasteParentWithinTheSnapSize) {
    const PageRect parent{100, 100, 400, 300};
    struct Case {
        int leftGap; // the page's left edge minus the parent's right edge
        int top;
        std::optional<PageRect> moved;
        int dockedTo;
    } cases[] = {
        {6, 140, PageRect{400, 140, 550, 240}, 0}, // pulled left until the shapes touch
        {10, 140, PageRect{400, 140, 550, 240}, 0}, {11, 140, std::nullopt, -1}, // too far: stays free
        {-4, 140, PageRect{400, 140, 550, 240}, 0},                              // overlapping: pushed out
        {6, 106, PageRect{400, 100, 550, 200}, 0}, // tops within the snap size line up
        {6, 195, PageRect{400, 200, 550, 300}, 0}, // bottoms line up when the tops do not
    };
    for (const auto& c : cases) {
        std::vector<DockPage> pages{{parent, true, -1},
                                    {{400 + c.leftGap, c.top, 550 + c.leftGap, c.top + 100}}};
        const SnapOutcome out = Solve(pages, 1, pages[1].rect);
        EXPECT_EQ(out.moved, c.moved) << "gap " << c.leftGap << " top " << c.top;
        EXPECT_EQ(pages[1].dockedTo, c.dockedTo) << "gap " << c.leftGap;
        EXPECT_TRUE(out.followers.empty());
    }
}

TEST(PageDocking, PagesSnapOnlyWhereDockingAllows) {
    // Two free pages side by side: neither is a paste parent, nothing snaps.
    std::vector<DockPage> free{{{100, 100, 400, 300}}, {{406, 140, 556, 240}}};
    EXPECT_FALSE(Solve(free, 1, free[1].rect).moved);
    // A page docked to a parent pulls the next free page to itself, and that
    // page docks to the same parent.
    std::vector<DockPage> chain{
        {{100, 100, 400, 300}, true}, {{400, 100, 550, 200}, false, 0}, {{556, 100, 700, 200}}};
    EXPECT_EQ(Solve(chain, 2, chain[2].rect).moved, (PageRect{550, 100, 694, 200}));
    EXPECT_EQ(chain[2].dockedTo, 0);
    // Docking off, or a single page: nothing happens.
    std::vector<DockPage> off{{{100, 100, 400, 300}, true}, {{406, 140, 556, 240}}};
    EXPECT_FALSE(Solve(off, 1, off[1].rect, false).moved);
    EXPECT_EQ(off[1].dockedTo, -1);
    std::vector<DockPage> one{{{100, 100, 400, 300}, true}};
    EXPECT_FALSE(Solve(one, 0, one[0].rect).moved);
}

TEST(PageDocking, DockedPagesFollowTheirParent) {
    std::vector<DockPage> pages{{{130, 80, 430, 280}, true},
                                {{400, 100, 550, 200}, false, 0},
                                {{0, 400, 100, 500}},           // free: stays
                                {{700, 0, 800, 50}, false, 0}}; // docked, far away: follows too
    const SnapOutcome out = Solve(pages, 0, PageRect{100, 100, 400, 300});
    EXPECT_FALSE(out.moved);
    ASSERT_EQ(out.followers.size(), 2u);
    EXPECT_EQ(out.followers[0], (std::pair<int, PageRect>{1, {430, 80, 580, 180}}));
    EXPECT_EQ(out.followers[1], (std::pair<int, PageRect>{3, {730, -20, 830, 30}}));
    EXPECT_EQ(pages[2].rect, (PageRect{0, 400, 100, 500}));
}

TEST(PageDocking, ASnapThatDoesNotSettleLeavesThePage) {
    // Shapes that never meet (the window rectangles were near, the shapes are
    // not): the steps never halve.
    int calls = 0;
    const auto none = SettleSnap({8, 0}, [&](int, int) {
        ++calls;
        return true;
    });
    EXPECT_FALSE(none);
    EXPECT_EQ(calls, kSnapMoves + 1);
    // A settled bisection started apart ends on the last pixel still apart.
    const auto touch = SettleSnap({-8, 0}, [](int tx, int) { return tx > -6; });
    ASSERT_TRUE(touch);
    EXPECT_EQ(touch->first, -5);
    // Started inside, it ends on the first pixel outside, not one short of it.
    const auto out = SettleSnap({8, 0}, [](int tx, int) { return tx >= 4; });
    ASSERT_TRUE(out);
    EXPECT_EQ(out->first, 4);
}

TEST(PageDocking, PagesLoadNextToANearPasteParent) {
    const std::vector<PageRect> parents{{0, 0, 100, 100}, {500, 500, 600, 600}};
    EXPECT_EQ(NearPasteParent({615, 480, 700, 520}, parents), 1); // 15 px right, overlapping rows
    EXPECT_EQ(NearPasteParent({616, 480, 700, 520}, parents), std::nullopt);
    EXPECT_EQ(NearPasteParent({50, 50, 80, 80}, parents), 0); // overlapping windows count
}

} // namespace
} // namespace zul::site
