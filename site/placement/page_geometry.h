// The arithmetic of page windows on the screen: where a page stands after its
// Caption record, what a user's move stores back into the record, how a page
// is kept reachable, how a released page snaps to the screen's edges, and how
// pages snap and dock to each other. The window code feeds it rectangles and
// an intersection test of the pages' shapes; nothing here touches a window.
#pragma once

#include <functional>
#include <optional>
#include <vector>

namespace zul::site {

struct PageRect {
    int left = 0, top = 0, right = 0, bottom = 0;

    [[nodiscard]] int Width() const { return right - left; }
    [[nodiscard]] int Height() const { return bottom - top; }
    [[nodiscard]] PageRect Moved(int dx, int dy) const {
        return {left + dx, top + dy, right + dx, bottom + dy};
    }
    bool operator==(const PageRect&) const = default;
};

// ---------------------------------------------------------------- placement

// One axis of a page's place: alignment 0 (from the near edge), 1 (centred),
// 2 (from the far edge), 3 (the whole area), 4 (the window's present place).
struct AxisPlace {
    int pos = 0, len = 0;
};
[[nodiscard]] AxisPlace PlaceOnAxis(int align, int shift, int size, int area, int present);

// The shift a user's move stores for an axis (the window now at pos with
// length len on a screen of the given length); none for alignments 3 and 4,
// whose shift stays what it was.
[[nodiscard]] std::optional<int> ShiftOfPlace(int align, int pos, int len, int screen);

// A minimised window is parked far off the screen: its moves are not the user's.
[[nodiscard]] bool IsParkedPlace(int x, int y);

// At least 15 pixels of a page stay on an area of width w and height h: the
// rectangle moves (keeping its size) until they do.
inline constexpr int kReachablePixels = 15;
[[nodiscard]] PageRect KeepReachable(PageRect r, int w, int h);

// Where a page released by the moving frame goes: with docking on, edges
// within the snap size of the screen's edges move onto them; then the page is
// kept reachable.
[[nodiscard]] PageRect ReleasedPlace(PageRect r, int screenW, int screenH, int snapSize, bool docking);

// ------------------------------------------------------------------ docking

// The first steps of a snap of the page at r towards the page at s: 8 or -8
// pixels on an axis whose facing edges are within d of each other, else 0.
struct SnapSteps {
    int h = 0, v = 0;
};
[[nodiscard]] SnapSteps FirstSnapSteps(const PageRect& r, const PageRect& s, int d);

// Bisects towards the place where the moving shape just touches or just
// leaves the other: apart(tx, ty) tells whether the two shapes are apart
// with the moving one shifted by (tx, ty). The total shift once both steps
// have halved to 0, none when 149 moves did not settle it.
inline constexpr int kSnapMoves = 149;
[[nodiscard]] std::optional<std::pair<int, int>> SettleSnap(SnapSteps steps,
                                                            const std::function<bool(int, int)>& apart);

// Lines up r's edges with s's on the axes that had no step (the near edge wins
// over the far one), keeping r's size.
[[nodiscard]] PageRect LineUpEdges(PageRect r, const PageRect& s, int d, bool horizontal, bool vertical);

// One open page as the docking pass sees it.
struct DockPage {
    PageRect rect;
    bool pasteParent = false;
    int dockedTo = -1;   // index of the paste parent it is docked to, -1 when free
    bool present = true; // false: an empty slot of the open pages
};

// What a docking pass decided: the page's new place when it snapped, and the
// places of the pages that follow a moved paste parent.
struct SnapOutcome {
    std::optional<PageRect> moved;
    std::vector<std::pair<int, PageRect>> followers;
};

// The docking pass of page i after a move or resize from the rectangle old:
// snaps it to the first page near it (setting docked-to marks in pages), or
// moves the pages docked to it when it is a paste parent that snapped to
// none. apart(i, j, tx, ty): whether page i's shape shifted by (tx, ty) and
// page j's shape are apart.
[[nodiscard]] SnapOutcome SolvePaste(std::vector<DockPage>& pages, int i, const PageRect& old, int snapSize,
                                     bool docking, const std::function<bool(int, int, int, int)>& apart);

// The paste parent a page loads next to: the first parent window at most 15
// pixels away on both axes (overlapping counts), else none.
[[nodiscard]] std::optional<int> NearPasteParent(const PageRect& page, const std::vector<PageRect>& parents);

} // namespace zul::site
