#include "core/util/wnd_region_win.h"

#include "core/util/handle_win.h"

namespace {
constexpr const char* kBorderClass = "RGN_BORDER_WND";
}

void TIWndRegion::UpdateWindowRgn() {
    if (!page_) return;
    bool hasParts = !current.IsEmpty();
    if (hasParts) {
        RECT box = current.GetRgnRect();
        SetWindowPos(page_, nullptr, 0, 0, box.right, box.bottom, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    HRGN h = nullptr;
    if (hasParts) {
        (void)current.GetHRGN();
        h = current.ReleaseHRGN();
    }
    given_ = h;
    SetWindowRgn(page_, h, FALSE);
}

LRESULT CALLBACK IRegionWndBorderWndProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(wnd, &ps);
        UniqueBrush brush(CreateSolidBrush(RGB(65, 65, 65)));
        {
            DcSelection sel(dc, brush.get());
            Rectangle(dc, 0, 0, ps.rcPaint.right - ps.rcPaint.left, ps.rcPaint.bottom - ps.rcPaint.top);
        }
        EndPaint(wnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
    case WM_NCPAINT:
        return 0;
    default:
        return DefWindowProcA(wnd, msg, wp, lp);
    }
}

HWND TIWndRegion::GetRgnBorderWnd() {
    RECT box = current.GetRgnRect();
    RECT page{0, 0, 0, 0};
    if (page_) GetWindowRect(page_, &page);
    WNDCLASSA wc{};
    wc.style = CS_SAVEBITS;
    wc.lpfnWndProc = IRegionWndBorderWndProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = kBorderClass;
    RegisterClassA(&wc); // already registered: fine
    HWND wnd = CreateWindowExA(0, kBorderClass, "tt", WS_POPUP | WS_VISIBLE, box.left + page.left,
                               box.top + page.top, box.right - box.left, box.bottom - box.top, page_, nullptr,
                               wc.hInstance, nullptr);
    if (!wnd) return nullptr;
    HRGN band = current.GetBorderRgn(3);
    OffsetRgn(band, -box.left, -box.top);
    if (!SetWindowRgn(wnd, band, FALSE)) DeleteObject(band);
    return wnd;
}
