// The figure's delivered data, as the build drew it into its program folder:
// every file reads whole, every move plays, every pose box holds its figure,
// and every program runs through to its end or its walk without a bad operand.
#include "site/figure/figure_files.h"
#include "site/figure/figure_script.h"
#include "site/figure/test_random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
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

} // namespace
} // namespace zul::figure
