// The figure's walking field: a grid of 9-pixel cells over its page in which
// the page's controls are marked as obstacles and goals, a wave search finds
// the way from the figure's cell to a goal, a track of geometrically rising
// values leads from it to the cell beside the goal, and the choice of the next
// walking move scores each candidate's footprint mask against that track.
//
// Cell (i, j) covers page x 9i to 9i + 9 and, counting upwards from the
// page's bottom edge, y 9j to 9j + 9. Values: 0 free; 1 and up a wave
// distance, a track value or 1 for walked; kTrackEnd the track's end beside
// the goal; kLimitBase - c an obstacle and -16 k - c a goal cell of special
// point k (c the corner code 1 to 15 of the cell's corners in the region).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "site/figure/figure_records.h"
#include "site/figure/figure_script.h"

namespace zul::figure {

inline constexpr int kCellSize = 9;
inline constexpr std::int32_t kTrackEnd = 2147482647;
inline constexpr std::int32_t kLimitBase = -1000000;
// Goal values must stay above the obstacles': -16 k - 15 > kLimitBase.
inline constexpr int kMaxGoalPoints = 62499;

struct Cell {
    int x = 0, y = 0;
    bool operator==(const Cell&) const = default;
};

struct WaveResult {
    Cell reached; // the cell beside the goal
    Cell goal;    // the goal's cell
    std::int32_t distance = 0;
    bool found = false;
};

class Field {
  public:
    Field(int pageWidth, int pageHeight);

    [[nodiscard]] int Columns() const { return columns_; }
    [[nodiscard]] int Rows() const { return rows_; }
    [[nodiscard]] bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < columns_ && y < rows_; }
    [[nodiscard]] std::int32_t At(int x, int y) const { return cells_[Index(x, y)]; }
    void Set(int x, int y, std::int32_t v) { cells_[Index(x, y)] = v; }

    // Marks the cells with a corner in the region (a test of a page client
    // point, y downwards): obstacles when limit, else goal cells of point k.
    // Whether any cell was marked.
    bool Fill(const std::function<bool(int, int)>& inRegion, int k, bool limit);
    // Clears every positive cell (waves, tracks, walked cells) to 0.
    void Update();
    // A random free cell: a random cell, then up its column (wrapping), then
    // the next columns; none when no cell is free.
    [[nodiscard]] std::optional<Cell> RandomStart(RandomSource& random) const;
    // The wave search from start to a goal cell of point k.
    [[nodiscard]] WaveResult Wave(Cell start, int k);
    // Lays the track from start to target (the wave's reached cell); false
    // when the wave's values do not lead back to start.
    [[nodiscard]] bool SetTrack(Cell target, Cell start, RandomSource& random);

  private:
    [[nodiscard]] std::size_t Index(int x, int y) const {
        return std::size_t(y) * std::size_t(columns_) + std::size_t(x);
    }

    int columns_, rows_, height_;
    std::vector<std::int32_t> cells_;
};

// The next walking move after move current from cell: up to seven candidates
// drawn by current's successor weights, scored by their masks over the
// field, one drawn by score; -1 when no candidate scores.
[[nodiscard]] int SearchForMovement(const MoveFile& moves, int current, Cell cell, const Field& field,
                                    RandomSource& random);
// A candidate move's score from cell (0 when its footprint meets the edge or
// an obstacle, or when below 100).
[[nodiscard]] std::int64_t ScoreMove(const MoveRecord& move, Cell cell, const Field& field);

} // namespace zul::figure
