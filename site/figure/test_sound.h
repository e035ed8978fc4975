// Sounds for the figure's tests: a kick drum at a tempo and a steady tone, as
// interleaved 16-bit stereo at 44.1 kHz, and feeding them to a listener in the
// sound engine's buffer size.
#pragma once

#include "site/figure/sound_listener.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace zul::figure::test {

inline constexpr int kRate = 44100;
inline constexpr double kPi = 3.14159265358979323846;

// A kick drum every beat: 40 ms of a decaying 60 Hz tone, silence between (the
// second channel carries a constant hum the listener must not hear).
inline std::vector<std::int16_t> ClickTrack(double bpm, double seconds) {
    const int frames = int(seconds * kRate);
    const double period = 60.0 / bpm * kRate;
    std::vector<std::int16_t> out(std::size_t(frames) * 2);
    for (int i = 0; i < frames; ++i) {
        const double t = std::fmod(i, period) / kRate;
        const double kick = t < 0.04 ? 20000 * std::exp(-t * 60) * std::sin(2 * kPi * 60 * t) : 0;
        out[std::size_t(i) * 2] = std::int16_t(kick);
        out[std::size_t(i) * 2 + 1] = std::int16_t(8000 * std::sin(2 * kPi * 440 * i / kRate));
    }
    return out;
}

// A steady 440 Hz tone in both channels.
inline std::vector<std::int16_t> SteadyTone(double seconds) {
    const int frames = int(seconds * kRate);
    std::vector<std::int16_t> out(std::size_t(frames) * 2);
    for (int i = 0; i < frames; ++i)
        out[std::size_t(i) * 2] = out[std::size_t(i) * 2 + 1] =
            std::int16_t(8000 * std::sin(2 * kPi * 440 * i / kRate));
    return out;
}

// In the sound engine's buffer size: 100 ms at a time.
inline void Feed(TIListener& listener, const std::vector<std::int16_t>& sound) {
    for (std::size_t at = 0; at < sound.size(); at += 8820)
        listener.SetBuffer(sound.data() + at, std::min<std::size_t>(8820, sound.size() - at));
}

} // namespace zul::figure::test
