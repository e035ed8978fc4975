#include "site/figure/figure_moves.h"

#include "site/figure/figure_files.h"

#include <algorithm>
#include <cmath>

namespace zul::figure {

MoveTiming TimeMove(const MoveRecord& move, float tempo) {
    MoveTiming t;
    if (move.frameCount < 2) return t;
    // The reader holds durations within a minute; a wild tempo is held too.
    const double factor = std::isfinite(tempo) ? std::clamp(double(tempo), 0.0, 100.0) : 1.0;
    t.stepMs = int(double(move.duration / (move.frameCount - 1)) * factor);
    t.subSteps = std::max(1, int(std::int64_t(kSubStepsPerSecond) * t.stepMs / 1000));
    t.sleepMs = t.stepMs / t.subSteps;
    return t;
}

void Interpolate(const Pose& a, const Pose& b, int k, int s, Pose& working) {
    const double t = s > 0 ? double(k) / s : 1.0;
    for (int r = 0; r < 11; ++r)
        for (int v = 0; v < 4; ++v)
            working.row[r][v] = std::int16_t(a.row[r][v] + std::trunc((b.row[r][v] - a.row[r][v]) * t));
}

PageBox BoxOnPage(const Pose& p, std::int32_t x, std::int32_t y, int pageHeight) {
    const int X = x, Y = pageHeight - y;
    const auto* box = p.row[kPoseBoxRow];
    return {X + box[0], Y - box[1], X + box[2], Y - box[3]};
}

Displacement PlayMoveFrames(const MoveFile& moves, PoseFile& poses, int move, std::int32_t x, std::int32_t y,
                            int pageHeight, float tempo, MoveStage& stage) {
    if (move < 0 || move >= kMoveCount) return {-1, 0};
    const MoveRecord& m = moves.moves[move];
    if (m.stepX < 0) x += kMirrorOffset;
    if (m.stepY < 0) y += kMirrorOffset;
    if (MoveHasFrames(m)) {
        const MoveTiming t = TimeMove(m, tempo);
        for (int i = 0; i + 1 < m.frameCount && !stage.Stopping(); ++i) {
            if (stage.PageHidden()) {
                stage.Sleep(kHiddenPageWaitMs);
                continue;
            }
            const Pose& a = poses.poses[m.firstFrame + i];
            const Pose& b = poses.poses[m.firstFrame + i + 1];
            for (int k = 1; k <= t.subSteps; ++k) {
                Interpolate(a, b, k, t.subSteps, poses.poses[0]);
                if (stage.Stopping()) break;
                stage.Show(BoxOnPage(poses.poses[0], x, y, pageHeight));
                stage.Sleep(t.sleepMs);
            }
        }
    }
    return {m.dx, m.dy};
}

} // namespace zul::figure
