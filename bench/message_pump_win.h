// The window benchmarks' message pump: everything waiting for this thread's
// windows is handled before the next measured step.
#pragma once

#include <windows.h>

namespace zul::bench {

inline void Pump() {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
}

} // namespace zul::bench
