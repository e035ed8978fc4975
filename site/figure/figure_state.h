// The desktop figure's state: one per process, shared by the figure control,
// its thread, the tip balloon and the sound listener. The flags are single
// values read and written whole; no lock guards them.
#pragma once

#include <atomic>

namespace zul::figure {

struct FigureState {
    // No figure is running (set by its control's End and at construction).
    std::atomic<bool> stopped{true};
    // No figure thread is inside its run loop.
    std::atomic<bool> slotFree{true};
    // No tip balloon is shown.
    std::atomic<bool> balloonClosed{true};
    // The running program is the dance program.
    std::atomic<bool> dancing{false};
};

[[nodiscard]] FigureState& Figure();
// A figure runs: started and inside its run loop.
[[nodiscard]] bool FigureRunning();

} // namespace zul::figure
