// The window messages of the desktop figure's window, each named once: what
// its thread and the Options page ask of it.
//
// Portable: the bases come from core/messages.h, so this header needs no windows.h.
#pragma once

#include "core/messages.h"

#include <cstdint>

// The figure thread to the figure window (sent): wParam an SFRgnInfo*; the
// result a new region of the matching controls (the sender deletes it), or 0
// when no site page is open.
inline constexpr std::uint32_t WM_FIGURE_GETRGN = kWmUser + 500;
// The Options page to the figure window (sent): stop, read the options again,
// start on the page.
inline constexpr std::uint32_t WM_FIGURE_OPTIONS_CHANGED = kWmUser + 501;
// The figure thread to the figure window (posted): show the tip balloon
// pointing at the screen point wParam, lParam (low 16 bits each, unsigned).
inline constexpr std::uint32_t WM_FIGURE_SHOWHELP = kWmUser + 502;
// To the figure window (sent): the result a new block of two int32 {area
// Left, area Bottom}, freed by the sender.
inline constexpr std::uint32_t WM_FIGURE_AREAORIGIN = kWmUser + 503;
// The figure thread to the figure window (sent): wParam the figure box (four
// int32); the window draws the cloud and the figure in it.
inline constexpr std::uint32_t WM_FIGURE_DRAWCLOUD = kWmUser + 504;
