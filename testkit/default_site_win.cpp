#include "testkit/default_site_win.h"

#include "testkit/input_win.h"
#include "testkit/remote_tree_win.h"
#include "testkit/wait.h"
#include "testkit/zulplayer_win.h"

#include <cstdlib>
#include <string>

namespace zul::testkit {

namespace {

// The play list button on the default main page: a point of its glyph, and a
// point of its rim, which lights up while the pointer is over the button.
constexpr POINT kPlayListGlyph{299, 19}, kPlayListRim{299, 9};

bool Near(COLORREF c, int red, int green, int blue) {
    return std::abs(GetRValue(c) - red) < 24 && std::abs(GetGValue(c) - green) < 24 &&
           std::abs(GetBValue(c) - blue) < 24;
}

COLORREF PixelAt(POINT p) {
    HDC dc = GetDC(nullptr);
    const COLORREF c = GetPixel(dc, p.x, p.y);
    ReleaseDC(nullptr, dc);
    return c;
}

} // namespace

::testing::AssertionResult OpenPlayListPage(HWND page, HWND& treeWindow) {
    auto screen = [&](POINT p) {
        RECT r;
        GetWindowRect(page, &r);
        return POINT{r.left + p.x, r.top + p.y};
    };
    int wiggle = 0;
    if (auto lit = WaitUntil(
            [&] {
                const POINT p = screen(kPlayListGlyph);
                (void)Xdotool("mousemove " + std::to_string(p.x + wiggle) + " " + std::to_string(p.y));
                wiggle = 1 - wiggle;
                return Near(PixelAt(screen(kPlayListRim)), 140, 214, 250);
            },
            kStepBound, "the play list button under the pointer");
        !lit)
        return lit;
    if (auto clicked = Xdotool("click 1"); !clicked) return clicked;
    return WaitUntil(
        [&] {
            treeWindow = FindChildOfClass(page, "SysTreeView32");
            return treeWindow && IsWindowVisible(treeWindow);
        },
        kStepBound, "the library tree on the play list page");
}

::testing::AssertionResult OpenPlayerTree(const PlayerProgram& player, HWND& treeWindow) {
    HWND page = nullptr;
    if (auto r = player.WaitWindow("SiteMainWindow", page, true); !r) return r;
    return OpenPlayListPage(page, treeWindow);
}

} // namespace zul::testkit
