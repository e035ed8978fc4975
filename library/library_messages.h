// The window messages of the playlist library views, each named once. The
// views' workers (the element list's fills, the property list's refreshes)
// reach their view's window only with these, sent: the view answers on the
// main thread while the worker waits.
//
// Portable: the bases come from core/messages.h, so this header needs no windows.h.
#pragma once

#include "core/messages.h"

#include <cstdint>

// A view's worker starts (wParam +1) or ends (wParam -1): the view adds it to
// the tree's worker count, which keeps the views' timers from starting
// another worker meanwhile.
inline constexpr std::uint32_t WM_PLIST_WORKER_COUNT = kWmUser + 2470;
// A view's worker asks whether to give up: non-zero means stop now.
inline constexpr std::uint32_t WM_PLIST_WORKER_STOP = kWmUser + 2471;
// The element list loads the custom icons of the node in lParam.
inline constexpr std::uint32_t WM_PLIST_NODE_ICONS = kWmUser + 2472;
// The property list applies the pane background it chose.
inline constexpr std::uint32_t WM_PLIST_APPLY_BACKGROUND = kWmUser + 2473;
// The property list chooses the pane background for the node it reads.
inline constexpr std::uint32_t WM_PLIST_CHOOSE_BACKGROUND = kWmUser + 2474;
