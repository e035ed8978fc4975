// A repeatable random source for the figure's tests and fuzz targets: a
// linear congruential sequence from a seed.
#pragma once

#include "site/figure/figure_script.h"

namespace zul::figure {

class SequenceRandom final : public RandomSource {
  public:
    explicit SequenceRandom(unsigned seed = 1) : next_(seed) {}
    int Index(int n) override { return n > 0 ? int((next_ = next_ * 1103515245u + 12345u) >> 16) % n : 0; }

  private:
    unsigned next_;
};

} // namespace zul::figure
