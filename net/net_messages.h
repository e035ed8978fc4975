// The window messages of the streams and transfers, each named once. The
// player's notification that the background pictures also send belongs to the
// playback engine: the assembly hands its number to them (BkPictureTargets).
//
// Portable: the bases come from core/messages.h, so this header needs no windows.h.
#pragma once

#include "core/messages.h"

#include <cstdint>

// A background picture for the playlist control and the playlist window beside
// it (posted): lParam the picture's local path as a copy handed out with
// zul::HandOutText, which the receiver takes back (it reads no other block).
inline constexpr std::uint32_t WM_BK_PLAYLIST_PICTURE = kWmUser + 1135;
