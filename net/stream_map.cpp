#include "net/stream_map.h"

#include <algorithm>

namespace zul::net {

int SubtractRange(const TIStreamMapBlock& block, const TIStreamMapBlock& range, TIStreamMapBlock& first,
                  TIStreamMapBlock& second) {
    const std::int64_t b = block.offset, n = block.length, a = range.offset, c = range.offset + range.length;
    if (b <= a && a <= b + n) {
        if (c <= b + n) return 0;
        first = {b + n, c - (b + n)};
        return 1;
    }
    if (b <= c && c <= b + n) {
        first = {a, b - a};
        return 1;
    }
    if (a <= b && b + n <= c) {
        first = {a, b - a};
        second = {b + n, c - (b + n)};
        return 2;
    }
    return 3;
}

void ExtendBlock(TIStreamMapBlock& block, const TIStreamMapBlock& range) {
    std::int64_t lo = std::min(block.offset, range.offset);
    std::int64_t hi = std::max(block.End(), range.End());
    block = {lo, hi - lo};
}

void TIStreamMap::RecordWrite(std::int64_t offset, std::int64_t written) {
    // A failed or empty write records nothing: no block may have a negative length.
    if (written <= 0) return;
    const TIStreamMapBlock r{offset, written};
    TIStreamMapBlock p1, p2;
    bool met = false;
    const std::int32_t before = blocks.GetCount();
    for (std::int32_t i = 0; i < before; ++i) {
        int res = SubtractRange(blocks[i], r, p1, p2);
        if (res == 3) continue;
        met = true;
        if (res == 1 || res == 2) {
            ExtendBlock(blocks[i], r);
            lastWriteBlock = i;
        }
    }
    if (!met) {
        blocks.Add(r);
        lastWriteBlock = blocks.GetCount() - 1;
    }
    cursorMerged = lastWriteMerged = false;
    auto mergePass = [&] {
        std::int32_t i = 0;
        while (i + 1 < blocks.GetCount()) {
            if (SubtractRange(blocks[i], blocks[i + 1], p1, p2) != 3 ||
                SubtractRange(blocks[i + 1], blocks[i], p1, p2) != 3) {
                const std::int32_t si = i;
                if (cursorBlock == si || cursorBlock == si + 1) cursorMerged = true;
                if (lastWriteBlock == si || lastWriteBlock == si + 1) lastWriteMerged = true;
                ExtendBlock(blocks[i], blocks[i + 1]);
                blocks.DeleteAt(i + 1);
            } else {
                ++i;
            }
        }
    };
    mergePass();
    std::sort(blocks.begin(), blocks.end(),
              [](const TIStreamMapBlock& x, const TIStreamMapBlock& y) { return x.offset < y.offset; });
    // Sorting can bring touching blocks together that were not neighbours before.
    mergePass();
    lastWriteBlock = FindBlock(r);
    lastWriteEnd = offset + written;
}

int TIStreamMap::FindBlock(const TIStreamMapBlock& range) const {
    TIStreamMapBlock p1, p2;
    for (std::int32_t i = 0; i < blocks.GetCount(); ++i)
        if (SubtractRange(blocks[i], range, p1, p2) == 0) return i;
    return -1;
}

bool TIStreamMap::IsRangeLoaded(std::int64_t offset, std::int64_t length) const {
    return FindBlock({offset, length}) >= 0;
}

void TIStreamMap::AppendRequestPieces(std::int64_t offset, std::int64_t length) {
    const TIStreamMapBlock r{offset, length};
    TIStreamMapBlock p1, p2;
    for (const auto& b : blocks) {
        int res = SubtractRange(b, r, p1, p2);
        if (res == 3) continue;
        if (res == 1) requests.Add({p1.offset, p1.length, false});
        if (res == 2) {
            requests.Add({p1.offset, p1.length, false});
            requests.Add({p2.offset, p2.length, false});
        }
        return;
    }
    requests.Add({offset, length, false});
}

void TIStreamMap::AddReadRequest(std::int64_t offset, std::int64_t length) {
    if (fullSize > 0 && offset + length > fullSize) length = fullSize - offset;
    if (length <= 0) return;
    AppendRequestPieces(offset, length);
}

std::int64_t TIStreamMap::LoadedSize() const {
    std::int64_t sum = 0;
    for (const auto& b : blocks)
        sum += b.length;
    return sum;
}

std::int64_t TIStreamMap::FirstMissingByte() const {
    if (blocks.GetCount() == 0 || blocks[0].offset > 0) return 0;
    return blocks[0].End();
}

std::int64_t TIStreamMap::FilledFrom(std::int64_t offset) const {
    for (const auto& b : blocks)
        if (b.offset <= offset && offset < b.End()) return b.End() - offset;
    return 0;
}

int TIStreamMap::FindSequentialGap(TIStreamMapBlock& range, bool& continuation) {
    continuation = false;
    if (blocks.GetCount() == 0) {
        if (fullSize > 0) {
            range = {0, std::min(fullSize, kPiece)};
            continuation = cursorBlock == lastWriteBlock && !cursorMerged;
            return 0;
        }
        cursorBlock = 0;
        return -1;
    }
    const std::int32_t count = blocks.GetCount();
    bool firstMiss = true;
    for (std::int32_t tries = 0; tries <= count; ++tries) {
        cursorBlock = std::clamp(cursorBlock, 0, count - 1);
        const auto& cur = blocks[cursorBlock];
        std::int64_t start = cur.End();
        // The peer streams on through bytes it already sent instead of being
        // redirected, but only from inside the cursor block: a last write that
        // ended in a later block must not hide the gap behind this one.
        if (lastWriteMerged && cur.End() - lastWriteEnd < kPiece && lastWriteEnd >= cur.offset &&
            lastWriteEnd <= cur.End()) {
            start = lastWriteEnd;
            cursorMerged = false;
        }
        std::int64_t end = start;
        if (cursorBlock + 1 < count)
            end = blocks[cursorBlock + 1].offset;
        else if (count == 1)
            end = fullSize;
        std::int64_t len = std::min(end - start, kPiece);
        if (len > 0) {
            range = {start, len};
            continuation = cursorBlock == lastWriteBlock && !cursorMerged;
            return 0;
        }
        if (firstMiss) {
            cursorBlock = 0;
            firstMiss = false;
        } else {
            ++cursorBlock;
            if (cursorBlock >= count) break;
        }
    }
    cursorBlock = count - 1;
    if (LoadedSize() >= fullSize) return -1;
    std::int64_t start = 0, end = blocks[0].offset;
    if (end == 0) {
        // Nothing before the first block: the first gap after it.
        start = blocks[0].End();
        end = count > 1 ? blocks[1].offset : fullSize;
    }
    std::int64_t len = std::min(end - start, kPiece);
    if (len <= 0) return -1;
    range = {start, len};
    continuation = false;
    return 0;
}

int TIStreamMap::GetNextBlockToLoad(TIStreamMapBlock& range, bool& continuation) {
    TIStreamMapBlock p1, p2;
    if (lastWriteBlock != -1 && !lastWriteMerged && blocks.GetCount() > 0) {
        lastWriteBlock = std::min<std::int32_t>(lastWriteBlock, blocks.GetCount() - 1);
        const auto& lw = blocks[lastWriteBlock];
        TIStreamMapBlock q{lw.offset, lastWriteEnd - lw.offset};
        int res = q.length >= 0 && lastHanded.length > 0 ? SubtractRange(q, lastHanded, p1, p2) : 0;
        if (res != 0) {
            range = res == 3 ? lastHanded : p1;
            continuation = true;
            return 0;
        }
    }
    if (requests.GetCount() > 0) {
        std::int32_t i = 0;
        while (i < requests.GetCount()) {
            auto& rq = requests[i];
            if (fullSize > 0 && rq.offset + rq.length > fullSize) {
                rq.length = fullSize - rq.offset;
                break;
            }
            int res = 3;
            for (const auto& b : blocks) {
                res = SubtractRange(b, {rq.offset, rq.length}, p1, p2);
                if (res != 3) break;
            }
            if (res == 0) {
                requests.DeleteAt(i);
            } else if (res == 1) {
                requests[i] = {p1.offset, p1.length, false};
                ++i;
            } else if (res == 2) {
                requests[i] = {p1.offset, p1.length, false};
                (void)requests.Insert({p2.offset, p2.length, false}, i + 1);
                i += 2;
            } else {
                ++i;
            }
        }
        for (std::int32_t k = 0; k < requests.GetCount(); ++k) {
            const auto& rq = requests[k];
            if (rq.length <= 0) continue;
            if (fullSize > 0 && rq.offset + rq.length > fullSize) continue;
            TIStreamMapBlock chosen{rq.offset, rq.length};
            range = chosen;
            continuation = false;
            TIStreamMapBlock seq;
            bool seqCont = false;
            if (FindSequentialGap(seq, seqCont) == 0 && seqCont && seq.offset <= chosen.offset &&
                chosen.End() <= seq.End()) {
                range = seq;
                continuation = true;
            }
            requests.DeleteAt(k);
            lastHanded = range;
            return 0;
        }
    }
    int res = FindSequentialGap(range, continuation);
    if (res == 0) lastHanded = range;
    return res;
}

void TIStreamMap::Truncate(std::int64_t size) {
    std::int32_t i = 0;
    while (i < blocks.GetCount()) {
        auto& b = blocks[i];
        if (b.End() <= size) {
            ++i;
        } else if (b.offset > size) {
            blocks.DeleteAt(i);
        } else {
            b.length = size - b.offset;
            ++i;
        }
    }
    // A block cut to nothing holds no data.
    for (std::int32_t k = blocks.GetCount() - 1; k >= 0; --k)
        if (blocks[k].length <= 0) blocks.DeleteAt(k);
    if (lastWriteEnd > size) lastWriteEnd = size;
    if (lastWriteBlock >= blocks.GetCount()) lastWriteBlock = blocks.GetCount() - 1;
}

void TIStreamMap::Clear() {
    blocks.Clear();
    requests.Clear();
    cursorBlock = 0;
    lastWriteBlock = -1;
    fullSize = 0;
    cursorMerged = lastWriteMerged = false;
    lastWriteEnd = 0;
    lastHanded = {};
}

} // namespace zul::net
