#include "site/figure/figure_files.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace zul::figure {
namespace {

using Bytes = std::vector<std::uint8_t>;

template <typename T> void Put(Bytes& b, std::size_t at, T v) {
    if (b.size() < at + sizeof v) b.resize(at + sizeof v);
    std::memcpy(b.data() + at, &v, sizeof v);
}

TEST(FigurePoses, PoseNLiesAtTwoPlus110N) {
    Bytes b(38500, 0);
    Put<std::int16_t>(b, 2 + 110 * 5 + 2 * (10 * 5 + 2), 77);  // pose 5, box row, right
    Put<std::int16_t>(b, 2 + 110 * 348 + 2 * (9 * 5 + 2), -4); // pose 348, head size
    auto poses = std::make_unique<PoseFile>();
    ASSERT_EQ(ReadPoses(b, *poses), FileError::None);
    EXPECT_EQ(poses->poses[5].row[kPoseBoxRow][2], 77);
    EXPECT_EQ(poses->poses[348].row[kPoseHeadRow][2], -4);
    EXPECT_EQ(poses->poses[5].row[kPoseBoxRow][1], 0);
}

TEST(FigurePoses, ShortFileLeavesTheTable) {
    auto poses = std::make_unique<PoseFile>();
    poses->poses[1].row[0][0] = 9;
    Bytes b(38499, 0xFF);
    EXPECT_EQ(ReadPoses(b, *poses), FileError::TooShort);
    EXPECT_EQ(poses->poses[1].row[0][0], 9);
}

// One move record with its fields at the file's offsets.
struct MoveFields {
    std::int32_t duration = 1000, stepX = 1, stepY = 1, dx = 18, dy = 0;
    std::int32_t scoreRows = 3, scoreColumns = 4, trackRows = 5, trackColumns = 6;
    float weight0 = 1.5f;
    std::int32_t first = 10, count = 3;
    std::int8_t mask0 = -7;
};

Bytes MoveBytes(const MoveFields& f, int move = 7) {
    Bytes b(54648, 0);
    const std::size_t at = 828u * std::size_t(move);
    Put(b, at + 0, f.duration);
    Put(b, at + 4, f.stepX);
    Put(b, at + 8, f.stepY);
    Put(b, at + 12, f.dx);
    Put(b, at + 16, f.dy);
    Put(b, at + 24, f.scoreRows);
    Put(b, at + 28, f.scoreColumns);
    Put(b, at + 32, f.trackRows);
    Put(b, at + 36, f.trackColumns);
    Put(b, at + 40, f.weight0);
    Put(b, at + 40 + 25 * 4, 2.5f);
    Put(b, at + 308, f.first);
    Put(b, at + 312, f.count);
    Put(b, at + 600, f.mask0);
    Put<std::int8_t>(b, at + 600 + 15 * 14 + 14, 3);
    return b;
}

TEST(FigureMoves, FieldsComeFromTheirOffsets) {
    auto moves = std::make_unique<MoveFile>();
    ASSERT_EQ(ReadMoves(MoveBytes({}), *moves), FileError::None);
    const MoveRecord& m = moves->moves[7];
    EXPECT_EQ(m.duration, 1000);
    EXPECT_EQ(m.dx, 18);
    EXPECT_EQ(m.scoreRows, 3);
    EXPECT_EQ(m.scoreColumns, 4);
    EXPECT_EQ(m.trackRows, 5);
    EXPECT_EQ(m.trackColumns, 6);
    EXPECT_FLOAT_EQ(m.successorWeight[0], 1.5f);
    EXPECT_FLOAT_EQ(m.successorWeight[25], 2.5f);
    EXPECT_EQ(m.firstFrame, 10);
    EXPECT_EQ(m.frameCount, 3);
    EXPECT_EQ(m.mask[0], -7);
    EXPECT_EQ(m.mask[224], 3);
    EXPECT_TRUE(MoveHasFrames(m));
    EXPECT_FALSE(MoveHasFrames(moves->moves[0])); // all zeros: no frames
}

TEST(FigureMoves, ValuesOutsideTheirRangesAreBroughtIn) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        MoveFields in;
        std::int32_t duration, stepX, dx, scoreRows, trackColumns, frameCount;
        float weight0;
    };
    const Case cases[] = {
        {"in range", {}, 1000, 1, 18, 3, 6, 3, 1.5f},
        {"last key poses", {.first = 346, .count = 3}, 1000, 1, 18, 3, 6, 3, 1.5f},
        {"past the last pose", {.first = 347, .count = 3}, 1000, 1, 18, 3, 6, 0, 1.5f},
        {"working pose", {.first = 0, .count = 2}, 1000, 1, 18, 3, 6, 0, 1.5f},
        {"one frame", {.count = 1}, 1000, 1, 18, 3, 6, 0, 1.5f},
        {"count overflows",
         {.first = 2, .count = std::numeric_limits<std::int32_t>::max()},
         1000,
         1,
         18,
         3,
         6,
         0,
         1.5f},
        {"negative duration", {.duration = -5}, 0, 1, 18, 3, 6, 3, 1.5f},
        {"long duration", {.duration = 1 << 30}, kMaxMoveDuration, 1, 18, 3, 6, 3, 1.5f},
        {"wide step", {.stepX = -40}, 1000, -1, 18, 3, 6, 3, 1.5f},
        {"far displacement", {.dx = -(1 << 30)}, 1000, 1, -kMaxMoveDisplacement, 3, 6, 3, 1.5f},
        {"masks beyond 15", {.scoreRows = 16, .trackColumns = -2}, 1000, 1, 18, 15, 0, 3, 1.5f},
        {"NaN weight", {.weight0 = nan}, 1000, 1, 18, 3, 6, 3, 0.0f},
        {"infinite weight", {.weight0 = inf}, 1000, 1, 18, 3, 6, 3, 0.0f},
        {"negative weight", {.weight0 = -3.0f}, 1000, 1, 18, 3, 6, 3, 0.0f},
        {"huge weight", {.weight0 = 1e30f}, 1000, 1, 18, 3, 6, 3, kMaxSuccessorWeight},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto moves = std::make_unique<MoveFile>();
        ASSERT_EQ(ReadMoves(MoveBytes(c.in), *moves), FileError::None);
        const MoveRecord& m = moves->moves[7];
        EXPECT_EQ(m.duration, c.duration);
        EXPECT_EQ(m.stepX, c.stepX);
        EXPECT_EQ(m.dx, c.dx);
        EXPECT_EQ(m.scoreRows, c.scoreRows);
        EXPECT_EQ(m.trackColumns, c.trackColumns);
        EXPECT_EQ(m.frameCount, c.frameCount);
        EXPECT_EQ(MoveHasFrames(m), c.frameCount != 0);
        EXPECT_FLOAT_EQ(m.successorWeight[0], c.weight0);
    }
}

TEST(FigureMoves, ShortFileLeavesTheTable) {
    auto moves = std::make_unique<MoveFile>();
    moves->moves[3].dx = 4;
    Bytes b = MoveBytes({});
    b.pop_back();
    EXPECT_EQ(ReadMoves(b, *moves), FileError::TooShort);
    EXPECT_EQ(moves->moves[3].dx, 4);
}

Bytes ProgramBytes(std::int16_t count, std::int16_t length, const std::vector<Instruction>& code,
                   const std::string& strings) {
    Bytes b(101, 0xAA); // the unread header bytes hold anything
    Put(b, 0, count);
    Put(b, 2, length);
    for (const Instruction& in : code) {
        const std::size_t at = b.size();
        b.resize(at + sizeof in);
        std::memcpy(b.data() + at, &in, sizeof in);
    }
    b.insert(b.end(), strings.begin(), strings.end());
    return b;
}

TEST(FigurePrograms, InstructionsStartAt101AndStringsFollow) {
    const std::vector<Instruction> code = {{{3, 0, 0, 0, 0, 250, 0, 0, 0, 0}},
                                           {{11, 255, 0, 0, 0, 1, 0, 0, 0, -9}}};
    Program p;
    ASSERT_EQ(ReadProgram(ProgramBytes(2, 6, code, "ab@cd@trailing"), p), FileError::None);
    ASSERT_EQ(p.code.size(), 2u);
    EXPECT_EQ(p.code[0].v[0], 3);
    EXPECT_EQ(p.code[0].v[5], 250);
    EXPECT_EQ(p.code[1].v[9], -9);
    EXPECT_EQ(p.strings, "ab@cd@");
}

TEST(FigurePrograms, BadHeadersAndShortFilesAreRefused) {
    const std::vector<Instruction> one = {{{3, 0, 0, 0, 0, 1, 0, 0, 0, 0}}};
    struct Case {
        const char* what;
        Bytes bytes;
        FileError error;
    };
    Bytes shortHeader = ProgramBytes(0, 0, {}, "");
    shortHeader.pop_back();
    Bytes cut = ProgramBytes(1, 0, one, "");
    cut.pop_back();
    const Case cases[] = {
        {"empty program", ProgramBytes(0, 0, {}, ""), FileError::None},
        {"header cut", shortHeader, FileError::TooShort},
        {"instruction cut", cut, FileError::TooShort},
        {"strings cut", ProgramBytes(1, 5, one, "abcd"), FileError::TooShort},
        {"negative count", ProgramBytes(-1, 0, {}, ""), FileError::BadHeader},
        {"negative strings", ProgramBytes(0, -3, {}, "abc"), FileError::BadHeader},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Program p;
        p.strings = "kept";
        EXPECT_EQ(ReadProgram(c.bytes, p), c.error);
        if (c.error != FileError::None) {
            EXPECT_EQ(p.strings, "kept");
        }
    }
}

TEST(FigurePrograms, StringsRunToTheNextAtSign) {
    Program p;
    p.strings = "GOAL@Interface4@DANCE";
    const struct {
        int offset;
        std::optional<std::string> text;
    } cases[] = {{0, "GOAL"},   {5, "Interface4"}, {2, "AL"},          {4, ""},
                 {16, "DANCE"}, {20, "E"},         {21, std::nullopt}, {-1, std::nullopt}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offset);
        EXPECT_EQ(ProgramString(p, c.offset), c.text);
    }
}

TEST(FigurePrograms, FileNamesStayInTheDataFolder) {
    const struct {
        const char* name;
        std::optional<std::string> file;
    } cases[] = {
        {"Interface4", "Interface4.mcd"},
        {"Help", "Help.mcd"},
        {"Danceprog.mcd", "Danceprog.mcd"},
        {"DANCEPROG.MCD", "DANCEPROG.MCD"},
        {"prog.Mcd", "prog.Mcd"},
        {"xmcd", "xmcd"},
        {"", std::nullopt},
        {"..\\..\\Windows\\x", std::nullopt},
        {"sub/prog", std::nullopt},
        {"C:prog", std::nullopt},
        {"..", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ProgramFileName(c.name), c.file);
    }
    EXPECT_TRUE(IsDanceProgram("Danceprog.mcd"));
    EXPECT_TRUE(IsDanceProgram("DANCEPROG.MCD"));
    EXPECT_FALSE(IsDanceProgram("Danceprog"));
    EXPECT_FALSE(IsDanceProgram("Interface4.mcd"));
}

} // namespace
} // namespace zul::figure
