// Where a list view's item and a control stand on the screen, as xdotool
// takes a point ("x y").
#pragma once

#include <windows.h>

#include <commctrl.h>

#include <string>

namespace zul::browser::testing {

// The middle of the item's label.
inline std::string ItemPoint(HWND list, int index) {
    RECT r{};
    r.left = LVIR_LABEL;
    SendMessageA(list, LVM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
    POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ClientToScreen(list, &p);
    return std::to_string(p.x) + " " + std::to_string(p.y);
}

// The middle of the window.
inline std::string WindowPoint(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    return std::to_string((r.left + r.right) / 2) + " " + std::to_string((r.top + r.bottom) / 2);
}

} // namespace zul::browser::testing
