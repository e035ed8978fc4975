// Helpers of the window tests: the screen read back into a bitmap,
// screenshots saved beside the test binaries, and real mouse input. Bounded
// message pumps come from the harness (testkit/windows_win.h).
#pragma once

#include "testkit/windows_win.h" // before windows.h: it brings winsock2.h

#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "core/util/handle_win.h"
#include "platform/picture/bitmap.h"
#include "platform/picture/bmp_codec.h"
#include "platform/picture/picture.h"

namespace zul::testing {

using zul::testkit::Bound;
using zul::testkit::DrainMessages;
using zul::testkit::PumpUntil;

// Until the window is the foreground window (the display takes a moment).
inline ::testing::AssertionResult WaitForeground(HWND w) {
    SetForegroundWindow(w);
    return PumpUntil([&] { return GetForegroundWindow() == w; }, Bound{10000},
                     "the window in the foreground");
}

// The screen as the display shows it.
inline zul::pic::Bitmap Screen(int x, int y, int w, int h) {
    WindowDc screen(nullptr);
    UniqueCreatedDc mem(CreateCompatibleDC(screen.get()));
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 24;
    void* bits = nullptr;
    UniqueBitmap dib(CreateDIBSection(screen.get(), &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
    zul::pic::Bitmap out(w, h);
    if (!dib) return out;
    {
        DcSelection sel(mem.get(), dib.get());
        BitBlt(mem.get(), 0, 0, w, h, screen.get(), x, y, SRCCOPY);
        GdiFlush();
    }
    for (int r = 0; r < h; ++r)
        std::memcpy(out.Row(r), static_cast<const std::uint8_t*>(bits) + std::size_t(r) * out.Stride(),
                    std::size_t(w) * 3);
    return out;
}

inline void SaveShot(const zul::pic::Bitmap& b, const char* name) {
    const char* dir = std::getenv("ZUL_BINARY_DIR");
    (void)zul::pic::WriteWholeFile(std::string(dir ? dir : ".") + "/" + name, zul::pic::WriteBmp(b));
}

// Real mouse input at screen coordinates (moves the shared cursor).
inline void MouseAt(int x, int y, DWORD buttons = 0) {
    INPUT in{};
    in.type = INPUT_MOUSE;
    in.mi.dx = x * 65535 / (GetSystemMetrics(SM_CXSCREEN) - 1);
    in.mi.dy = y * 65535 / (GetSystemMetrics(SM_CYSCREEN) - 1);
    in.mi.dwFlags = buttons | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    SendInput(1, &in, sizeof in);
}

} // namespace zul::testing
