// The skinned scroll bar's logic without its windows: the option word, the
// names of the part pictures, where the five parts lie, how positions map to
// thumb places and back (straight or along a thumb path), the position and
// range operations, the press, drag and release rules, the gliding jump's
// steps, and the scroll events the owner is told about. TUniScroll (the
// window) keeps one of these, hit-tests against its regions and turns the
// results into moved windows and posted messages.
//
// Positions count from the range's minimum: a thumb at the minimum stands at
// the track's start whatever the minimum is.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/util/qarrays.h"
#include "platform/picture/bitmap.h"

namespace zul::scroll {

using zul::pic::Point;
using zul::pic::Rect;

struct Size {
    std::int32_t w = 0, h = 0;
    bool operator==(const Size&) const = default;
};

// The parts in the order of their frame lists and picture names.
enum FramePart : int { kFirstArrow = 0, kLastArrow = 1, kFirstTrack = 2, kLastTrack = 3, kThumb = 4 };
inline constexpr int kPartCount = 5;
// The letters each part's pictures carry in their names, in FramePart order.
inline constexpr std::array<const char*, kPartCount> kPartLetters = {"TA", "BA", "TT", "BT", "TH"};

// The part under a held button (FPressedPart).
enum PressedPart : std::uint8_t {
    kPressFirstArrow = 0,
    kPressLastArrow = 1,
    kPressThumb = 2,
    kPressFirstTrack = 3,
    kPressLastTrack = 4,
    kPressNone = 5,
};

// The events posted to the owner: the system's scroll request codes.
enum ScrollEvent : int {
    kLineUp = 0,
    kLineDown = 1,
    kPageUp = 2,
    kPageDown = 3,
    kThumbTrack = 5,
    kEndScroll = 8,
};
// The first parameter of a notification: the value in the high word, the event in the low word.
[[nodiscard]] constexpr std::uint32_t NotifyWParam(int event, int value) {
    return (static_cast<std::uint32_t>(value) & 0xFFFFu) << 16 |
           (static_cast<std::uint32_t>(event) & 0xFFFFu);
}

// The option word, one field per option.
struct ScrollOptions {
    bool arrowAnim = false;      // 0x1: arrows are .gif pictures
    bool thumbAnim = false;      // 0x2
    bool trackAnim = false;      // 0x4
    bool thumbOnTrack = true;    // 0x8: the tracks meet under the thumb's middle
    bool thumbRotate = true;     // 0x10: kept
    bool kept6 = true;           // 0x40: kept
    bool bTrackFix = true;       // 0x80: the last track shows the slice of its picture under it
    bool trackClickJump = true;  // 0x100: a track click jumps; off: it pages
    std::uint8_t kept9 = 0;      // 0x200/0x400: kept, 0..2
    std::uint8_t dynThumb = 0;   // 0x800/0x1000: 1 last frame while held, 2 frame follows the position
    bool dynThumbRotate = false; // 0x2000: kept
    std::uint8_t dynTrack = 0;   // 0x4000/0x8000
    std::uint8_t dynArrow = 0;   // 0x10000/0x20000
    bool thumbInert = false;     // 0x40000: a jump glides
    bool trackFixed = false;     // 0x80000: both tracks cover the whole track
    bool pathStrech = false;     // 0x100000: the path is stretched to the track
    bool posInverse = false;     // 0x200000
    bool dynPicture = false;     // 0x1000000: part pictures laid over the background
    bool operator==(const ScrollOptions&) const = default;
};
inline constexpr int kStylePathed = 0x20;
inline constexpr int kStyleBTrackFix = 0x80;
inline constexpr int kStyleDynPicture = 0x1000000;

// The options of an option word (bit 5, Pathed, is not among them).
[[nodiscard]] ScrollOptions OptionsFromStyle(int style);
// The option word of options; bit 5 from pathed.
[[nodiscard]] int StyleFromOptions(const ScrollOptions& o, bool pathed);

// The name of frame `frame` of a part: a file name (base + kind letter + part
// letters + number + extension) or, from a collection, an item name (base +
// "~" + ...). kind 1 is vertical ("V"), any other horizontal ("H").
[[nodiscard]] std::string PartPictureName(const std::string& base, bool collection, int kind, int part,
                                          int frame, bool animated);
// Whether the part's pictures are .gif files under these options.
[[nodiscard]] bool PartAnimated(const ScrollOptions& o, int part);

// The frame a part shows when its frames follow the position: the last one at
// the maximum, the first at (and just above) the minimum.
[[nodiscard]] int FrameForPosition(int frameCount, int offset, int range);

// The positions a gliding jump from `from` to `target` moves the thumb to, in
// order; the last one is the target.
[[nodiscard]] std::vector<int> GlidePositions(int from, int target);

// What SetPosition did, for the window to follow.
struct PositionChange {
    bool moved = false;
    std::int32_t dx = 0, dy = 0;
    bool thumbFrame = false;      // the thumb's frame index changed
    bool firstTrackFrame = false; // the first track's
    bool lastTrackFrame = false;  // the last track's
    [[nodiscard]] bool AnyFrame() const { return thumbFrame || firstTrackFrame || lastTrackFrame; }
};

// What a press on the track asks the window to do after the model's part.
enum class TrackAction { None, Moved, Glide, Paged };
struct TrackPress {
    TrackAction action = TrackAction::None;
    int target = 0; // the glide's target (uninverted)
};

using PathPoints = QuorArrays::TIArray<Point>;

class UniScrollModel {
  public:
    explicit UniScrollModel(std::uint8_t kind = 1) : kind_(kind) {}

    // ---- data
    [[nodiscard]] bool Vertical() const { return kind_ == 1; }
    [[nodiscard]] std::uint8_t Kind() const { return kind_; }
    ScrollOptions options;
    bool pathed = false;

    void SetStyle(int style); // bit 5 only turns pathed on through the window
    [[nodiscard]] int GetStyle() const { return StyleFromOptions(options, pathed); }

    // Frame sizes of each part (FramePart order) and the frame each shows.
    std::array<std::vector<Size>, kPartCount> frames;
    std::array<int, kPartCount> frameIndex{};
    [[nodiscard]] bool HasFrames(int part) const { return !frames[part].empty(); }
    [[nodiscard]] Size CurrentFrame(int part) const;
    [[nodiscard]] int FrameCount(int part) const { return static_cast<int>(frames[part].size()); }

    // ---- geometry (client coordinates)
    void SetClient(std::int32_t width, std::int32_t height) { client_ = Rect{0, 0, width, height}; }
    [[nodiscard]] const Rect& Client() const { return client_; }
    // part: FramePart; the whole track has its own getter.
    [[nodiscard]] const Rect& PartRect(int part) const { return rects_[part]; }
    [[nodiscard]] const Rect& TrackRect() const { return track_; }
    void LayoutParts();
    [[nodiscard]] bool PositionToPoint(int position, Point& out) const;

    // ---- the thumb path
    [[nodiscard]] const PathPoints& Path() const { return path_; }
    // Takes the points of a loaded or traced path: none leaves the scroller
    // straight, else it is pathed with the stretch factors for the current track.
    void SetPath(const PathPoints& points);
    [[nodiscard]] Point PathPointOf(int position) const;
    [[nodiscard]] float PathScaleX() const { return scaleX_; }
    [[nodiscard]] float PathScaleY() const { return scaleY_; }
    [[nodiscard]] std::int32_t PathMaxX() const { return pathMaxX_; }
    [[nodiscard]] std::int32_t PathMaxY() const { return pathMaxY_; }

    // The position under a client point (straight or along the path).
    [[nodiscard]] int PointToPosition(Point p, bool stopEarly) const;

    // ---- position and range
    void SetRange(int min, int max);
    void GetRange(int& min, int& max) const {
        min = min_;
        max = max_;
    }
    [[nodiscard]] int Min() const { return min_; }
    [[nodiscard]] int Max() const { return max_; }
    void SetLineStep(int step) {
        if (step >= 0) lineStep_ = step;
    }
    void SetPageStep(int step) {
        if (step >= 0) pageStep_ = step;
    }
    [[nodiscard]] int LineStep() const { return lineStep_; }
    [[nodiscard]] int PageStep() const { return pageStep_; }
    [[nodiscard]] int GetPosition() const { return options.posInverse ? max_ - position_ : position_; }
    [[nodiscard]] int RawPosition() const { return position_; }
    PositionChange SetPosition(int position);
    int ShiftPosition(int delta);
    void LineUp();
    void LineDown();
    void PageUp();
    void PageDown();
    void MoveThumbTo(int position);
    void NotifyChangeFinished() { Notify(kEndScroll, 0); }

    // ---- input
    [[nodiscard]] PressedPart Pressed() const { return pressed_; }
    // An arrow pressed (first: the first arrow): one line and its event.
    void ArrowPress(bool first);
    // A press on the track (not on the thumb).
    TrackPress PressTrack(Point p);
    void ThumbPress(Point p);
    void ThumbMove(Point p);
    void ThumbRelease();
    // The button went up: returns the part that was held (kPressNone: nothing).
    PressedPart ButtonUp();

    // Set while a glide lets the message loop run: SetPosition does nothing.
    bool inGlideStep = false;
    bool gliding = false;

    // Told about every event; the window posts it, tests record it.
    std::function<void(int event, int value)> onNotify;
    // Told after SetPosition moved the thumb.
    std::function<void(const PositionChange&)> onMoved;

  private:
    void Notify(int event, int value) {
        if (onNotify) onNotify(event, value);
    }
    void LayoutThumb();
    void PlaceThumb();
    [[nodiscard]] int Range() const { return max_ - min_; }

    std::uint8_t kind_;
    int lineStep_ = 29;
    int pageStep_ = 146;
    int position_ = 0;
    int prevPosition_ = 0;
    int min_ = 0;
    int max_ = 510 - (146 - 1);
    int dragStart_ = 0, dragGrab_ = 0;
    PressedPart pressed_ = kPressNone;
    Rect client_;
    std::array<Rect, kPartCount> rects_{};
    Rect track_;
    PathPoints path_;
    std::int32_t pathMaxX_ = 0, pathMaxY_ = 0;
    float scaleX_ = 0, scaleY_ = 0;
};

} // namespace zul::scroll
