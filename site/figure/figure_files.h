// Readers of the desktop figure's data files (figure_records.h holds their
// layouts): the poses, the moves and the compiled programs.
//
// The files are data that anyone can replace, so the readers check what the
// figure's code later indexes with: a move whose frames reach outside the key
// poses plays nothing, mask sizes stay within the 15 x 15 mask, steps,
// displacements, durations and weights stay within ranges whose arithmetic
// cannot overflow. A file too short for its layout is refused whole and the
// previous table is kept.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "site/figure/figure_records.h"

namespace zul::figure {

enum class FileError { None, Unreadable, TooShort, BadHeader };

inline constexpr std::int32_t kMaxMoveDuration = 60000;
inline constexpr std::int32_t kMaxMoveDisplacement = 10000;
inline constexpr float kMaxSuccessorWeight = 1000000.0f;

// Reads mancoords.crd's bytes (at least the file's 38,500; more are ignored).
[[nodiscard]] FileError ReadPoses(std::span<const std::uint8_t> bytes, PoseFile& poses);
// Reads manmoves.mvs's bytes (at least 66 records) and brings every record
// into the ranges above.
[[nodiscard]] FileError ReadMoves(std::span<const std::uint8_t> bytes, MoveFile& moves);
// Whether a move has key frames to play (at least two, all of them key poses).
[[nodiscard]] bool MoveHasFrames(const MoveRecord& move);

// A compiled program in memory: its instructions and its string table.
struct Program {
    std::vector<Instruction> code;
    std::string strings;
};
// Reads a program's bytes: the header's counts must be non-negative and the
// file must hold every instruction and the whole string table.
[[nodiscard]] FileError ReadProgram(std::span<const std::uint8_t> bytes, Program& program);
// The string that starts at a string operand's offset and runs to the next
// '@' or the end of the table; none when the offset lies outside the table.
[[nodiscard]] std::optional<std::string> ProgramString(const Program& program, int offset);

// The file name of a program in the Data folder: the name with ".mcd"
// appended unless it already ends in "mcd" in any letter case. Names come
// from site pages and programs, so a name that could leave the Data folder
// (a path separator, a drive colon, a "..") gives none.
[[nodiscard]] std::optional<std::string> ProgramFileName(const std::string& name);
// Whether a program file name is the dance program's ("Danceprog.mcd" in any
// letter case).
[[nodiscard]] bool IsDanceProgram(const std::string& fileName);

// The whole content of a file; none when it cannot be read.
[[nodiscard]] std::optional<std::vector<std::uint8_t>> ReadWholeFile(const std::string& path,
                                                                     std::size_t limit);

} // namespace zul::figure
