// The map of a sparse download: which byte ranges of a file are filled, which
// ranges readers wait for, and which range the downloader should fetch next.
// Plain data, no locking: TIMapedMemStream guards it with its lock.
#pragma once

#include <cstdint>

#include "core/util/qarrays.h"

namespace zul::net {

// A filled range [offset, offset + length). 64-bit: a file may pass 2 GB.
struct TIStreamMapBlock {
    std::int64_t offset = 0;
    std::int64_t length = 0;
    [[nodiscard]] std::int64_t End() const { return offset + length; }
    bool operator==(const TIStreamMapBlock&) const = default;
};

// A range a reader waits for.
struct TISetCommandToReadBlock {
    std::int64_t offset = 0;
    std::int64_t length = 0;
    bool flag = false;
};

// Removes block from range. 0: the block covers the range; 1: one piece left
// (also when the two only touch: then the piece is the whole range); 2: the block
// lies inside the range, two pieces; 3: the two are apart.
[[nodiscard]] int SubtractRange(const TIStreamMapBlock& block, const TIStreamMapBlock& range,
                                TIStreamMapBlock& first, TIStreamMapBlock& second);
// Grows block to the smallest range holding both.
void ExtendBlock(TIStreamMapBlock& block, const TIStreamMapBlock& range);

class TIStreamMap {
  public:
    // Ranges are handed out in pieces of at most this size (the peer block size).
    static constexpr std::int64_t kPiece = 20000;

    // Records that [offset, offset + written) now holds data.
    void RecordWrite(std::int64_t offset, std::int64_t written);
    void AddReadRequest(std::int64_t offset, std::int64_t length);
    [[nodiscard]] bool IsRangeLoaded(std::int64_t offset, std::int64_t length) const;
    [[nodiscard]] int FindBlock(const TIStreamMapBlock& range) const;
    // 0 with the range to fetch, -1 when nothing is left.
    [[nodiscard]] int GetNextBlockToLoad(TIStreamMapBlock& range, bool& continuation);
    [[nodiscard]] int FindSequentialGap(TIStreamMapBlock& range, bool& continuation);
    void Truncate(std::int64_t size);
    void Clear();

    [[nodiscard]] std::int64_t LoadedSize() const;
    // Offset of the first byte not yet filled (the file's end when all is filled).
    [[nodiscard]] std::int64_t FirstMissingByte() const;
    // Bytes filled without a gap from offset on (0 when offset is not filled).
    [[nodiscard]] std::int64_t FilledFrom(std::int64_t offset) const;

    // Filled blocks, sorted by offset; reader requests, oldest first.
    QuorArrays::TIArray<TIStreamMapBlock> blocks;
    QuorArrays::TIArray<TISetCommandToReadBlock> requests;
    std::int32_t lastWriteBlock = -1;
    std::int32_t cursorBlock = 0;
    bool cursorMerged = false;
    bool lastWriteMerged = false;
    std::int64_t lastWriteEnd = 0;
    TIStreamMapBlock lastHanded;
    std::int64_t fullSize = 0;

  private:
    void AppendRequestPieces(std::int64_t offset, std::int64_t length);
};

} // namespace zul::net
