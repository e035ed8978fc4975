// What the browser's program tests do with the windows of a real
// ZULPlayer.exe: find a visible child by its class (and text), and put the
// real pointer on it.
#pragma once

#include <winsock2.h> // before windows.h, as the test kit wants

#include <windows.h>

#include "testkit/input_win.h"

#include <gtest/gtest.h>

#include <string>

namespace zul::browser::testing {

// The first visible child of the class whose text is `text` (any text when
// empty); null when there is none.
inline HWND Child(HWND top, const std::string& className, const std::string& text = "") {
    struct Search {
        std::string className, text;
        HWND found = nullptr;
    } s{className, text};
    EnumChildWindows(
        top,
        [](HWND w, LPARAM lp) -> BOOL {
            auto* s = reinterpret_cast<Search*>(lp);
            char cls[128] = "", caption[512] = "";
            GetClassNameA(w, cls, sizeof cls);
            if (s->className != cls || !IsWindowVisible(w)) return TRUE;
            if (!s->text.empty()) {
                SendMessageA(w, WM_GETTEXT, sizeof caption, reinterpret_cast<LPARAM>(caption));
                if (s->text != caption) return TRUE;
            }
            s->found = w;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&s));
    return s.found;
}

// The real pointer clicks a point of a window's client area.
inline ::testing::AssertionResult ClickAt(HWND wnd, int x, int y) {
    POINT p{x, y};
    ClientToScreen(wnd, &p);
    return zul::testkit::Xdotool("mousemove " + std::to_string(p.x) + " " + std::to_string(p.y) + " click 1");
}

inline ::testing::AssertionResult ClickMiddle(HWND wnd) {
    RECT r{};
    GetClientRect(wnd, &r);
    return ClickAt(wnd, r.right / 2, r.bottom / 2);
}

} // namespace zul::browser::testing
