#include "site/figure/figure_moves.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace zul::figure {
namespace {

MoveRecord Move(int duration, int frames, int first = 1) {
    MoveRecord m{};
    m.duration = duration;
    m.frameCount = frames;
    m.firstFrame = first;
    m.stepX = m.stepY = 1;
    return m;
}

TEST(FigureMoves, StepTimesAndSubSteps) {
    const struct {
        int duration, frames;
        float tempo;
        MoveTiming t;
    } cases[] = {
        {1000, 3, 1.0f, {500, 6, 83}}, // 13 * 500 / 1000 sub-steps
        {1000, 3, 1.5f, {750, 9, 83}}, {1000, 3, 0.8f, {400, 5, 80}},
        {100, 2, 1.0f, {100, 1, 100}},                             // at least one sub-step
        {0, 4, 1.0f, {0, 1, 0}},       {1000, 1, 1.0f, {0, 1, 0}}, // no pair to play
        {999, 4, 1.0f, {333, 4, 83}},                              // 999 / 3 truncated first
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.duration) + "/" + std::to_string(c.frames) + " at " +
                     std::to_string(c.tempo));
        const MoveTiming t = TimeMove(Move(c.duration, c.frames), c.tempo);
        EXPECT_EQ(t.stepMs, c.t.stepMs);
        EXPECT_EQ(t.subSteps, c.t.subSteps);
        EXPECT_EQ(t.sleepMs, c.t.sleepMs);
    }
}

TEST(FigureMoves, InterpolationMovesFourValuesOfEveryRow) {
    Pose a{}, b{}, w{};
    for (int r = 0; r < 11; ++r)
        for (int v = 0; v < 5; ++v) {
            a.row[r][v] = std::int16_t(10 * r);
            b.row[r][v] = std::int16_t(10 * r + 7 - 20 * (v % 2));
            w.row[r][v] = -1;
        }
    Interpolate(a, b, 2, 3, w);
    for (int r = 0; r < 11; ++r) {
        EXPECT_EQ(w.row[r][0], 10 * r + 4); // 7 * 2 / 3 = 4.67, truncated
        EXPECT_EQ(w.row[r][1], 10 * r - 8); // -13 * 2 / 3 = -8.67, truncated toward zero
        EXPECT_EQ(w.row[r][4], -1);         // the fifth value stays
    }
    Interpolate(a, b, 3, 3, w);
    EXPECT_EQ(w.row[10][3], b.row[10][3]);
}

TEST(FigureMoves, BoxesStandOnThePage) {
    Pose p{};
    p.row[kPoseBoxRow][0] = -2; // L
    p.row[kPoseBoxRow][1] = 40; // T
    p.row[kPoseBoxRow][2] = 20; // R
    p.row[kPoseBoxRow][3] = -1; // B
    EXPECT_EQ(BoxOnPage(p, 100, 10, 178), (PageBox{98, 128, 120, 169}));
    EXPECT_EQ(BoxOnPage(p, 0, 0, 50), (PageBox{-2, 10, 20, 51}));
}

class RecordingStage final : public MoveStage {
  public:
    std::vector<PageBox> shown;
    std::vector<int> sleeps;
    bool hidden = false;
    std::size_t stopAfterShows = 1000;
    bool Stopping() const override { return shown.size() >= stopAfterShows; }
    bool PageHidden() const override { return hidden; }
    void Show(const PageBox& box) override { shown.push_back(box); }
    void Sleep(int ms) override { sleeps.push_back(ms); }
};

struct Tables {
    std::unique_ptr<MoveFile> moves = std::make_unique<MoveFile>();
    std::unique_ptr<PoseFile> poses = std::make_unique<PoseFile>();
    Tables() {
        // Move 4: three key frames whose box slides 6 pixels right a frame.
        MoveRecord& m = moves->moves[4];
        m = Move(1000, 3, 10);
        m.dx = 18;
        m.dy = -9;
        for (int f = 0; f < 3; ++f) {
            std::int16_t* box = poses->poses[10 + f].row[kPoseBoxRow];
            box[0] = std::int16_t(6 * f), box[1] = 30, box[2] = std::int16_t(6 * f + 10), box[3] = 0;
        }
        moves->moves[5] = moves->moves[4];
        moves->moves[5].stepX = -1;
    }
};

TEST(FigureMoves, AMoveDrawsEverySubStepAndAnswersItsDisplacement) {
    Tables t;
    RecordingStage stage;
    const Displacement d = PlayMoveFrames(*t.moves, *t.poses, 4, 50, 20, 100, 1.0f, stage);
    EXPECT_EQ(d.dx, 18);
    EXPECT_EQ(d.dy, -9);
    ASSERT_EQ(stage.shown.size(), 12u); // two pairs of six sub-steps
    EXPECT_EQ(stage.sleeps, std::vector<int>(12, 83));
    EXPECT_EQ(stage.shown[0], (PageBox{51, 50, 61, 80}));  // one sixth of the way: 6 / 6 = 1
    EXPECT_EQ(stage.shown[11], (PageBox{62, 50, 72, 80})); // the last key frame
    // The working pose is the last drawn.
    EXPECT_EQ(t.poses->poses[0].row[kPoseBoxRow][0], 12);
}

TEST(FigureMoves, ALeftMoveStartsFurtherRight) {
    Tables t;
    RecordingStage stage;
    (void)PlayMoveFrames(*t.moves, *t.poses, 5, 50, 20, 100, 1.0f, stage);
    ASSERT_FALSE(stage.shown.empty());
    EXPECT_EQ(stage.shown.back().left, 50 + kMirrorOffset + 12);
}

TEST(FigureMoves, HiddenPagesStoppedFiguresAndNoMoves) {
    Tables t;
    {
        RecordingStage stage;
        stage.hidden = true;
        (void)PlayMoveFrames(*t.moves, *t.poses, 4, 0, 0, 100, 1.0f, stage);
        EXPECT_TRUE(stage.shown.empty());
        EXPECT_EQ(stage.sleeps, (std::vector<int>{kHiddenPageWaitMs, kHiddenPageWaitMs}));
    }
    {
        RecordingStage stage;
        stage.stopAfterShows = 4;
        const Displacement d = PlayMoveFrames(*t.moves, *t.poses, 4, 0, 0, 100, 1.0f, stage);
        EXPECT_EQ(stage.shown.size(), 4u);
        EXPECT_EQ(d.dx, 18); // a stopped move still answers where it would have gone
    }
    {
        RecordingStage stage;
        const Displacement d = PlayMoveFrames(*t.moves, *t.poses, -1, 0, 0, 100, 1.0f, stage);
        EXPECT_EQ(d.dx, -1);
        EXPECT_EQ(d.dy, 0);
        EXPECT_TRUE(stage.shown.empty());
        const Displacement none = PlayMoveFrames(*t.moves, *t.poses, 7, 0, 0, 100, 1.0f, stage);
        EXPECT_EQ(none.dx, 0); // a move without frames plays nothing
        EXPECT_TRUE(stage.shown.empty());
    }
}

} // namespace
} // namespace zul::figure
