// Why the system's sound output cannot be opened, in words for the user: the
// player shows it in place of its "cannot play" text when a file decodes but
// its sound has nowhere to go (a machine without a sound card, a device that
// refuses the song's format).
#pragma once

#include <string>

// Opens the wave-out mapper for 16-bit PCM of this rate and channel count the
// way the decoder does, and closes it again. "No sound output device" when the
// system has no wave-out device; the system's own text for the open's failure
// otherwise; empty when the device opens (the failure lay elsewhere).
[[nodiscard]] std::string SoundOutputFailure(int rate, int channels);
