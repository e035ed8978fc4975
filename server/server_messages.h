// The window messages of ZULServer's tray window, each named once.
//
// Portable: the bases come from core/messages.h, so this header needs no windows.h.
#pragma once

#include "core/messages.h"

#include <cstdint>

// The tray icon's notifications (the icon's callback message, a number of its
// own): lParam the mouse message.
inline constexpr std::uint32_t WM_ZUL_SERVER_TRAY = 24710;
// A connection found someone guessing registration numbers (posted): lParam a
// std::string* with the box's text, which the tray window frees.
inline constexpr std::uint32_t WM_ZUL_SERVER_ALARM = kWmApp + 1;
