// The thumb path tracer's logic: a path is a line of black pixels in a mask
// picture; from a start pixel the tracer follows the line pixel by pixel,
// preferring to go straight on, then the smallest turn (clockwise before
// counter-clockwise), marking every pixel it takes so that it never enters
// one twice. The dialog around it (TPathFinderForm) lives in
// path_finder_form_win.*.
#pragma once

#include <cstdint>

#include "platform/picture/bitmap.h"
#include "site/scroll/thumb_path.h"

namespace zul::scroll {

// The eight directions, clockwise on the screen starting at the top left.
enum EFindDirection : std::int8_t {
    fdUpLeft = 0,
    fdUp = 1,
    fdUpRight = 2,
    fdRight = 3,
    fdDownRight = 4,
    fdDown = 5,
    fdDownLeft = 6,
    fdLeft = 7,
};

// A small number kept in [minimum, maximum] cyclically: a value outside is
// brought in by whole turns of (maximum - minimum + 1).
template <class E, int Tag> class TMathField {
  public:
    TMathField(int value = 0, std::uint8_t minimum = 0, std::uint8_t maximum = 7)
        : min_(minimum), max_(maximum), value_(0) {
        Store(value);
    }
    TMathField(const TMathField& other) : min_(other.min_), max_(other.max_), value_(0) {
        Store(other.value_);
    }
    TMathField& operator=(const TMathField& other) {
        min_ = other.min_;
        max_ = other.max_;
        Store(other.value_);
        return *this;
    }
    virtual ~TMathField() = default;

    [[nodiscard]] TMathField operator+(int d) const { return TMathField(value_ + d, min_, max_); }
    [[nodiscard]] TMathField operator-(int d) const { return TMathField(value_ - d, min_, max_); }
    [[nodiscard]] E Value() const { return static_cast<E>(value_); }
    operator E() const { return Value(); }

  protected:
    virtual void Normalize() { value_ = Wrap(value_); }

  private:
    [[nodiscard]] std::int8_t Wrap(int v) const {
        const int span = max_ - min_ + 1;
        if (v > max_) v = min_ + (v - min_) % span;
        if (v < min_) v = max_ - (max_ - v) % span;
        return static_cast<std::int8_t>(v);
    }
    // Wrapped as an int first: the stored field is a signed byte.
    void Store(int v) {
        value_ = Wrap(v);
        Normalize();
    }
    std::uint8_t min_, max_;
    std::int8_t value_;
};
using TFindDirection = TMathField<EFindDirection, 1>;

// One step from p in direction d; any other number gives (-1, -1).
[[nodiscard]] zul::pic::Point Neighbour(zul::pic::Point p, int d);

// Makes the mask 8 bits a pixel if it is not: black becomes index 0 (the line),
// everything else index 255; index 15, the mark of traced pixels, shows red.
void MakeTracerMask(zul::pic::Bitmap& mask);

inline constexpr std::uint8_t kTracedMark = 15;

// Follows the line from (x, y) in direction d, appending the pixels it takes
// to path and marking them in the mask. The start pixel is taken only when it
// lies on the line; a start outside the mask traces nothing. current ends at
// the last pixel taken (or the start).
void TracePath(zul::pic::Bitmap& mask, std::int32_t x, std::int32_t y, TFindDirection d, PathPoints& path,
               zul::pic::Point& current);

} // namespace zul::scroll
