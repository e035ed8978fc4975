// Volume and mute of the sound card's lines: line kinds 0 master (the first
// mixer device's speakers destination), 2 CD audio, 3 synthesizer and 4
// microphone (source lines of that destination), and 1 wave output, which is
// the wave device's own volume: the system applies it to the program's sound
// whether or not the card's mixer has a working wave line. A kind whose line
// or control is missing reports failure.
// Packed volumes: GetMixerVolume gives the left channel in the high word,
// SetMixerVolume takes it in the low word.
#pragma once

#include <windows.h>
#include <mmsystem.h>

#include <cstdint>

[[nodiscard]] bool GetMixerVolume(int lineKind, std::uint32_t& packed);
// With old given, the volume before the change is read first.
bool SetMixerVolume(int lineKind, std::uint32_t packed, std::uint32_t* old = nullptr);
[[nodiscard]] bool GetMixerMute(int lineKind, bool& muted);
bool SetMixerMute(int lineKind, bool muted, bool* old = nullptr);

// The destination line of that component type on mixer device 0, for kinds 1
// to 4 the kind's source line in it, and the line's first control of the type.
// False when the line or the control is not there.
[[nodiscard]] bool FindMixerControl(MIXERCONTROLA& control, MIXERLINEA& line, int lineKind,
                                    DWORD destinationType, DWORD controlType);
// The first control of a type on a line of the mixer (device number or
// handle, as objectFlag says).
[[nodiscard]] bool MixerLineControl(HMIXEROBJ mixer, DWORD objectFlag, DWORD lineId, DWORD controlType,
                                    MIXERCONTROLA& control);
