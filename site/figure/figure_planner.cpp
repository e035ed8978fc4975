#include "site/figure/figure_planner.h"

#include <algorithm>
#include <cctype>

namespace zul::figure {

namespace {

constexpr int kMaxControlsOfAClass = 1000;

bool StartsWithDance(const std::string& program) {
    std::string head = program.substr(0, 5);
    for (char& c : head)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return head == "DANCE";
}

} // namespace

Planner::Planner(int pageWidth, int pageHeight, const ScriptState& area)
    : width_(pageWidth), height_(pageHeight), areaLeft_(area.areaLeft), areaTop_(area.areaTop),
      areaRight_(area.areaRight), areaBottom_(area.areaBottom) {}

void Planner::CreateField(const std::string& pageName) {
    fieldName_ = pageName;
    field_.emplace(width_, height_);
}

void Planner::CreateSubfield(int weight, const std::string& className, int id, const std::string& type,
                             const std::string& program, PlannerHost& host) {
    // A program that marks before it makes its field marks nothing; so do
    // types other than obstacles and goals.
    if (!field_ || (type != "LIMIT" && type != "GOAL")) return;
    const bool goal = type == "GOAL";
    if (className == "DANCEPAVILON") {
        if (points_.size() > std::size_t(kMaxGoalPoints)) return;
        points_.push_back({float(weight), program});
        const int l = areaLeft_, t = areaTop_, r = areaRight_, b = areaBottom_;
        auto inArea = [=](int x, int y) { return x >= l && x < r && y >= t && y < b; };
        if (!field_->Fill(inArea, int(points_.size()) - 1, false)) points_.pop_back();
        return;
    }
    for (int n = 0; n < kMaxControlsOfAClass; ++n) {
        const std::optional<ControlRegion> region =
            host.Region(fieldName_, className, id == kEveryControl ? n : id);
        const bool empty = !region || region->Empty();
        if (region && region->contains) {
            if (goal) points_.push_back({float(weight), program});
            const bool marked = (!goal || points_.size() <= std::size_t(kMaxGoalPoints) + 1) &&
                                field_->Fill(region->contains, int(points_.size()) - 1, !goal);
            if (!marked && goal) points_.pop_back();
        }
        if (id != kEveryControl || empty) break;
    }
}

int Planner::DrawGoal(int current, RandomSource& random) const {
    const int count = int(points_.size());
    int g = random.Index(count);
    // Drawn by weight while it is the current goal; when no other goal
    // weighs anything the next one in order is taken.
    double others = 0;
    for (int i = 0; i < count; ++i)
        if (i != current) others += std::max(0.0f, points_[std::size_t(i)].weight);
    if (g == current && others < 1) return (current + 1) % count;
    while (g == current) {
        std::int64_t running = 0;
        std::vector<std::int64_t> sums;
        for (const SpecialPoint& p : points_) {
            running = std::int64_t(double(running) + std::max(0.0f, p.weight));
            sums.push_back(running);
        }
        const int r = random.Index(int(std::min<std::int64_t>(running, INT32_MAX)));
        g = int(std::find_if(sums.begin(), sums.end(), [&](std::int64_t s) { return s > r; }) - sums.begin());
        if (g >= count) g = count - 1;
    }
    return g;
}

void Planner::DontWalk(ScriptState& s, PlannerHost& host) {
    while (!host.Stopping()) {
        while (!host.Stopping() && host.ListenStyle() == 1)
            host.Sleep(200);
        if (host.Stopping()) return;
        if (host.Walking() && points_.size() != 1 && host.InPage()) return;
        // The middle of the area, its dance floor (to the area's right, as
        // Right + half the width would put it, the figure dances over the
        // page's other controls).
        s.x = areaLeft_ + (areaRight_ - areaLeft_) / 2;
        s.y = height_ - areaBottom_ + (areaBottom_ - areaTop_) / 2;
        host.RunProgram("Danceprog.mcd");
        host.HideWindow();
    }
}

void Planner::RandomMove(const MoveFile& moves, ScriptState& s, PlannerHost& host, RandomSource& random) {
    DontWalk(s, host);
    if (host.Stopping() || !host.Walking() || !host.InPage() || !field_) return;
    Field& field = *field_;
    const int count = int(points_.size());
    int cur = random.Index(count);
    int dance = -1;
    for (int i = 0; i < count && dance < 0; ++i)
        if (StartsWithDance(points_[std::size_t(i)].program)) dance = i;

    enum class Next { Restart, NewGoal, Plan, Step };
    Next next = Next::Restart;
    int failed = 0, stalls = 0, crowd = 0, movesMade = 0, idle = 0, m = 0;
    Cell cell{s.cellX, s.cellY};
    WaveResult wave;
    while (!host.Stopping()) {
        if (next != Next::Step && ++idle >= kIdleRounds) {
            idle = 0;
            host.Sleep(kIdleWaitMs);
            continue;
        }
        switch (next) {
        case Next::Restart: {
            failed = stalls = 0;
            field.Update();
            const std::optional<Cell> start = field.RandomStart(random);
            if (!start) return;
            cell = *start;
            next = Next::NewGoal;
            break;
        }
        case Next::NewGoal:
            m = random.Index(kWalkingMoves);
            if (count <= 1) return;
            cur = DrawGoal(cur, random);
            next = Next::Plan;
            break;
        case Next::Plan:
            field.Update();
            movesMade = 0;
            wave = field.Wave(cell, cur);
            next = wave.found && field.SetTrack(wave.reached, cell, random) ? Next::Step : Next::Restart;
            break;
        case Next::Step: {
            const int found = SearchForMovement(moves, m, cell, field, random);
            if (found < 0) {
                m = 0;
                const bool giveUp = stalls == 7 || failed++ == 5;
                next = giveUp ? Next::Restart : Next::Plan;
                break;
            }
            m = found;
            const Cell previous = cell;
            if (movesMade > 10 * wave.distance) {
                next = Next::Restart;
                break;
            }
            ++movesMade;
            idle = 0;
            const Displacement d = host.PlayMove(m, previous.x * kCellSize, previous.y * kCellSize);
            if (dance >= 0 && cur != dance && host.ListenStyle() != 1) {
                cur = dance;
                next = Next::Plan;
                break;
            }
            host.ResetTempo();
            const MoveRecord& move = moves.moves[m];
            const int ox = previous.x + (move.stepX < 0 ? 3 : 0), oy = previous.y + (move.stepY < 0 ? 3 : 0);
            int walked = 0;
            bool reached = false;
            for (int i = 0; i < std::clamp(move.trackRows, 0, kMaskSide); ++i)
                for (int j = 0; j < std::clamp(move.trackColumns, 0, kMaskSide); ++j) {
                    const int mu = move.mask[i * kMaskSide + j];
                    const int x = ox + i * move.stepX, y = oy + j * move.stepY;
                    if (mu <= 0 || !field.Inside(x, y) || field.At(x, y) <= 0) continue;
                    if (field.At(x, y) == 1) ++walked;
                    if (field.At(x, y) == kTrackEnd) reached = true;
                    if (mu != 10) field.Set(x, y, 1);
                }
            cell = {cell.x + d.dx / kCellSize, cell.y + d.dy / kCellSize};
            s.cellX = cell.x;
            s.cellY = cell.y;
            s.x = cell.x * kCellSize;
            s.y = cell.y * kCellSize;
            if (walked > 2) {
                if (++crowd > 2) {
                    crowd = 0;
                    next = Next::Plan;
                    break;
                }
            } else {
                crowd = 0;
            }
            stalls = cell == previous ? stalls + 1 : 0;
            if (reached) {
                host.RunProgram(points_[std::size_t(cur)].program);
                next = Next::NewGoal;
            }
            break;
        }
        }
    }
}

} // namespace zul::figure
