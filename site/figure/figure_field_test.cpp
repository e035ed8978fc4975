#include "site/figure/figure_field.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace zul::figure {
namespace {

// Gives its numbers in a cycle, each taken modulo the range asked.
class CycleRandom final : public RandomSource {
  public:
    explicit CycleRandom(std::vector<int> values) : values_(std::move(values)) {}
    int Index(int n) override {
        if (n <= 0) return 0;
        const int v = values_[next_++ % values_.size()];
        return v % n;
    }

  private:
    std::vector<int> values_;
    std::size_t next_ = 0;
};

// A rectangle of page client points, x in [left, right), y in [top, bottom).
std::function<bool(int, int)> Rect(int left, int top, int right, int bottom) {
    return [=](int x, int y) { return x >= left && x < right && y >= top && y < bottom; };
}

TEST(FigureField, RegionsMarkCellsByTheirCorners) {
    // 5 x 5 cells; cell (i, j) has its corners at page x 9i and 9i + 9, y
    // 45 - 9j (its bottom, codes 1 left and 8 right) and 45 - 9j - 9 (its top,
    // codes 2 left and 4 right).
    Field f(45, 45);
    ASSERT_EQ(f.Columns(), 5);
    ASSERT_EQ(f.Rows(), 5);
    // Of the cells' corners only (9, 9) lies in the region: four cells meet there.
    ASSERT_TRUE(f.Fill(Rect(9, 9, 18, 18), 0, true));
    const struct {
        int x, y;
        std::int32_t value;
    } cells[] = {
        {1, 4, kLimitBase - 1},
        {1, 3, kLimitBase - 2},
        {0, 3, kLimitBase - 4},
        {0, 4, kLimitBase - 8},
        {2, 2, 0},
        {4, 4, 0},
    };
    for (const auto& c : cells)
        EXPECT_EQ(f.At(c.x, c.y), c.value) << c.x << "," << c.y;
    // A later goal region takes the cells it touches.
    ASSERT_TRUE(f.Fill(Rect(0, 0, 10, 10), 3, false));
    EXPECT_EQ(f.At(1, 4), -16 * 3 - 1 - 2);
    EXPECT_EQ(f.At(1, 3), -16 * 3 - 2);
    EXPECT_EQ(f.At(0, 3), -16 * 3 - 4 - 2); // (0, 0) is its top-left corner too
    EXPECT_EQ(f.At(2, 4), 0);
    EXPECT_FALSE(f.Fill(Rect(100, 100, 200, 200), 1, false));
    EXPECT_FALSE(f.Fill(Rect(0, 0, 45, 45), kMaxGoalPoints + 1, false));
    EXPECT_FALSE(f.Fill(Rect(0, 0, 45, 45), -1, false));
}

TEST(FigureField, UpdateClearsOnlyPositiveCells) {
    Field f(27, 18);
    f.Set(0, 0, 5);
    f.Set(1, 0, kTrackEnd);
    f.Set(2, 0, -33);
    f.Set(0, 1, kLimitBase - 4);
    f.Update();
    EXPECT_EQ(f.At(0, 0), 0);
    EXPECT_EQ(f.At(1, 0), 0);
    EXPECT_EQ(f.At(2, 0), -33);
    EXPECT_EQ(f.At(0, 1), kLimitBase - 4);
}

TEST(FigureField, RandomStartFindsAFreeCell) {
    Field f(27, 27); // 3 x 3
    for (int y = 0; y < 3; ++y)
        f.Set(1, y, kLimitBase - 1);
    f.Set(2, 2, kLimitBase - 1);
    {
        CycleRandom r({2, 2}); // (2, 2) blocked: up its column, wrapping to (2, 0)
        EXPECT_EQ(f.RandomStart(r), (Cell{2, 0}));
    }
    {
        CycleRandom r({1, 1}); // a column without a free cell: the next column
        EXPECT_EQ(f.RandomStart(r), (Cell{2, 1}));
    }
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 3; ++y)
            f.Set(x, y, -1);
    CycleRandom r({0});
    EXPECT_FALSE(f.RandomStart(r));
    Field empty(5, 5);
    EXPECT_FALSE(empty.RandomStart(r));
}

TEST(FigureField, TheWaveReachesTheGoalsNeighbour) {
    Field f(45, 45);
    f.Set(4, 2, -16 * 1 - 5); // goal cell of point 1
    const WaveResult w = f.Wave({0, 2}, 1);
    ASSERT_TRUE(w.found);
    EXPECT_EQ(w.reached, (Cell{3, 2}));
    EXPECT_EQ(w.goal, (Cell{4, 2}));
    EXPECT_EQ(w.distance, 4);
    EXPECT_EQ(f.At(0, 2), 1);
    EXPECT_EQ(f.At(2, 2), 3);
    // Another point's goal is not this one's.
    f.Update();
    EXPECT_FALSE(f.Wave({0, 2}, 2).found);
}

TEST(FigureField, TheWaveGoesAroundObstaclesOrFindsNothing) {
    Field f(45, 45);
    for (int y = 0; y < 4; ++y)
        f.Set(2, y, kLimitBase - 15); // a wall with a gap at the top
    f.Set(4, 0, -16 * 0 - 1);
    const WaveResult w = f.Wave({0, 0}, 0);
    ASSERT_TRUE(w.found);
    // Through the gap at (2, 4): 6 steps there, 5 on to (3, 0) or (4, 1).
    EXPECT_EQ(w.distance, 1 + 6 + 5);
    f.Update();
    f.Set(2, 4, kLimitBase - 15); // the gap closed
    EXPECT_FALSE(f.Wave({0, 0}, 0).found);
    EXPECT_FALSE(f.Wave({7, 0}, 0).found); // a start outside the field
}

TEST(FigureField, TheTrackRisesFromStartToTheGoal) {
    Field f(63, 27); // 7 x 3
    f.Set(6, 1, -16 * 2 - 3);
    const WaveResult w = f.Wave({0, 1}, 2);
    ASSERT_TRUE(w.found);
    CycleRandom r({1, 3, 0, 2});
    ASSERT_TRUE(f.SetTrack(w.reached, {0, 1}, r));
    EXPECT_EQ(f.At(w.reached.x, w.reached.y), kTrackEnd);
    // Along the middle row the values rise to the goal's neighbour...
    for (int x = 1; x < 5; ++x)
        EXPECT_LT(f.At(x, 1), f.At(x + 1, 1)) << x;
    EXPECT_GE(f.At(1, 1), w.distance + 100 - 1);
    // ...with half-valued cells beside it, and the goal kept.
    EXPECT_EQ(f.At(1, 0), f.At(1, 1) / 2);
    EXPECT_EQ(f.At(2, 2), f.At(2, 1) / 2);
    EXPECT_EQ(f.At(0, 0), 0);
    EXPECT_EQ(f.At(6, 1), -16 * 2 - 3);
}

TEST(FigureField, ATrackNeedsTheWavesValues) {
    Field f(45, 45);
    f.Set(3, 3, 5); // no neighbour holds 4
    CycleRandom r({0});
    EXPECT_FALSE(f.SetTrack({3, 3}, {0, 0}, r));
    EXPECT_FALSE(f.SetTrack({3, 3}, {9, 0}, r));
    EXPECT_FALSE(f.SetTrack({1, 1}, {0, 0}, r)); // a free cell is no wave's end
}

// Two walking moves: one onto the cell to the right, one onto the cell to
// the left (a negative step counts its mask from three cells further on).
std::unique_ptr<MoveFile> TwoWalks() {
    auto m = std::make_unique<MoveFile>();
    MoveRecord& right = m->moves[0];
    right.stepX = right.stepY = 1;
    right.scoreRows = 2;
    right.scoreColumns = 1;
    right.mask[1 * kMaskSide + 0] = 1;
    MoveRecord& left = m->moves[1];
    left.stepX = -1;
    left.stepY = 1;
    left.scoreRows = 5;
    left.scoreColumns = 1;
    left.mask[4 * kMaskSide + 0] = 2;
    for (MoveRecord* mv : {&right, &left, &m->moves[2]})
        mv->successorWeight[0] = mv->successorWeight[1] = 1;
    return m;
}

TEST(FigureField, MovesScoreTheirFootprints) {
    auto moves = TwoWalks();
    Field f(45, 9); // one row of 5
    f.Set(3, 0, 400);
    f.Set(1, 0, 120);
    EXPECT_EQ(ScoreMove(moves->moves[0], {2, 0}, f), 400);
    EXPECT_EQ(ScoreMove(moves->moves[1], {2, 0}, f), 240);
    f.Set(1, 0, 40);
    EXPECT_EQ(ScoreMove(moves->moves[1], {2, 0}, f), 0); // below 100
    f.Set(3, 0, kLimitBase - 1);
    EXPECT_EQ(ScoreMove(moves->moves[0], {2, 0}, f), 0); // into an obstacle
    EXPECT_EQ(ScoreMove(moves->moves[0], {4, 0}, f), 0); // off the field
}

TEST(FigureField, TheNextMoveFollowsTheTrack) {
    auto moves = TwoWalks();
    Field f(45, 9);
    f.Set(3, 0, 400);
    for (int seed : {0, 1, 500, 999, 1999}) {
        CycleRandom r({seed, seed * 7 + 3});
        EXPECT_EQ(SearchForMovement(*moves, 2, {2, 0}, f, r), 0) << seed;
    }
    f.Set(3, 0, 0);
    f.Set(1, 0, 400);
    CycleRandom r({5});
    EXPECT_EQ(SearchForMovement(*moves, 2, {2, 0}, f, r), 1);
    f.Set(1, 0, 0);
    EXPECT_EQ(SearchForMovement(*moves, 2, {2, 0}, f, r), -1); // nothing scores
    EXPECT_EQ(SearchForMovement(*moves, 5, {2, 0}, f, r), -1); // no successors
    EXPECT_EQ(SearchForMovement(*moves, 66, {2, 0}, f, r), -1);
    EXPECT_EQ(SearchForMovement(*moves, -1, {2, 0}, f, r), -1);
}

} // namespace
} // namespace zul::figure
