#include "site/placement/page_geometry.h"

#include <algorithm>
#include <cstdlib>

namespace zul::site {

AxisPlace PlaceOnAxis(int align, int shift, int size, int area, int present) {
    switch (align) {
    case 0:
        return {shift, size};
    case 1:
        return {area / 2 - size / 2 + shift, size};
    case 2:
        return {area - size - shift, size};
    case 3:
        return {0, area};
    default:
        return {present, size};
    }
}

std::optional<int> ShiftOfPlace(int align, int pos, int len, int screen) {
    switch (align) {
    case 0:
        return pos;
    case 1:
        // The offset of the window's centre from the screen's centre.
        return pos + len / 2 - screen / 2;
    case 2:
        return screen - len - pos;
    default:
        return std::nullopt;
    }
}

bool IsParkedPlace(int x, int y) {
    return x < -1000 || x >= 3000 || y < -1000 || y >= 3000;
}

PageRect KeepReachable(PageRect r, int w, int h) {
    if (w - r.left < kReachablePixels) r = r.Moved(w - kReachablePixels - r.left, 0);
    if (h - r.top < kReachablePixels) r = r.Moved(0, h - kReachablePixels - r.top);
    if (r.right < kReachablePixels) r = r.Moved(kReachablePixels - r.right, 0);
    if (r.bottom < kReachablePixels) r = r.Moved(0, kReachablePixels - r.bottom);
    return r;
}

PageRect ReleasedPlace(PageRect r, int screenW, int screenH, int d, bool docking) {
    if (docking) {
        if (-d < r.left && r.left < d) r = r.Moved(-r.left, 0);
        if (-d < r.top && r.top < d) r = r.Moved(0, -r.top);
        if (screenW - d < r.right && r.right < screenW + d) r = r.Moved(screenW - r.right, 0);
        if (screenH - d < r.bottom && r.bottom < screenH + d) r = r.Moved(0, screenH - r.bottom);
    }
    return KeepReachable(r, screenW, screenH);
}

namespace {

// The step on one axis from the two gaps between facing edges: the gap from
// the other page's far edge to this page's near edge, then from the other's
// near edge to this page's far edge (the second wins when both are close).
int AxisStep(int farGap, int nearGap, int d) {
    int step = 0;
    if (0 < farGap && farGap <= d)
        step = 8;
    else if (-d <= farGap && farGap <= 0)
        step = -8;
    if (0 <= nearGap && nearGap <= d)
        step = 8;
    else if (-d <= nearGap && nearGap < 0)
        step = -8;
    return step;
}

} // namespace

SnapSteps FirstSnapSteps(const PageRect& r, const PageRect& s, int d) {
    SnapSteps st;
    if (s.top <= r.bottom && s.bottom >= r.top) st.h = AxisStep(s.right - r.left, s.left - r.right, d);
    if (s.left <= r.right && s.right >= r.left) st.v = AxisStep(s.bottom - r.top, s.top - r.bottom, d);
    return st;
}

std::optional<std::pair<int, int>> SettleSnap(SnapSteps steps, const std::function<bool(int, int)>& apart) {
    int h = steps.h, v = steps.v, tx = 0, ty = 0;
    if (h == 0 && v == 0) return std::make_pair(0, 0);
    bool state = apart(0, 0);
    for (int n = 0; n < kSnapMoves; ++n) {
        const int lastH = h, lastV = v;
        tx += h;
        ty += v;
        const bool now = apart(tx, ty);
        if (now != state) {
            state = now;
            h = -h / 2;
            v = -v / 2;
        }
        if (h == 0 && v == 0) {
            // The bisection ends in the contact state it started from: a page
            // pushed out of another would stay one pixel inside it. The move
            // before the last one is where the shapes just touch.
            if (!state) {
                tx -= lastH;
                ty -= lastV;
            }
            return std::make_pair(tx, ty);
        }
    }
    return std::nullopt;
}

PageRect LineUpEdges(PageRect r, const PageRect& s, int d, bool horizontal, bool vertical) {
    if (horizontal) {
        if (std::abs(s.right - r.right) <= d) r = r.Moved(s.right - r.right, 0);
        if (std::abs(s.left - r.left) <= d) r = r.Moved(s.left - r.left, 0);
    }
    if (vertical) {
        if (std::abs(s.bottom - r.bottom) <= d) r = r.Moved(0, s.bottom - r.bottom);
        if (std::abs(s.top - r.top) <= d) r = r.Moved(0, s.top - r.top);
    }
    return r;
}

SnapOutcome SolvePaste(std::vector<DockPage>& pages, int i, const PageRect& old, int d, bool docking,
                       const std::function<bool(int, int, int, int)>& apart) {
    SnapOutcome out;
    const int count = static_cast<int>(pages.size());
    if (!docking || count <= 1 || i < 0 || i >= count || !pages[std::size_t(i)].present) return out;
    DockPage& p = pages[std::size_t(i)];
    p.dockedTo = -1;
    for (int j = 0; j < count; ++j) {
        DockPage& q = pages[std::size_t(j)];
        if (j == i || !q.present) continue;
        // A free page snaps only to paste parents and the pages docked to one;
        // a paste parent to every page but its own docked ones.
        if (!p.pasteParent && !q.pasteParent && q.dockedTo == -1) continue;
        if (p.pasteParent && q.dockedTo == i) continue;
        const SnapSteps steps = FirstSnapSteps(p.rect, q.rect, d);
        if (steps.h == 0 && steps.v == 0) continue;
        if (p.pasteParent)
            q.dockedTo = i;
        else if (q.pasteParent)
            p.dockedTo = j;
        else
            p.dockedTo = q.dockedTo;
        const auto shift = SettleSnap(steps, [&](int tx, int ty) { return apart(i, j, tx, ty); });
        if (!shift) return out; // no settled place: the page stays where the user put it
        const PageRect r =
            LineUpEdges(p.rect.Moved(shift->first, shift->second), q.rect, d, steps.h == 0, steps.v == 0);
        out.moved = r;
        p.rect = r;
        return out; // only the first page it snaps to counts
    }
    if (p.pasteParent) {
        const int dx = p.rect.left - old.left, dy = p.rect.top - old.top;
        for (int j = 0; j < count; ++j) {
            DockPage& q = pages[std::size_t(j)];
            if (!q.present || q.pasteParent || q.dockedTo != i) continue;
            q.rect = q.rect.Moved(dx, dy);
            out.followers.emplace_back(j, q.rect);
        }
    }
    return out;
}

std::optional<int> NearPasteParent(const PageRect& page, const std::vector<PageRect>& parents) {
    auto gap = [](int aLow, int aHigh, int bLow, int bHigh) {
        return std::max({0, bLow - aHigh, aLow - bHigh});
    };
    for (std::size_t k = 0; k < parents.size(); ++k) {
        const PageRect& s = parents[k];
        if (gap(page.left, page.right, s.left, s.right) <= kReachablePixels &&
            gap(page.top, page.bottom, s.top, s.bottom) <= kReachablePixels)
            return static_cast<int>(k);
    }
    return std::nullopt;
}

} // namespace zul::site
