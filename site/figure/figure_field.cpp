#include "site/figure/figure_field.h"

#include "site/figure/sound_listener.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace zul::figure {

namespace {

constexpr int kNeighbourX[4] = {1, -1, 0, 0};
constexpr int kNeighbourY[4] = {0, 0, 1, -1};

// random(truncated x * 1000) * 0.001, with x * 1000 held within an int.
double DrawFraction(RandomSource& random, double x) {
    const double scaled = std::min(x * 1000, double(INT_MAX));
    return random.Index(int(scaled)) * 0.001;
}

} // namespace

Field::Field(int pageWidth, int pageHeight)
    : columns_(std::max(0, pageWidth / kCellSize)), rows_(std::max(0, pageHeight / kCellSize)),
      height_(pageHeight), cells_(std::size_t(columns_) * std::size_t(rows_), 0) {}

bool Field::Fill(const std::function<bool(int, int)>& inRegion, int k, bool limit) {
    if (!limit && (k < 0 || k > kMaxGoalPoints)) return false;
    const std::int32_t base = limit ? kLimitBase : -16 * k;
    bool marked = false;
    for (int i = 0; i < columns_; ++i)
        for (int j = 0; j < rows_; ++j) {
            const int x = kCellSize * i, top = height_ - kCellSize * j;
            const int c = (inRegion(x, top) ? 1 : 0) + (inRegion(x, top - kCellSize) ? 2 : 0) +
                          (inRegion(x + kCellSize, top - kCellSize) ? 4 : 0) +
                          (inRegion(x + kCellSize, top) ? 8 : 0);
            if (c == 0) continue;
            Set(i, j, base - c);
            marked = true;
        }
    return marked;
}

void Field::Update() {
    for (std::int32_t& v : cells_)
        if (v > 0) v = 0;
}

std::optional<Cell> Field::RandomStart(RandomSource& random) const {
    if (columns_ == 0 || rows_ == 0) return std::nullopt;
    const int x0 = random.Index(columns_), y0 = random.Index(rows_);
    for (int dx = 0; dx < columns_; ++dx) {
        const int x = (x0 + dx) % columns_;
        for (int dy = 0; dy < rows_; ++dy) {
            const int y = (y0 + dy) % rows_;
            if (At(x, y) == 0) return Cell{x, y};
        }
    }
    return std::nullopt;
}

WaveResult Field::Wave(Cell s, int k) {
    WaveResult result;
    if (!Inside(s.x, s.y)) return result;
    struct Entry {
        int x, y;
        std::int32_t d;
    };
    std::vector<Entry> queue;
    queue.reserve(cells_.size());
    Set(s.x, s.y, 1);
    queue.push_back({s.x, s.y, 1});
    std::int32_t level = 1;
    while (!queue.empty()) {
        auto it = std::find_if(queue.begin(), queue.end(), [&](const Entry& e) { return e.d == level; });
        if (it == queue.end()) {
            ++level;
            continue;
        }
        const Entry p = *it;
        bool grew = false;
        for (int n = 0; n < 4 && !grew; ++n) {
            const int x = p.x + kNeighbourX[n], y = p.y + kNeighbourY[n];
            if (Inside(x, y) && At(x, y) == 0) {
                Set(x, y, level + 1);
                queue.push_back({x, y, level + 1});
                grew = true;
            }
        }
        if (grew) continue;
        for (int n = 0; n < 4; ++n) {
            const int x = p.x + kNeighbourX[n], y = p.y + kNeighbourY[n];
            if (!Inside(x, y)) continue;
            const std::int32_t v = At(x, y);
            if (v > kLimitBase && v < 0 && (-v) >> 4 == k) {
                result.found = true;
                result.reached = {p.x, p.y};
                result.goal = {x, y};
                result.distance = At(p.x, p.y);
                return result;
            }
        }
        *it = queue.back();
        queue.pop_back();
    }
    return result;
}

bool Field::SetTrack(Cell t, Cell s, RandomSource& random) {
    if (!Inside(t.x, t.y) || !Inside(s.x, s.y)) return false;
    const std::int32_t c = At(t.x, t.y);
    if (c < 1) return false;
    const double q = std::pow(double(kTrackEnd / (std::int64_t(c) + 100)), 1.0 / c);
    double v = kTrackEnd;
    const std::size_t limit = cells_.size();
    static constexpr int kDx[4] = {0, 0, 1, -1};
    static constexpr int kDy[4] = {1, -1, 0, 0};
    Cell p = t;
    for (std::size_t steps = 0; !(p == s) && steps < limit;) {
        ++steps;
        const int d0 = random.Index(4);
        const std::int32_t here = At(p.x, p.y);
        bool moved = false;
        for (int n = 0; n < 4 && !moved; ++n) {
            const int d = (d0 + n) % 4;
            const int x = p.x + kDx[d], y = p.y + kDy[d];
            if (Inside(x, y) && std::int64_t(At(x, y)) == std::int64_t(here) - 1) {
                Set(p.x, p.y, std::int32_t(v));
                p = {x, y};
                v = std::trunc(v / q);
                if (v < q) v = std::trunc(q);
                moved = true;
            }
        }
        if (!moved) return false;
    }
    for (std::int32_t& cell : cells_)
        if (cell > 0 && cell < v) cell = 0;
    p = s;
    for (std::size_t steps = 0; !(p == t) && steps < limit;) {
        ++steps;
        const std::int32_t here = At(p.x, p.y);
        const std::int32_t half = here / 2;
        auto widen = [&](int x1, int y1, int x2, int y2) {
            if (Inside(x1, y1) && At(x1, y1) == 0) Set(x1, y1, half);
            if (Inside(x2, y2) && At(x2, y2) == 0) Set(x2, y2, half);
        };
        if (Inside(p.x + 1, p.y) && At(p.x + 1, p.y) > here) {
            widen(p.x, p.y - 1, p.x, p.y + 1);
            ++p.x;
        } else if (Inside(p.x - 1, p.y) && At(p.x - 1, p.y) > here) {
            widen(p.x, p.y - 1, p.x, p.y + 1);
            --p.x;
        } else if (Inside(p.x, p.y + 1) && At(p.x, p.y + 1) > here) {
            widen(p.x - 1, p.y, p.x + 1, p.y);
            ++p.y;
        } else if (Inside(p.x, p.y - 1) && At(p.x, p.y - 1) > here) {
            widen(p.x - 1, p.y, p.x + 1, p.y);
            --p.y;
        }
    }
    return true;
}

std::int64_t ScoreMove(const MoveRecord& m, Cell cell, const Field& field) {
    const int ox = cell.x + (m.stepX < 0 ? 3 : 0), oy = cell.y + (m.stepY < 0 ? 3 : 0);
    std::int64_t score = 0;
    for (int i = 0; i < std::clamp(m.scoreRows, 0, kMaskSide); ++i)
        for (int j = 0; j < std::clamp(m.scoreColumns, 0, kMaskSide); ++j) {
            const int mu = m.mask[i * kMaskSide + j];
            const int x = ox + i * m.stepX, y = oy + j * m.stepY;
            if (!field.Inside(x, y) || field.At(x, y) < 0) {
                if (mu != 0) return 0;
                continue;
            }
            score += std::int64_t(mu) * field.At(x, y);
        }
    return score < 100 ? 0 : score;
}

int SearchForMovement(const MoveFile& moves, int current, Cell cell, const Field& field,
                      RandomSource& random) {
    if (current < 0 || current >= kMoveCount) return -1;
    double w[kWalkingMoves];
    for (int j = 0; j < kWalkingMoves; ++j) {
        const float f = moves.moves[current].successorWeight[j];
        w[j] = std::isfinite(f) && f > 0 ? f : 0;
    }
    auto sum = [&] {
        double total = 0;
        for (double x : w)
            total += x;
        return total;
    };
    for (double total = sum(); total > 0; total = sum()) {
        int candidates[7];
        int n = 0;
        while (n < 7 && total > 0) {
            const double r = DrawFraction(random, total);
            double running = 0;
            int chosen = -1;
            for (int j = 0; j < kWalkingMoves; ++j) {
                running += w[j];
                if (w[j] > 0) chosen = j; // the last weighted one, should rounding leave none
                if (running > r && w[j] > 0) break;
            }
            candidates[n++] = chosen;
            w[chosen] = 0;
            total = sum();
        }
        std::int64_t score[7];
        std::int64_t best = 0;
        for (int k = 0; k < n; ++k) {
            score[k] = ScoreMove(moves.moves[candidates[k]], cell, field);
            best = std::max(best, score[k]);
        }
        if (best == 0) continue;
        double chance[7], s = 0;
        for (int k = 0; k < n; ++k)
            s += chance[k] = SoftCurve(double(score[k]) / double(best), 0.3);
        const double r = DrawFraction(random, s);
        double running = 0;
        int last = -1;
        for (int k = 0; k < n; ++k) {
            if (chance[k] <= 0) continue;
            last = candidates[k];
            running += chance[k];
            if (running > r) return candidates[k];
        }
        return last;
    }
    return -1;
}

} // namespace zul::figure
