// The figure's random numbers: a counter byte, re-seeded from the clock's
// milliseconds whenever it wraps to 0, stirred into a fraction. Cheap and
// good enough for a figure's whims; the interpreter, the moves and the planner
// share one sequence.
#pragma once

#include <functional>

#include "site/figure/figure_script.h"

namespace zul::figure {

class FigureRandom final : public RandomSource {
  public:
    // clockMs: the current time's milliseconds (only its low byte is used).
    explicit FigureRandom(std::function<int()> clockMs);
    // 0 to n - 1; 0 when n is not positive.
    [[nodiscard]] int Index(int n) override;

  private:
    std::function<int()> clockMs_;
    unsigned char counter_ = 0;
    long double state_ = 0.54321L;
};

// The process's one sequence, seeded from the system clock.
[[nodiscard]] int GetFigureRandomIndex(int n);

} // namespace zul::figure
