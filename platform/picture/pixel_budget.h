// The decoded-size budget every picture reader works within. Pictures come
// from outside (downloaded backgrounds, other users' shares, interface
// packages), and their headers declare sizes that cost memory and time once
// believed: a reader asks the budget for every block of pixels it is about to
// hold (a bitmap, each frame of an animation, all frames together) before it
// allocates anything, and refuses the picture, as it refuses a damaged one,
// when the budget says no.
//
// 64 Mpixel: the largest picture the JPEG reader ever accepted, a little more
// than an 8K screen (33 Mpixel) or a large camera photo, while a refused
// claim costs nothing and an accepted one stays below 200 MB of 24-bit pixels.
#pragma once

#include <cstdint>

namespace zul::pic {

class PixelBudget {
  public:
    static constexpr std::int64_t kDefaultPixels = std::int64_t(1) << 26;

    explicit PixelBudget(std::int64_t limit = kDefaultPixels) : limit_(limit) {}

    // Takes width x height pixels; false (nothing taken) for a size that is not
    // positive or that the rest of the budget does not cover.
    [[nodiscard]] bool Take(std::int64_t width, std::int64_t height) {
        if (!Fits(width, height)) return false;
        used_ += width * height;
        return true;
    }
    [[nodiscard]] bool Fits(std::int64_t width, std::int64_t height) const {
        // Each side is checked first, so the product cannot overflow.
        if (width <= 0 || height <= 0 || width > limit_ || height > limit_) return false;
        return width * height <= limit_ - used_;
    }
    [[nodiscard]] std::int64_t Used() const { return used_; }
    [[nodiscard]] std::int64_t Limit() const { return limit_; }

  private:
    std::int64_t limit_;
    std::int64_t used_ = 0;
};

} // namespace zul::pic
