// The program's pseudo-random index: shuffled play order, page effects and the
// desktop figure draw from it.
#pragma once

#include <cstdint>
#include <functional>

// A pseudo-random index in 0..n-1 for n > 0 (for n <= 0 the result is 0 or
// negative and is no index). Process-wide state behind its own lock: any
// thread may draw.
int GetRandomIndex(int n);

namespace zul {

// The generator behind GetRandomIndex, with the clock injectable so the
// sequence can be checked. The state is an 80-bit extended value where the
// compiler offers one (long double on x86).
class RandomIndexGenerator {
  public:
    // Returns the milliseconds field of the current time (0..999).
    using MillisSource = std::function<int()>;

    explicit RandomIndexGenerator(MillisSource millis);

    int Next(int n);

    [[nodiscard]] std::uint8_t Counter() const { return counter_; }
    [[nodiscard]] long double State() const { return state_; }

  private:
    MillisSource millis_;
    std::uint8_t counter_ = 0;
    long double state_ = 0.54321L;
};

// The milliseconds field of the wall clock, as the C library's ftime gives it.
int CurrentMillisField();

} // namespace zul
