// The figure's delivered data, as the build drew it into its program folder:
// every file reads whole, every move plays, every pose box holds its figure,
// and every program runs through to its end or its walk without a bad operand;
// the walking moves take the figure to its goals around a page's controls.
#include "site/figure/figure_files.h"
#include "site/figure/figure_planner.h"
#include "site/figure/figure_script.h"
#include "site/figure/test_random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>

namespace zul::figure {
namespace {

std::string DataFile(const char* name) {
    const char* bin = std::getenv("ZUL_BINARY_DIR");
    return std::string(bin ? bin : ".") + "/bin/Data/" + name;
}

std::vector<std::uint8_t> Bytes(const char* name) {
    auto bytes = ReadWholeFile(DataFile(name), 1 << 20);
    EXPECT_TRUE(bytes) << DataFile(name);
    return bytes.value_or(std::vector<std::uint8_t>{});
}

TEST(FigureData, PosesAndMovesAreWholeAndPlayable) {
    auto poses = std::make_unique<PoseFile>();
    auto moves = std::make_unique<MoveFile>();
    const auto poseBytes = Bytes("mancoords.crd");
    const auto moveBytes = Bytes("manmoves.mvs");
    ASSERT_EQ(poseBytes.size(), sizeof(PoseFile));
    ASSERT_EQ(moveBytes.size(), sizeof(MoveFile));
    ASSERT_EQ(ReadPoses(poseBytes, *poses), FileError::None);
    ASSERT_EQ(ReadMoves(moveBytes, *moves), FileError::None);
    // What the reader repairs is exactly what the file held: nothing was out of range.
    EXPECT_EQ(std::memcmp(moves.get(), moveBytes.data(), sizeof(MoveFile)), 0);
    for (int n = 0; n < kMoveCount; ++n) {
        SCOPED_TRACE("move " + std::to_string(n));
        const MoveRecord& m = moves->moves[n];
        ASSERT_TRUE(MoveHasFrames(m));
        EXPECT_GT(m.duration, 0);
        if (n < kWalkingMoves) {
            // A walk moves whole cells and its mask scores where it goes.
            EXPECT_NE(m.dx != 0, m.dy != 0);
            EXPECT_EQ(m.dx % 9, 0);
            EXPECT_EQ(m.dy % 9, 0);
            EXPECT_TRUE(
                std::any_of(std::begin(m.mask), std::end(m.mask), [](std::int8_t v) { return v > 0; }));
            EXPECT_GT(m.scoreRows * m.scoreColumns, 0);
            EXPECT_TRUE(std::any_of(std::begin(m.successorWeight), std::end(m.successorWeight),
                                    [](float w) { return w > 0; }));
        }
        for (int f = m.firstFrame; f < m.firstFrame + m.frameCount; ++f) {
            const Pose& p = poses->poses[f];
            const auto* box = p.row[kPoseBoxRow];
            EXPECT_GT(box[1], box[3]) << "pose " << f; // top above bottom
            for (int r = 0; r < kPoseHeadRow; ++r) {
                for (int a = 0; a < 4; a += 2) {
                    EXPECT_GE(p.row[r][a], box[0]) << "pose " << f << " row " << r;
                    EXPECT_LT(p.row[r][a], box[2]) << "pose " << f << " row " << r;
                    EXPECT_LE(p.row[r][a + 1], box[1]) << "pose " << f << " row " << r;
                    EXPECT_GT(p.row[r][a + 1], box[3]) << "pose " << f << " row " << r;
                }
            }
        }
    }
}

// Plays a bounded number of instructions, with music for the first half.
class DataHost final : public ScriptHost {
  public:
    std::vector<std::string> fields, goals;
    int moves = 0;
    bool Stopping() const override { return ++polls_ > 5000; }
    Displacement PlayMove(int, std::int32_t, std::int32_t, bool& waited) override {
        ++moves;
        waited = true;
        return {};
    }
    void ShowTipAndWait(std::int32_t, std::int32_t) override {}
    int Ask(int) override { return 6; }
    void Sleep(int) override {}
    void CreateField(const std::string& page) override { fields.push_back(page); }
    void CreateSubfield(int, const std::string& cls, int, const std::string& type,
                        const std::string& program) override {
        if (type == "GOAL") goals.push_back(cls + ">" + program);
        EXPECT_TRUE(type == "GOAL" || type == "LIMIT") << type;
    }
    void RandomMove() override {}
    bool NoMusic() override { return polls_ > 2500; }
    int ListenStyle() override { return polls_ > 2500 ? 1 : 3; }
    void ResetTempo() override {}
    void ShrinkWindow() override {}
    void StopThread() override {}

  private:
    mutable int polls_ = 0;
};

TEST(FigureData, ProgramsRunWithoutABadInstruction) {
    const struct {
        const char* file;
        std::vector<RunEnd> ends; // how a run may end
    } cases[] = {
        {"Interface4.mcd", {RunEnd::Stopped}}, {"Interface.mcd", {RunEnd::Stopped}},
        {"Danceprog.mcd", {RunEnd::Finished}}, {"Help.mcd", {RunEnd::ExitThread}},
        {"Rest.mcd", {RunEnd::Finished}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        Program program;
        ASSERT_EQ(ReadProgram(Bytes(c.file), program), FileError::None);
        ASSERT_FALSE(program.code.empty());
        ScriptState state;
        DataHost host;
        SequenceRandom random(7);
        const RunResult result = RunProgram(program, state, host, random);
        EXPECT_NE(std::find(c.ends.begin(), c.ends.end(), result.end), c.ends.end())
            << int(result.end) << " at " << result.index << ": " << result.reason;
        EXPECT_GT(host.moves + int(host.fields.size()), 0);
        // A goal's program is one of the delivered ones.
        for (const std::string& goal : host.goals) {
            const std::string program = goal.substr(goal.find('>') + 1);
            auto file = ProgramFileName(program);
            ASSERT_TRUE(file) << goal;
            EXPECT_TRUE(ReadWholeFile(DataFile(file->c_str()), 1 << 20)) << goal;
        }
    }
}

TEST(FigureData, MainPageProgramsMarkTheirOwnPage) {
    for (const char* page : {"Interface4", "Interface"}) {
        Program program;
        ASSERT_EQ(ReadProgram(Bytes((std::string(page) + ".mcd").c_str()), program), FileError::None);
        ScriptState state;
        DataHost host;
        SequenceRandom random(7);
        (void)RunProgram(program, state, host, random);
        EXPECT_EQ(host.fields, std::vector<std::string>{page});
        EXPECT_NE(std::find(host.goals.begin(), host.goals.end(), "DANCEPAVILON>Danceprog"),
                  host.goals.end());
    }
}

// A page's controls by class as rectangles; walks counted in moves.
class WalkHost final : public PlannerHost {
  public:
    WalkHost(const MoveFile& moves, const ScriptState& state) : moves_(moves), state_(state) {}
    std::map<std::string, std::vector<ControlRegion>> controls;
    struct Arrival {
        std::string program;
        int x, y;  // the figure's cell when its goal's program ran
        int moves; // since the previous goal
    };
    std::vector<Arrival> arrivals;
    int moves = 0;

    bool Stopping() const override { return arrivals.size() >= 4 || moves >= 5000; }
    bool Walking() const override { return true; }
    bool InPage() const override { return true; }
    std::optional<ControlRegion> Region(const std::string&, const std::string& cls, int index) override {
        const auto it = controls.find(cls);
        if (it == controls.end() || index < 0 || std::size_t(index) >= it->second.size())
            return ControlRegion{};
        return it->second[std::size_t(index)];
    }
    Displacement PlayMove(int move, std::int32_t, std::int32_t) override {
        ++moves;
        return {moves_.moves[move].dx, moves_.moves[move].dy};
    }
    int ListenStyle() override { return 3; }
    void ResetTempo() override {}
    void RunProgram(const std::string& name) override {
        arrivals.push_back({name, state_.cellX, state_.cellY, moves - movesBefore_});
        movesBefore_ = moves;
    }
    void Sleep(int) override {}
    void HideWindow() override {}

  private:
    const MoveFile& moves_;
    const ScriptState& state_;
    int movesBefore_ = 0;
};

ControlRegion Rect(int left, int top, int right, int bottom) {
    return {[=](int x, int y) { return x >= left && x < right && y >= top && y < bottom; }, left, top, right,
            bottom};
}

// The delivered walking moves reach goal after goal within a bounded walk on
// pages with and without obstacles between the goals; each goal's program
// runs where the figure stands beside its control.
TEST(FigureData, WalksReachTheirGoalsAroundTheControls) {
    auto moves = std::make_unique<MoveFile>();
    ASSERT_EQ(ReadMoves(Bytes("manmoves.mvs"), *moves), FileError::None);
    // The default site's main page: its face buttons in a row, its track bars
    // below them, the first and the ninth button the goals.
    const std::vector<ControlRegion> buttons = {
        Rect(18, 104, 54, 140),   Rect(60, 104, 96, 140),   Rect(102, 104, 138, 140),
        Rect(144, 104, 180, 140), Rect(186, 104, 222, 140), Rect(234, 104, 270, 140),
        Rect(284, 111, 326, 133), Rect(330, 111, 372, 133), Rect(380, 111, 428, 133),
        Rect(288, 8, 310, 30),    Rect(314, 8, 336, 30),    Rect(340, 8, 362, 30),
        Rect(366, 8, 388, 30)};
    const std::vector<ControlRegion> trackBars = {Rect(78, 146, 224, 170), Rect(290, 146, 420, 170)};
    const struct Layout {
        const char* name;
        int width, height;
        std::vector<ControlRegion> obstacles, goals;
    } layouts[] = {
        {"open field", 440, 178, {}, {buttons[0], buttons[8]}},
        {"main page",
         440,
         178,
         [&] {
             auto all = buttons;
             all.insert(all.end(), trackBars.begin(), trackBars.end());
             return all;
         }(),
         {buttons[0], buttons[8]}},
        // A wall across the page with one gap at its bottom.
        {"gap in a wall", 270, 90, {Rect(126, 0, 144, 72)}, {Rect(18, 9, 36, 27), Rect(234, 9, 252, 27)}},
        // Goals in corners behind a wall each, open to the middle.
        {"pockets",
         270,
         135,
         {Rect(0, 45, 72, 54), Rect(198, 81, 270, 90)},
         {Rect(0, 0, 18, 18), Rect(252, 117, 270, 135)}},
    };
    // About two minutes of walking; the longest of these walks takes 69 moves.
    constexpr int kMostMovesToAGoal = 150;
    for (const Layout& layout : layouts) {
        for (unsigned seed = 1; seed <= 6; ++seed) {
            SCOPED_TRACE(std::string(layout.name) + ", seed " + std::to_string(seed));
            ScriptState state;
            Planner planner(layout.width, layout.height, state);
            WalkHost host(*moves, state);
            host.controls["_Wall"] = layout.obstacles;
            host.controls["_Goal"] = layout.goals;
            planner.CreateField("Page");
            planner.CreateSubfield(0, "_Wall", kEveryControl, "LIMIT", "", host);
            planner.CreateSubfield(1, "_Goal", 0, "GOAL", "First", host);
            planner.CreateSubfield(1, "_Goal", 1, "GOAL", "Second", host);
            ASSERT_EQ(planner.Points().size(), 2u);
            SequenceRandom random(seed);
            planner.RandomMove(*moves, state, host, random);
            ASSERT_EQ(host.arrivals.size(), 4u) << host.moves << " moves";
            // A walk given up starts again towards another goal than the one
            // it gave up: that may be the goal it has just left, so the goals
            // need not take turns, but both are visited.
            bool first = false, second = false;
            for (std::size_t i = 0; i < host.arrivals.size(); ++i) {
                const auto& a = host.arrivals[i];
                EXPECT_LE(a.moves, kMostMovesToAGoal) << "goal " << i;
                (a.program == "First" ? first : second) = true;
                // Within two cells of the goal's control.
                const ControlRegion& g = layout.goals[a.program == "First" ? 0 : 1];
                const int x = a.x * kCellSize, top = layout.height - a.y * kCellSize;
                EXPECT_TRUE(x >= g.left - 3 * kCellSize && x <= g.right + 2 * kCellSize &&
                            top >= g.top - 2 * kCellSize && top <= g.bottom + 3 * kCellSize)
                    << "goal " << i << " reached from cell " << a.x << "," << a.y;
            }
            EXPECT_TRUE(first && second);
        }
    }
}

} // namespace
} // namespace zul::figure
