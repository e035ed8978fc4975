// Thumb path files (.pth): the points a pathed scroll bar's thumb moves
// along, 8 bytes a point (x, then y, 32-bit signed little-endian), no header
// and no count; trailing bytes short of a point are ignored. The path tracer
// writes them, the scroll bar reads them.
//
// The reader checks what it takes in: a file over 1 MiB, or one with a
// coordinate beyond the 16-bit range that window coordinates have, is refused
// whole, so the thumb's arithmetic never meets a value it cannot hold.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/util/qarrays.h"
#include "platform/picture/bitmap.h"

namespace zul::scroll {

using PathPoints = QuorArrays::TIArray<zul::pic::Point>;

inline constexpr std::size_t kMaxThumbPathBytes = std::size_t(1) << 20;
inline constexpr std::int32_t kMaxPathCoordinate = 32767;

enum class PathReadError { None, TooLarge, BadCoordinate, Unreadable };

// Reads the points of a path file's bytes into points (replacing them). On
// an error points are left as they were.
[[nodiscard]] PathReadError ReadThumbPath(std::span<const std::uint8_t> bytes, PathPoints& points);
// The same from a file; a missing or unreadable file is Unreadable.
[[nodiscard]] PathReadError ReadThumbPathFile(const std::string& file, PathPoints& points);
// The bytes of a path file holding points.
[[nodiscard]] std::vector<std::uint8_t> ThumbPathBytes(const PathPoints& points);

// A file named by a path that may be relative: taken from the program folder
// (never from the current directory) unless it is a full path.
[[nodiscard]] std::string FromProgramFolder(const std::string& path, const std::string& programFolder);
// The path file of a scroll bar whose pictures have this base (file mode: a
// path prefix; collection mode: an item-name prefix): base + ".pth", taken
// relative to the program folder when it is not a full path.
[[nodiscard]] std::string ThumbPathFileName(const std::string& base, const std::string& programFolder);

// Moves every point so that the smallest x and the smallest y become 0.
void NormalizePath(PathPoints& points);

} // namespace zul::scroll
