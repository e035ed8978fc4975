// Helpers of the browser's window tests: where a list view's item and a
// control stand on the screen, as xdotool takes a point ("x y"); a small
// file, a path's long form (as the shell's parsing names give it) and the
// clipboard's text in a format.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include <filesystem>
#include <fstream>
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

// A file of one byte, its folders made.
inline void TouchFile(const std::filesystem::path& p) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << "x";
}

inline std::string LongPath(const std::filesystem::path& p) {
    char out[MAX_PATH] = {};
    GetLongPathNameA(p.string().c_str(), out, MAX_PATH);
    return out;
}

inline std::string ClipboardText(UINT format) {
    std::string text;
    if (!OpenClipboard(nullptr)) return "<no clipboard>";
    if (HANDLE h = GetClipboardData(format)) {
        if (const char* p = static_cast<const char*>(GlobalLock(h))) text = p;
        GlobalUnlock(h);
    }
    CloseClipboard();
    return text;
}

} // namespace zul::browser::testing
