// The window messages of the skinned scroll bars and the cover of the
// custom-drawn views, each named once. The numbers are the ones the site's
// controls and views rely on.
//
// Portable: the bases come from core/messages.h, so this header needs no windows.h.
#pragma once

#include "core/messages.h"

#include <cstdint>

// ---- a skinned scroll bar to its owner (posted)
// wParam: the position (16 bits) in the high word, the scroll request code in
// the low word, ready to be handed on as a WM_HSCROLL/WM_VSCROLL wParam;
// lParam: the scroll bar's window.
inline constexpr std::uint32_t WM_UNISCROLL_HNOTIFY = kWmUser + 215;
inline constexpr std::uint32_t WM_UNISCROLL_VNOTIFY = kWmUser + 216;

// ---- between a cover and the view under it (sent, same thread only)
// Cover to view: bring the drawing up to date; wParam the address of a
// pointer that receives the view's scroll state, lParam the address of the
// cover's picture pointer that receives the view's drawing.
inline constexpr std::uint32_t WM_COVER_GET_IMAGE = kWmUser + 300;
// View to cover: wParam the view's scroll information, lParam its scroll state.
inline constexpr std::uint32_t WM_COVER_SCROLL_INFO = kWmUser + 305;
// Cover to view: the cover's size changed; the view answers with WM_COVER_SCROLL_INFO.
inline constexpr std::uint32_t WM_COVER_RESIZED = kWmUser + 306;
// To a cover: open the in-place edit; wParam a text block and lParam a
// rectangle block, both handed out by this process, which the cover frees.
// Only covers receive it, never a player thread:
// same number as WM_PLAYER_COMMAND.
inline constexpr std::uint32_t WM_COVER_START_EDIT = kWmUser + 101;
