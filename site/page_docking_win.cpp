// Regions bring winsock2.h, which must come before windows.h.
#include "core/util/wnd_region_win.h"

#include "site/page_docking_win.h"

#include "core/site_settings.h"
#include "core/util/handle_win.h"
#include "site/placement/page_geometry.h"
#include "site/site_app_win.h"
#include "site/site_background_win.h"

#include <vector>

namespace {

using zul::site::PageRect;

// The moving state: one move at a time.
HWND MovingPage = nullptr;
RECT MovingStartRect{};
POINT MovingStartCursor{};
TIWndRegion* MovingRegion = nullptr;
bool MovingFrameShown = false;
HHOOK MovingHook = nullptr;
HWND MovingFrame = nullptr;

constexpr char kFrameClass[] = "MOVING_FRAME_WND";

PageRect ToPageRect(const RECT& r) {
    return {r.left, r.top, r.right, r.bottom};
}

RECT WindowRect(HWND w) {
    RECT r{};
    if (w) GetWindowRect(w, &r);
    return r;
}

int IndexOfPage(const TSiteMainPage* page) {
    const auto& pages = OpenSitePages();
    for (std::size_t i = 0; i < pages.size(); ++i)
        if (pages[i] == page) return static_cast<int>(i);
    return -1;
}

// A copy of the page's shape at its place on the screen; the window's
// rectangle when the page has no shape.
UniqueRegion ScreenShape(TSiteMainPage* page) {
    const RECT r = WindowRect(page->HandleAllocated() ? page->GetHandle() : nullptr);
    TICombinedRegion& shape = page->Region().current;
    HRGN own = shape.IsEmpty() ? nullptr : shape.GetHRGN();
    UniqueRegion copy(CreateRectRgn(0, 0, r.right - r.left, r.bottom - r.top));
    if (own) CombineRgn(copy.get(), own, nullptr, RGN_COPY);
    OffsetRgn(copy.get(), r.left, r.top);
    return copy;
}

void MoveTo(HWND w, const PageRect& r) {
    MoveWindow(w, r.left, r.top, r.Width(), r.Height(), TRUE);
}

// Ends the move's hook, frame and capture; the state's other fields stay for
// the caller.
void EndMoveWindows() {
    if (MovingHook) UnhookWindowsHookEx(MovingHook);
    MovingHook = nullptr;
    if (MovingFrame) DestroyWindow(MovingFrame);
    MovingFrame = nullptr;
    if (MovingPage && GetCapture() == MovingPage) ReleaseCapture();
}

void FinishMove() {
    const PageRect dropped = ToPageRect(WindowRect(MovingFrame));
    EndMoveWindows();
    const PageRect r =
        zul::site::ReleasedPlace(dropped, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
                                 SiteAppSettings.snapSize, SiteAppSettings.dockingPagesMode);
    HWND page = MovingPage;
    if (!page || !IsWindow(page)) {
        MovingRegion = nullptr;
        return;
    }
    if (MovingFrameShown && ToPageRect(WindowRect(page)) == r) {
        MovingRegion = nullptr;
        return;
    }
    IgnoreAppActivation = true;
    const RECT target{r.left, r.top, r.right, r.bottom};
    UpdateDesktopSnapshot(MovingStartRect, target);
    if (MovingFrameShown) ShowWindow(page, SW_HIDE);
    MoveTo(page, r);
    if (MovingFrameShown) ShowWindow(page, SW_SHOWNA);
    if (MovingRegion) {
        for (TSiteMainPage* p : OpenSitePages()) {
            if (p->HandleAllocated() && p->GetHandle() == page) {
                SolvePasteProblems(p, MovingStartRect.left, MovingStartRect.top, MovingStartRect.right,
                                   MovingStartRect.bottom);
                break;
            }
        }
    }
    IgnoreAppActivation = false;
    MovingRegion = nullptr;
}

} // namespace

// ---------------------------------------------------------------- docking

void PastePageOpened(TSiteMainPage* page) {
    if (!page) return;
    if (page->caption.pasteParent) {
        for (TSiteMainPage* p : OpenSitePages())
            p->dockedTo = -1;
        return;
    }
    SolvePasteProblems(page, 0, 0, 0, 0);
}

void PastePageClosing(TSiteMainPage* page) {
    if (!page) return;
    page->dockedTo = -1;
    if (!page->caption.pasteParent) return;
    const int i = IndexOfPage(page);
    if (i < 0) return;
    for (TSiteMainPage* p : OpenSitePages())
        if (p->dockedTo == i) p->dockedTo = -1;
}

void SolvePasteProblems(TSiteMainPage* page, int left, int top, int right, int bottom) {
    auto& open = OpenSitePages();
    if (!SiteAppSettings.dockingPagesMode || open.size() <= 1) return;
    const int i = IndexOfPage(page);
    if (i < 0) return;
    std::vector<zul::site::DockPage> pages;
    std::vector<UniqueRegion> shapes;
    for (TSiteMainPage* p : open) {
        const bool present = p->HandleAllocated();
        pages.push_back({ToPageRect(WindowRect(present ? p->GetHandle() : nullptr)), p->caption.pasteParent,
                         p->dockedTo, present});
        shapes.push_back(present ? ScreenShape(p) : UniqueRegion());
    }
    UniqueRegion moved(CreateRectRgn(0, 0, 0, 0)), common(CreateRectRgn(0, 0, 0, 0));
    auto apart = [&](int a, int b, int tx, int ty) {
        CombineRgn(moved.get(), shapes[std::size_t(a)].get(), nullptr, RGN_COPY);
        OffsetRgn(moved.get(), tx, ty);
        return CombineRgn(common.get(), moved.get(), shapes[std::size_t(b)].get(), RGN_AND) == NULLREGION;
    };
    const zul::site::SnapOutcome out =
        zul::site::SolvePaste(pages, i, {left, top, right, bottom}, SiteAppSettings.snapSize, true, apart);
    for (std::size_t k = 0; k < open.size(); ++k)
        open[k]->dockedTo = pages[k].dockedTo;
    if (out.moved) MoveTo(page->GetHandle(), *out.moved);
    for (const auto& [j, r] : out.followers)
        MoveTo(open[std::size_t(j)]->GetHandle(), r);
}

void PastePage(TSiteMainPage* page) {
    if (!page) return;
    TIWndRegion* region = &page->Region();
    int at = -1;
    for (std::int32_t k = 0; k < PasteChildRegions.GetCount(); ++k)
        if (PasteChildRegions[k] == region) at = k;
    if (at < 0) return;
    std::vector<PageRect> parents;
    for (std::int32_t k = 0; k < PasteParentRegions.GetCount(); ++k)
        parents.push_back(ToPageRect(WindowRect(PasteParentRegions[k]->PageWindow())));
    const auto nearest = zul::site::NearPasteParent(ToPageRect(WindowRect(region->PageWindow())), parents);
    PasteChildTargets[at] = nearest ? PasteParentRegions[*nearest] : nullptr;
}

// ---------------------------------------------------------------- the moving frame

HWND ICreateMovingWindow(HWND page, TIWndRegion* region, bool showFrame) {
    HINSTANCE self = GetModuleHandleA(nullptr);
    if (MovingHook || MovingFrame) EndMoveWindows();
    MovingPage = page;
    MovingStartRect = WindowRect(page);
    GetCursorPos(&MovingStartCursor);
    MovingRegion = region;
    MovingFrameShown = showFrame;

    WNDCLASSA wc{};
    wc.style = CS_SAVEBITS;
    wc.lpfnWndProc = &MovingFrameWndProc;
    wc.hInstance = self;
    wc.lpszClassName = kFrameClass;
    RegisterClassA(&wc); // a second registration fails harmlessly

    const int w = MovingStartRect.right - MovingStartRect.left,
              h = MovingStartRect.bottom - MovingStartRect.top;
    MovingFrame =
        CreateWindowExA(0, kFrameClass, "tt", WS_POPUP | WS_BORDER | (showFrame ? WS_VISIBLE : 0),
                        MovingStartRect.left, MovingStartRect.top, w, h, page, nullptr, self, nullptr);
    if (!MovingFrame) return nullptr;

    HRGN shape = nullptr;
    if (region && !region->current.IsEmpty()) shape = region->current.GetBorderRgn(3);
    if (!shape) {
        const POINT head[] = {{0, 0}, {w, 0},     {w, h},         {0, h},      {0, 1},
                              {3, 1}, {3, h - 3}, {w - 3, h - 3}, {w - 3, 22}, {0, 22}};
        std::vector<POINT> points(std::begin(head), std::end(head));
        for (int y : {22, 18, 14, 10, 6}) {
            points.push_back({4, y - 2});
            points.push_back({w - 3, y - 2});
            points.push_back({w - 3, y - 4});
            points.push_back({4, y - 4});
        }
        shape = CreatePolygonRgn(points.data(), static_cast<int>(points.size()), WINDING);
    }
    if (shape) SetWindowRgn(MovingFrame, shape, FALSE); // the window owns the region now

    // Only this thread's mouse messages: the page holds the mouse for the
    // move, so they all come here.
    MovingHook = SetWindowsHookExA(WH_MOUSE, &IMovingMouseProc, nullptr, GetCurrentThreadId());
    SetCapture(page);
    return MovingFrame;
}

LRESULT CALLBACK IMovingMouseProc(int code, WPARAM wParam, LPARAM lParam) {
    if (code < 0) return CallNextHookEx(MovingHook, code, wParam, lParam);
    const auto* info = reinterpret_cast<const MOUSEHOOKSTRUCT*>(lParam);
    switch (wParam) {
    case WM_MOUSEMOVE:
    case WM_NCMOUSEMOVE: {
        const int dx = info->pt.x - MovingStartCursor.x, dy = info->pt.y - MovingStartCursor.y;
        const PageRect r = ToPageRect(MovingStartRect).Moved(dx, dy);
        if (MovingFrame) MoveTo(MovingFrame, r);
        if (!MovingFrameShown && MovingPage) MoveTo(MovingPage, r);
        return CallNextHookEx(MovingHook, code, wParam, lParam);
    }
    case WM_LBUTTONUP:
    case WM_NCLBUTTONUP:
        FinishMove();
        return 0;
    default:
        // Discarded while the move runs.
        return 1;
    }
}

LRESULT CALLBACK MovingFrameWndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(wnd, &ps);
        RECT all{0, 0, MovingStartRect.right - MovingStartRect.left,
                 MovingStartRect.bottom - MovingStartRect.top};
        UniqueBrush grey(CreateSolidBrush(RGB(65, 65, 65)));
        FillRect(dc, &all, grey.get());
        EndPaint(wnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
    case WM_NCPAINT:
        return 0;
    default:
        return DefWindowProcA(wnd, msg, wParam, lParam);
    }
}

void CancelPageMove() {
    if (!MovingHook && !MovingFrame) return;
    EndMoveWindows();
    MovingRegion = nullptr;
}

bool PageMoveRunning() {
    return MovingHook != nullptr;
}
