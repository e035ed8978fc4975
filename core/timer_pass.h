// One pass of the timer manager's own timer thread (used where the system's
// timers are too coarse). Kept apart from the thread so the arithmetic can be
// checked without waiting for real time to pass.
#pragma once

#include <cstdint>

namespace zul::timers {

// The thread aims at passes of `targetPass` ms of wall-clock time: it sleeps
// one ms less after a pass that took too long and one more after one that did
// not, so the pass settles near the target whatever the sleep granularity is.
[[nodiscard]] constexpr std::int32_t TuneSleepPeriod(std::int32_t sleepPeriod, std::int32_t measured,
                                                     std::int32_t targetPass) {
    sleepPeriod += measured > targetPass ? -1 : 1;
    if (sleepPeriod < 0) sleepPeriod = 5;
    if (sleepPeriod > 20000) sleepPeriod = 20000;
    return sleepPeriod;
}

// A tick may come a twentieth of the period early.
[[nodiscard]] constexpr std::uint32_t TickTolerance(std::uint32_t period) {
    return period / 20;
}

// Adds the measured pass to a timer's accumulated time and tells whether it is
// due. A due timer starts counting from 0 again: the excess is dropped, so a
// late pass never makes two ticks come close together.
[[nodiscard]] constexpr bool AccumulateTick(std::int32_t& accumulated, std::uint32_t period,
                                            std::uint32_t tolerance, std::int32_t measured) {
    accumulated += measured;
    if (static_cast<std::int64_t>(accumulated) >=
        static_cast<std::int64_t>(period) - static_cast<std::int64_t>(tolerance)) {
        accumulated = 0;
        return true;
    }
    return false;
}

} // namespace zul::timers
