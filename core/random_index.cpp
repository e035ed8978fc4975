#include "core/random_index.h"

#include <chrono>
#include <cmath>
#include <utility>

#include "core/util/guarded.h"

namespace zul {

namespace {
// Stored as a constant and multiplied: the sequence depends on it being a
// multiplication by the rounded reciprocal, not a division by 7.
constexpr long double kOneSeventh = 1.0L / 7.0L;
} // namespace

RandomIndexGenerator::RandomIndexGenerator(MillisSource millis) : millis_(std::move(millis)) {}

int RandomIndexGenerator::Next(int n) {
    // A zero counter (at start and after every wrap) reseeds from the clock.
    if (counter_ == 0) counter_ = static_cast<std::uint8_t>(millis_() & 0xFF);
    counter_ = static_cast<std::uint8_t>(counter_ + 1);
    state_ = (static_cast<long double>(counter_) + state_) * 13.0L * kOneSeventh;
    state_ = state_ - std::trunc(state_);
    return static_cast<int>(std::trunc(static_cast<long double>(n) * state_));
}

int CurrentMillisField() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count() % 1000);
}

} // namespace zul

int GetRandomIndex(int n) {
    // One generator for the process, behind its lock: the player thread's
    // shuffles and the main thread's page effects draw from it at once.
    static zul::Guarded<zul::RandomIndexGenerator> generator(zul::CurrentMillisField);
    return generator.With([n](zul::RandomIndexGenerator& g) { return g.Next(n); });
}
