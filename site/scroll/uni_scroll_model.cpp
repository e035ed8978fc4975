#include "site/scroll/uni_scroll_model.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>

namespace zul::scroll {

namespace {

// A two-bit option field: 1 from the lower bit, 2 from the higher (both: 2).
std::uint8_t TwoBits(int style, int lowBit) {
    std::uint8_t v = 0;
    if (style & (1 << lowBit)) v = 1;
    if (style & (1 << (lowBit + 1))) v = 2;
    return v;
}

int TwoBitsOut(std::uint8_t v, int lowBit) {
    if (v == 1) return 1 << lowBit;
    if (v == 2) return 1 << (lowBit + 1);
    return 0;
}

// A value computed in floating point, truncated towards zero into an int
// (out-of-range values stop at the int's ends instead of being undefined).
int TruncToInt(double v) {
    if (std::isnan(v)) return 0;
    if (v >= double(INT_MAX)) return INT_MAX;
    if (v <= double(INT_MIN)) return INT_MIN;
    return static_cast<int>(v);
}

void MoveRect(Rect& r, std::int32_t dx, std::int32_t dy) {
    r.left += dx;
    r.right += dx;
    r.top += dy;
    r.bottom += dy;
}

} // namespace

ScrollOptions OptionsFromStyle(int style) {
    ScrollOptions o;
    o.arrowAnim = style & 0x1;
    o.thumbAnim = style & 0x2;
    o.trackAnim = style & 0x4;
    o.thumbOnTrack = style & 0x8;
    o.thumbRotate = style & 0x10;
    o.kept6 = style & 0x40;
    o.bTrackFix = style & 0x80;
    o.trackClickJump = style & 0x100;
    o.kept9 = TwoBits(style, 9);
    o.dynThumb = TwoBits(style, 11);
    o.dynThumbRotate = style & 0x2000;
    o.dynTrack = TwoBits(style, 14);
    o.dynArrow = TwoBits(style, 16);
    o.thumbInert = style & 0x40000;
    o.trackFixed = style & 0x80000;
    o.pathStrech = style & 0x100000;
    o.posInverse = style & 0x200000;
    o.dynPicture = style & 0x1000000;
    return o;
}

int StyleFromOptions(const ScrollOptions& o, bool pathed) {
    int s = 0;
    s |= o.arrowAnim ? 0x1 : 0;
    s |= o.thumbAnim ? 0x2 : 0;
    s |= o.trackAnim ? 0x4 : 0;
    s |= o.thumbOnTrack ? 0x8 : 0;
    s |= o.thumbRotate ? 0x10 : 0;
    s |= pathed ? kStylePathed : 0;
    s |= o.kept6 ? 0x40 : 0;
    s |= o.bTrackFix ? 0x80 : 0;
    s |= o.trackClickJump ? 0x100 : 0;
    s |= TwoBitsOut(o.kept9, 9);
    s |= TwoBitsOut(o.dynThumb, 11);
    s |= o.dynThumbRotate ? 0x2000 : 0;
    s |= TwoBitsOut(o.dynTrack, 14);
    s |= TwoBitsOut(o.dynArrow, 16);
    s |= o.thumbInert ? 0x40000 : 0;
    s |= o.trackFixed ? 0x80000 : 0;
    s |= o.pathStrech ? 0x100000 : 0;
    s |= o.posInverse ? 0x200000 : 0;
    s |= o.dynPicture ? 0x1000000 : 0;
    return s;
}

bool PartAnimated(const ScrollOptions& o, int part) {
    switch (part) {
    case kFirstArrow:
    case kLastArrow:
        return o.arrowAnim;
    case kFirstTrack:
    case kLastTrack:
        return o.trackAnim;
    default:
        return o.thumbAnim;
    }
}

std::string PartPictureName(const std::string& base, bool collection, int kind, int part, int frame,
                            bool animated) {
    std::string name = base;
    if (collection) name += '~';
    name += kind == 1 ? 'V' : 'H';
    name += kPartLetters[static_cast<std::size_t>(part)];
    name += std::to_string(frame);
    name += animated ? ".gif" : ".bmp";
    return name;
}

int FrameForPosition(int frameCount, int offset, int range) {
    if (range == 0 || frameCount <= 0) return 0;
    double f = std::ceil(double(frameCount) * offset / range) - 1;
    int i = TruncToInt(f);
    return std::clamp(i, 0, frameCount - 1);
}

std::vector<int> GlidePositions(int from, int target) {
    std::vector<int> out;
    float step = static_cast<float>(std::abs(static_cast<long long>(target) - from)) * 0.04f;
    bool up = target > from;
    float t = static_cast<float>(target);
    float v = static_cast<float>(from) + (up ? step : -step);
    // The step is at least 0.04 for any distance, so the walk ends within 26 steps.
    while (up ? t - step > v : t + step < v) {
        out.push_back(TruncToInt(v));
        v += up ? step : -step;
    }
    out.push_back(target);
    return out;
}

// ------------------------------------------------------------ UniScrollModel

void UniScrollModel::SetStyle(int style) {
    options = OptionsFromStyle(style);
}

Size UniScrollModel::CurrentFrame(int part) const {
    const auto& list = frames[part];
    if (list.empty()) return {};
    int i = std::clamp(frameIndex[part], 0, static_cast<int>(list.size()) - 1);
    return list[static_cast<std::size_t>(i)];
}

void UniScrollModel::LayoutParts() {
    Rect& fa = rects_[kFirstArrow];
    Rect& la = rects_[kLastArrow];
    Rect& ft = rects_[kFirstTrack];
    Rect& lt = rects_[kLastTrack];
    const Rect& th = rects_[kThumb];
    const Rect& c = client_;
    Size fa0 = CurrentFrame(kFirstArrow), la0 = CurrentFrame(kLastArrow);
    if (Vertical()) {
        fa = HasFrames(kFirstArrow) ? Rect{0, 0, fa0.w, fa0.h} : Rect{};
        la = HasFrames(kLastArrow) ? Rect{0, c.bottom - la0.h, la0.w, c.bottom} : Rect{};
        std::int32_t sum = fa.Height() + la.Height();
        if (c.bottom < sum && sum > 0) {
            float factor = static_cast<float>(c.bottom) / static_cast<float>(sum);
            fa.bottom = static_cast<std::int32_t>(static_cast<float>(fa.bottom) * factor);
            la = Rect{0, fa.bottom, la.right, c.bottom};
        }
        // The whole track first: placing the thumb measures it.
        track_ = Rect{0, fa.Height(), c.right, c.bottom - la.Height()};
        LayoutThumb();
        std::int32_t y = th.top + (options.thumbOnTrack ? th.Height() / 2 : 0);
        ft = Rect{0, fa.bottom, CurrentFrame(kFirstTrack).w, std::max(y, fa.bottom)};
        std::int32_t ltTop = ft.bottom + (options.thumbOnTrack ? 0 : th.Height());
        lt = Rect{0, ltTop, CurrentFrame(kLastTrack).w, std::max(c.bottom - la.Height(), ltTop)};
    } else {
        fa = HasFrames(kFirstArrow) ? Rect{0, 0, fa0.w, fa0.h} : Rect{};
        la = HasFrames(kLastArrow) ? Rect{c.right - la0.w, 0, c.right, la0.h} : Rect{};
        std::int32_t sum = fa.Width() + la.Width();
        if (c.right > 0 && c.right < sum) {
            float factor = static_cast<float>(c.right) / static_cast<float>(sum);
            fa.right = static_cast<std::int32_t>(static_cast<float>(fa.right) * factor);
            la = Rect{fa.right, la.top, c.right, la.bottom};
        }
        track_ = Rect{fa.Width(), 0, c.right - la.Width(), c.bottom};
        LayoutThumb();
        std::int32_t x = th.left + (options.thumbOnTrack ? th.Width() / 2 : 0);
        ft = Rect{fa.right, 0, std::max(x, fa.right), CurrentFrame(kFirstTrack).h};
        std::int32_t ltLeft = ft.right + (options.thumbOnTrack ? 0 : th.Width());
        lt = Rect{ltLeft, 0, std::max(c.right - la.Width(), ltLeft), CurrentFrame(kLastTrack).h};
    }
    if (options.trackFixed) ft = lt = track_;
    PlaceThumb();
}

void UniScrollModel::LayoutThumb() {
    Rect& th = rects_[kThumb];
    const Rect& fa = rects_[kFirstArrow];
    const Rect& la = rects_[kLastArrow];
    if (!HasFrames(kThumb)) {
        th = Rect{};
    } else {
        Size s = CurrentFrame(kThumb);
        long long range = Range() != 0 ? Range() : 1;
        long long offset = static_cast<long long>(position_) - min_;
        if (Vertical()) {
            long long off = (static_cast<long long>(la.top) - fa.bottom - s.h) * offset / range;
            auto top = static_cast<std::int32_t>(fa.bottom + off);
            th = Rect{0, top, s.w, top + s.h};
            if (la.top - fa.bottom < s.h && la.Height() != 0) th = Rect{};
        } else {
            long long off = (static_cast<long long>(la.left) - fa.right - s.w) * offset / range;
            auto left = static_cast<std::int32_t>(fa.right + off);
            th = Rect{left, 0, left + s.w, s.h};
            if (la.left - fa.right < s.w && la.Width() != 0) th = Rect{};
        }
    }
    PlaceThumb();
}

void UniScrollModel::PlaceThumb() {
    Rect& th = rects_[kThumb];
    Point p;
    (void)PositionToPoint(position_, p);
    MoveRect(th, p.x - th.left, p.y - th.top);
}

bool UniScrollModel::PositionToPoint(int position, Point& out) const {
    out = Point{};
    if (position < min_ || position > max_) return false;
    if (pathed) {
        if (path_.GetCount() == 0) return false;
        out = PathPointOf(position);
        return true;
    }
    const Rect& th = rects_[kThumb];
    double range = Range() != 0 ? Range() : 1;
    double offset = static_cast<double>(position) - min_;
    if (Vertical())
        out.y = TruncToInt((track_.Height() - th.Height()) * offset / range + rects_[kFirstArrow].bottom);
    else
        out.x = TruncToInt((track_.Width() - th.Width()) * offset / range + rects_[kFirstArrow].right);
    return true;
}

void UniScrollModel::SetPath(const PathPoints& points) {
    if (points.GetCount() == 0) {
        pathed = false;
        path_.Clear();
        return;
    }
    path_ = points;
    pathed = true;
    pathMaxX_ = pathMaxY_ = 0;
    for (const Point& p : path_) {
        pathMaxX_ = std::max(pathMaxX_, p.x);
        pathMaxY_ = std::max(pathMaxY_, p.y);
    }
    const Rect& th = rects_[kThumb];
    std::int32_t roomX = track_.Width() - th.Width();
    if (roomX < 0) roomX = track_.Width();
    std::int32_t roomY = track_.Height() - th.Height();
    if (roomY < 0) roomY = track_.Height();
    scaleX_ = pathMaxX_ != 0 ? static_cast<float>(roomX) / static_cast<float>(pathMaxX_) : 0.0f;
    scaleY_ = pathMaxY_ != 0 ? static_cast<float>(roomY) / static_cast<float>(pathMaxY_) : 0.0f;
}

Point UniScrollModel::PathPointOf(int position) const {
    const std::int32_t n = path_.GetCount();
    if (n == 0) return {};
    float h = static_cast<float>(n) / static_cast<float>(static_cast<long long>(Range()) + 1) *
              static_cast<float>(static_cast<long long>(position) - min_);
    auto i0 = static_cast<std::int32_t>(std::clamp(std::floor(h), 0.0f, static_cast<float>(n - 1)));
    auto i1 = static_cast<std::int32_t>(std::clamp(std::ceil(h), 0.0f, static_cast<float>(n - 1)));
    float t = h - std::ceil(h - 1);
    float sx = options.pathStrech ? scaleX_ : 1.0f;
    float sy = options.pathStrech ? scaleY_ : 1.0f;
    const Point& a = path_[i0];
    const Point& b = path_[i1];
    float x =
        (static_cast<float>(a.x) + static_cast<float>(b.x - a.x) * t) * sx + static_cast<float>(track_.left);
    float y =
        (static_cast<float>(a.y) + static_cast<float>(b.y - a.y) * t) * sy + static_cast<float>(track_.top);
    return Point{TruncToInt(x), TruncToInt(y)};
}

int UniScrollModel::PointToPosition(Point p, bool stopEarly) const {
    if (pathed && path_.GetCount() > 0) {
        auto distance = [&](int i) {
            Point q = PathPointOf(i);
            double dx = static_cast<double>(p.x) - q.x, dy = static_cast<double>(p.y) - q.y;
            return static_cast<float>(dx * dx + dy * dy);
        };
        float bestDown = FLT_MAX, bestUp = FLT_MAX;
        int down = position_, up = position_;
        for (int i = position_; i >= min_; --i) {
            float d = distance(i);
            if (d <= bestDown) {
                bestDown = d;
                down = i;
            } else if (stopEarly) {
                break;
            }
        }
        for (long long i = static_cast<long long>(position_) + 1; i <= max_; ++i) {
            float d = distance(static_cast<int>(i));
            if (d <= bestUp) {
                bestUp = d;
                up = static_cast<int>(i);
            } else if (stopEarly) {
                break;
            }
        }
        return std::clamp(bestDown > bestUp ? up : down, min_, max_);
    }
    const Rect& fa = rects_[kFirstArrow];
    const Rect& th = rects_[kThumb];
    long long c =
        Vertical() ? static_cast<long long>(p.y) - fa.bottom : static_cast<long long>(p.x) - fa.right;
    if (c < 0) c = 0;
    if (max_ == min_) return min_;
    long long length = Vertical() ? track_.Height() - th.Height() : track_.Width() - th.Width();
    long long span = static_cast<long long>(Range()) + 1;
    double offset = length == 0 ? Range() : static_cast<double>(c) / (static_cast<double>(length) / span);
    // At most one above the range once the drag offset is added (SetPosition clamps).
    double limit = static_cast<double>(span) + (static_cast<double>(dragGrab_) - dragStart_);
    offset = std::min(offset, limit);
    return TruncToInt(static_cast<double>(min_) + std::trunc(offset));
}

void UniScrollModel::SetRange(int min, int max) {
    long long top = max;
    if (pageStep_ > 1) top -= pageStep_ - 1;
    if (min >= 0 && top >= 0 && min < top) {
        min_ = min;
        max_ = static_cast<int>(top);
    }
}

PositionChange UniScrollModel::SetPosition(int position) {
    PositionChange change;
    if (inGlideStep) return change;
    long long p = options.posInverse ? static_cast<long long>(max_) - position : position;
    prevPosition_ = position_;
    p = std::clamp<long long>(p, min_, max_);
    if (p == prevPosition_) return change;
    position_ = static_cast<int>(p);
    Point to;
    (void)PositionToPoint(position_, to);
    Rect& th = rects_[kThumb];
    change.moved = true;
    change.dx = to.x - th.left;
    change.dy = to.y - th.top;
    MoveRect(th, change.dx, change.dy);
    const int offset = position_ - min_;
    if (options.dynThumb == 2 && HasFrames(kThumb)) {
        int f = FrameForPosition(FrameCount(kThumb), offset, Range());
        if (f != frameIndex[kThumb]) {
            frameIndex[kThumb] = f;
            change.thumbFrame = true;
        }
    }
    if (options.dynTrack == 2 && !(FrameCount(kFirstTrack) == 1 && FrameCount(kLastTrack) == 1)) {
        for (int part : {kFirstTrack, kLastTrack}) {
            if (!HasFrames(part)) continue;
            int f = FrameForPosition(FrameCount(part), offset, Range());
            if (f == frameIndex[part]) continue;
            frameIndex[part] = f;
            (part == kFirstTrack ? change.firstTrackFrame : change.lastTrackFrame) = true;
        }
    }
    if (!options.trackFixed) {
        if (Vertical()) {
            rects_[kFirstTrack].bottom += change.dy;
            rects_[kLastTrack].top += change.dy;
        } else {
            rects_[kFirstTrack].right += change.dx;
            rects_[kLastTrack].left += change.dx;
        }
    }
    if (change.AnyFrame()) LayoutParts();
    if (onMoved) onMoved(change);
    return change;
}

int UniScrollModel::ShiftPosition(int delta) {
    if (delta != 0) (void)SetPosition(GetPosition() + delta);
    return GetPosition();
}

void UniScrollModel::LineUp() {
    ShiftPosition(-lineStep_);
    Notify(kLineUp, 0);
}

void UniScrollModel::LineDown() {
    ShiftPosition(lineStep_);
    Notify(kLineDown, 0);
}

void UniScrollModel::PageUp() {
    ShiftPosition(-pageStep_);
    Notify(kPageUp, 0);
}

void UniScrollModel::PageDown() {
    ShiftPosition(pageStep_);
    Notify(kPageDown, 0);
}

void UniScrollModel::MoveThumbTo(int position) {
    (void)SetPosition(options.posInverse ? max_ - position : position);
    Notify(kThumbTrack, position_);
}

void UniScrollModel::ArrowPress(bool first) {
    pressed_ = first ? kPressFirstArrow : kPressLastArrow;
    if (first)
        LineUp();
    else
        LineDown();
}

TrackPress UniScrollModel::PressTrack(Point p) {
    TrackPress r;
    if (options.trackClickJump) {
        int target = PointToPosition(p, false);
        pressed_ = position_ < target ? kPressLastTrack : kPressFirstTrack;
        r.target = target;
        if (options.thumbInert) {
            r.action = TrackAction::Glide;
        } else {
            MoveThumbTo(target);
            r.action = TrackAction::Moved;
        }
        return r;
    }
    const Rect& th = rects_[kThumb];
    std::int32_t v = Vertical() ? p.y : p.x;
    std::int32_t start = Vertical() ? th.top : th.left;
    std::int32_t end = Vertical() ? th.bottom : th.right;
    if (v < start) {
        pressed_ = kPressFirstTrack;
        PageUp();
        r.action = TrackAction::Paged;
    } else if (v >= end) {
        pressed_ = kPressLastTrack;
        PageDown();
        r.action = TrackAction::Paged;
    }
    return r;
}

void UniScrollModel::ThumbPress(Point p) {
    dragStart_ = position_;
    dragGrab_ = PointToPosition(p, true);
    pressed_ = kPressThumb;
}

void UniScrollModel::ThumbMove(Point p) {
    long long target = static_cast<long long>(PointToPosition(p, true)) + dragStart_ - dragGrab_;
    int t = static_cast<int>(std::clamp<long long>(target, INT_MIN, INT_MAX));
    if (t != position_) MoveThumbTo(t);
}

void UniScrollModel::ThumbRelease() {
    pressed_ = kPressNone;
    dragStart_ = dragGrab_ = 0;
    NotifyChangeFinished();
}

PressedPart UniScrollModel::ButtonUp() {
    PressedPart was = pressed_;
    if (was == kPressNone) return was;
    pressed_ = kPressNone;
    if (was == kPressFirstArrow || was == kPressLastArrow || was == kPressThumb) NotifyChangeFinished();
    return was;
}

} // namespace zul::scroll
