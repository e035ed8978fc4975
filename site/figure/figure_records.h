// The desktop figure's data files, laid out byte by byte: poses
// (mancoords.crd), moves (manmoves.mvs) and the compiled programs (.mcd).
// Every record here is read by copying the file's bytes over it, so the
// layouts are fixed by the files and checked below; all values are
// little-endian, as on every machine the program runs on.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

namespace zul::figure {

static_assert(std::endian::native == std::endian::little, "the figure files are little-endian");

// One stick-figure key frame: 11 rows of 5 values, pixels from the figure's
// origin with y upwards. Rows 0 to 8 hold the trunk, arms and legs (point A in
// values 0-1, point B in 2-3), row 9 the head (centre in 0-1, size in 2) and
// row 10 the bounding box (left, top, right, bottom).
struct Pose {
    std::int16_t row[11][5];
};
inline constexpr int kPoseHeadRow = 9;
inline constexpr int kPoseBoxRow = 10;

// mancoords.crd: one int16 that belongs to no pose, 349 poses (pose 0 is the
// working pose the figure draws, 1 to 348 the key frames), 108 bytes of tail.
inline constexpr int kPoseCount = 349;
inline constexpr int kFirstKeyPose = 1;
inline constexpr int kLastKeyPose = 348;
struct PoseFile {
    std::int16_t lead;
    Pose poses[kPoseCount];
    std::uint8_t tail[108];
};

// One move of manmoves.mvs: a run of consecutive key frames with its
// duration, displacement, footprint masks and the weights of the walking
// moves that may follow it.
inline constexpr int kWalkingMoves = 26;
inline constexpr int kMaskSide = 15;
struct MoveRecord {
    std::int32_t duration; // whole move, milliseconds
    std::int32_t stepX;    // mask x step; negative: the move runs left
    std::int32_t stepY;    // mask y step; negative: the move runs down
    std::int32_t dx;       // displacement added to the position afterwards
    std::int32_t dy;
    std::int32_t unused20;
    std::int32_t scoreRows; // score mask, read from the 15 x 15 mask
    std::int32_t scoreColumns;
    std::int32_t trackRows; // track mask, read from the same mask
    std::int32_t trackColumns;
    float successorWeight[kWalkingMoves];
    std::uint8_t unused144[164];
    std::int32_t firstFrame; // pose number of the first key frame
    std::int32_t frameCount;
    std::uint8_t unused316[284];
    std::int8_t mask[kMaskSide * kMaskSide];
    std::uint8_t unused825[3];
};
inline constexpr int kMoveCount = 66;
struct MoveFile {
    MoveRecord moves[kMoveCount];
};

// A compiled program: a 101-byte header, N instructions of 10 int16 each
// (operation number, then operands 1 to 9) and L bytes of string table.
#pragma pack(push, 1)
struct ProgramHeader {
    std::int16_t instructionCount;
    std::int16_t stringsLength;
    std::uint8_t unread[97];
};
#pragma pack(pop)
struct Instruction {
    std::int16_t v[10];
};

static_assert(sizeof(Pose) == 110);
static_assert(offsetof(PoseFile, poses) == 2);
static_assert(offsetof(PoseFile, tail) == 2 + 110 * kPoseCount);
static_assert(sizeof(PoseFile) == 38500);

static_assert(offsetof(MoveRecord, duration) == 0);
static_assert(offsetof(MoveRecord, stepX) == 4);
static_assert(offsetof(MoveRecord, stepY) == 8);
static_assert(offsetof(MoveRecord, dx) == 12);
static_assert(offsetof(MoveRecord, dy) == 16);
static_assert(offsetof(MoveRecord, scoreRows) == 24);
static_assert(offsetof(MoveRecord, scoreColumns) == 28);
static_assert(offsetof(MoveRecord, trackRows) == 32);
static_assert(offsetof(MoveRecord, trackColumns) == 36);
static_assert(offsetof(MoveRecord, successorWeight) == 40);
static_assert(offsetof(MoveRecord, unused144) == 144);
static_assert(offsetof(MoveRecord, firstFrame) == 308);
static_assert(offsetof(MoveRecord, frameCount) == 312);
static_assert(offsetof(MoveRecord, mask) == 600);
static_assert(sizeof(MoveRecord) == 828);
static_assert(sizeof(MoveFile) == 54648);

static_assert(offsetof(ProgramHeader, stringsLength) == 2);
static_assert(sizeof(ProgramHeader) == 101);
static_assert(sizeof(Instruction) == 20);

} // namespace zul::figure
