#include "site/figure/figure_random.h"

#include <chrono>
#include <cmath>
#include <mutex>

namespace zul::figure {

FigureRandom::FigureRandom(std::function<int()> clockMs) : clockMs_(std::move(clockMs)) {}

int FigureRandom::Index(int n) {
    if (counter_ == 0) counter_ = static_cast<unsigned char>(clockMs_() & 0xFF);
    ++counter_; // wraps to 0 after 255, so the next call seeds again
    long double whole = 0;
    state_ = std::modf((counter_ + state_) * 13.0L * (1.0L / 7.0L), &whole);
    if (n <= 0) return 0;
    const int r = static_cast<int>(n * state_);
    return r < n ? r : n - 1;
}

int GetFigureRandomIndex(int n) {
    static std::mutex lock;
    static FigureRandom random([] {
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        return int(std::chrono::duration_cast<std::chrono::milliseconds>(now).count() % 1000);
    });
    std::lock_guard<std::mutex> hold(lock);
    return random.Index(n);
}

} // namespace zul::figure
