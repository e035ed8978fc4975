// The time text of the playlist pane's status bar while a song plays: the
// time left, counted from the length the player keeps and the position of
// the last tick.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace zul::library {

// Hours, minutes, seconds.
using StatusPlayTime = std::array<std::uint8_t, 3>;

// " - mm:ss" of the time left. Minutes run on past 59 (hours fold into them)
// and a position beyond the length gives a negative minute count, shown as
// computed; a one-digit number gets a leading "0".
[[nodiscard]] std::string RemainingTimeText(const StatusPlayTime& length, const StatusPlayTime& position);

} // namespace zul::library
