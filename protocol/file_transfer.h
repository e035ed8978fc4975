// Command 7, a file in blocks. The request is the command, the file's path as
// text and the block size; the server answers the file's length (-1: it cannot
// be served, and nothing more). Then the server sends blocks, each a pair
// {int32 offset, int32 length} and that many bytes, running on from where the
// last one ended; a client asks for another range with a pair of its own. The
// end pair {-1, -1} ends the transfer from either side.
#pragma once

#include "protocol/wire.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace peer::file {

// The block size ZULPlayer asks for.
inline constexpr std::int32_t kBlockSize = 20000;

struct Request {
    std::string path;
    std::int32_t block_size = 0;
};
// The whole request, command number included.
void WriteRequest(WireWriter& w, std::string_view path, std::int32_t block_size);
// The fields after the command number, as the server reads them.
[[nodiscard]] std::optional<Request> ReadRequest(Source& in);

// The file's length, or -1.
void WriteLength(WireWriter& w, std::int32_t length);
[[nodiscard]] std::optional<std::int32_t> ReadLength(Source& in);

// A block header, a range request and the end pair share one layout.
struct Pair {
    std::int32_t offset = 0;
    std::int32_t length = 0;
    [[nodiscard]] constexpr bool IsEnd() const { return offset == -1 && length == -1; }
    bool operator==(const Pair&) const = default;
};
inline constexpr Pair kEndPair{-1, -1};
inline constexpr std::size_t kPairOffsetAt = 0;
inline constexpr std::size_t kPairLengthAt = 4;
inline constexpr std::size_t kPairSize = 8;
static_assert(kPairLengthAt == kPairOffsetAt + 4 && kPairSize == kPairLengthAt + 4);

[[nodiscard]] std::array<std::uint8_t, kPairSize> EncodePair(Pair p);
[[nodiscard]] Pair DecodePair(const std::uint8_t* bytes);
void WritePair(WireWriter& w, Pair p);
[[nodiscard]] std::optional<Pair> ReadPair(Source& in);

// A block header a client may write: inside a file of total bytes, not empty,
// and no longer than max_length.
[[nodiscard]] constexpr bool IsBlockInside(Pair h, std::int32_t total, std::int32_t max_length) {
    return h.offset >= 0 && h.length > 0 && h.length <= max_length &&
           static_cast<std::int64_t>(h.offset) + h.length <= total;
}

} // namespace peer::file
