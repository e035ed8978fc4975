// The window messages the Options dialog answers, each named once.
//
// Portable: the bases come from core/messages.h, so this header needs no windows.h.
#pragma once

#include "core/messages.h"

#include <cstdint>

// To the Options dialog ("TIPreferences"): open the help for the page shown.
inline constexpr std::uint32_t WM_ZUL_PREFERENCES_HELP = kWmUser + 516;
