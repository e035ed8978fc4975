// The window messages of the sound-effect controls, each named once.
//
// Portable: the bases come from core/messages.h, so this header needs no windows.h.
#pragma once

#include "core/messages.h"

#include <cstdint>

// The presets dialog to the effects panel's window: a preset was activated.
// wParam the address of the preset's settings record text (a const
// std::string), or 0 for "<none>"; lParam 0. Sent, so the panel has applied it
// when the dialog goes on.
inline constexpr std::uint32_t WM_SFX_PRESET_ACTIVATED = kWmUser + 323;
// The effects panel to itself: the page has made every control's window, so
// the panel's values can reach them all.
inline constexpr std::uint32_t WM_SFX_ADJUST_CONTROLS = kWmUser + 324;
