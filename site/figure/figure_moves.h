// Playing a move: the move's step time and sub-steps, the poses between two
// key frames, and where the interpolated pose stands on the page. The figure
// thread gives a stage that places and repaints the window and sleeps.
#pragma once

#include <cstdint>

#include "site/figure/figure_records.h"
#include "site/figure/figure_script.h"

namespace zul::figure {

inline constexpr int kSubStepsPerSecond = 13;
inline constexpr int kHiddenPageWaitMs = 250;
// A move running left (or down) draws its poses from an origin this much
// further right (or up).
inline constexpr int kMirrorOffset = 36;

struct MoveTiming {
    int stepMs = 0;   // one key frame to the next
    int subSteps = 1; // drawn steps per key-frame pair
    int sleepMs = 0;  // after each drawn step
};
// The timing of a move at a tempo factor (1.0: the move's own duration).
[[nodiscard]] MoveTiming TimeMove(const MoveRecord& move, float tempo);

// The working pose at sub-step k of s between key frames a and b: the first
// four values of every row move from a to b, the fifth stay.
void Interpolate(const Pose& a, const Pose& b, int k, int s, Pose& working);

struct PageBox {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const PageBox&) const = default;
};
// The pose's box on the page for an origin (x from the page's left, y
// upwards from its bottom).
[[nodiscard]] PageBox BoxOnPage(const Pose& working, std::int32_t x, std::int32_t y, int pageHeight);

class MoveStage {
  public:
    virtual ~MoveStage() = default;
    [[nodiscard]] virtual bool Stopping() const = 0;
    // The figure lives in its page and the page is not visible: nothing is drawn.
    [[nodiscard]] virtual bool PageHidden() const = 0;
    // Places the window on the box and repaints it with the working pose.
    virtual void Show(const PageBox& box) = 0;
    virtual void Sleep(int ms) = 0;
};

// Plays a move from an origin through the stage and answers its
// displacement; move -1 draws nothing and answers (-1, 0). The working pose
// is pose 0 of the table.
Displacement PlayMoveFrames(const MoveFile& moves, PoseFile& poses, int move, std::int32_t x, std::int32_t y,
                            int pageHeight, float tempo, MoveStage& stage);

} // namespace zul::figure
