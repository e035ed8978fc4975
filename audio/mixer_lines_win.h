// Volume and mute of the system's mixer lines (line kinds 0 master, 1 wave
// output, 2 CD audio, 3 synthesizer, 4 microphone). This holds the wave-output
// line on the wave device's volume; the other kinds report failure.
// Packed volumes: GetMixerVolume gives the left channel in the high word,
// SetMixerVolume takes it in the low word.
#pragma once

#include <cstdint>

[[nodiscard]] bool GetMixerVolume(int lineKind, std::uint32_t& packed);
bool SetMixerVolume(int lineKind, std::uint32_t packed);
[[nodiscard]] bool GetMixerMute(int lineKind, bool& muted);
bool SetMixerMute(int lineKind, bool muted);
