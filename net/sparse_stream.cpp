#include "net/sparse_stream.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

namespace zul::net {

namespace {
constexpr std::chrono::milliseconds kPollWait{250};

struct LockGuard {
    zul::TimedMutex& m;
    bool owned;
    explicit LockGuard(zul::TimedMutex& mu) : m(mu), owned(mu.try_lock_for(TIMapedMemStream::kLockWait)) {}
    ~LockGuard() {
        if (owned) m.unlock();
    }
    LockGuard(const LockGuard&) = delete;
    LockGuard& operator=(const LockGuard&) = delete;
};
} // namespace

TIMapedMemStream::TIMapedMemStream(const std::string& folder, const std::string& fileName, bool waiting)
    : TIAPIFileStream(folder, fileName), waiting_(waiting) {
    if (!fileName.empty()) {
        // The bytes a named file already holds count as filled.
        map_.RecordWrite(0, GetFileLength());
        map_.lastWriteBlock = map_.blocks.GetCount() == 0 ? -1 : 0;
        map_.lastWriteEnd = GetFileLength();
        MapChanged();
    }
}

TIMapedMemStream::~TIMapedMemStream() = default;

void TIMapedMemStream::WakeReaders() {
    std::lock_guard<std::mutex> g(wakeMutex_);
    ++wakeSerial_;
    wake_.notify_all();
}

void TIMapedMemStream::SetTransferFinished(bool finished) {
    if (!finished) transferStarted_ = true;
    // Set and announced under the wake mutex: a waiter (WaitTransferFinished)
    // returns only after the mutex is released, so the owner may free the
    // stream as soon as it wakes while the ending thread touches nothing more.
    std::lock_guard<std::mutex> g(wakeMutex_);
    transferFinished_ = finished;
    if (finished) {
        ++wakeSerial_;
        wake_.notify_all();
    }
}

std::uint64_t TIMapedMemStream::ChangeCount() {
    std::lock_guard<std::mutex> g(wakeMutex_);
    return wakeSerial_;
}

void TIMapedMemStream::WaitForChange(std::uint64_t seen, std::chrono::milliseconds limit) {
    std::unique_lock<std::mutex> w(wakeMutex_);
    wake_.wait_for(w, limit, [&] { return wakeSerial_ != seen; });
}

bool TIMapedMemStream::WaitTransferFinished(std::chrono::milliseconds limit) {
    std::unique_lock<std::mutex> w(wakeMutex_);
    return wake_.wait_for(w, limit, [&] { return transferFinished_.load(); });
}

void TIMapedMemStream::SetTransferResult(int code) {
    transferResult_ = code;
    WakeReaders();
}

int TIMapedMemStream::StopStream() {
    stopped_ = true;
    WakeReaders();
    return 0;
}

void TIMapedMemStream::SetFullSize(std::int64_t size, bool provisional) {
    sizeProvisional_ = provisional;
    fullSize_ = size;
    {
        LockGuard g(lock_);
        if (g.owned) map_.fullSize = size;
    }
    WakeReaders();
}

std::int64_t TIMapedMemStream::Seek(std::int64_t offset, int origin) {
    return TIAPIFileStream::Seek(offset, origin);
}

int TIMapedMemStream::SeekAndWrite(std::int64_t offset, int origin, const void* buffer, int count) {
    int written = 0;
    {
        LockGuard g(lock_);
        if (!g.owned) return 0;
        const std::int64_t saved = TIAPIFileStream::Seek(0, soFromCurrent);
        const std::int64_t at = TIAPIFileStream::Seek(offset, origin);
        if (at < 0) return -1;
        written = TIAPIFileStream::Write(buffer, count);
        // A failed write records nothing (the map never holds a negative length).
        map_.RecordWrite(at, written);
        MapChanged();
        if (saved >= 0) TIAPIFileStream::Seek(saved, soFromBeginning);
    }
    WakeReaders();
    return written;
}

void TIMapedMemStream::AddReadRequest(std::int64_t offset, std::int64_t length) {
    LockGuard g(lock_);
    if (!g.owned) return;
    map_.AddReadRequest(offset, length);
}

bool TIMapedMemStream::IsRangeLoaded(std::int64_t offset, std::int64_t length) {
    LockGuard g(lock_);
    return g.owned && map_.IsRangeLoaded(offset, length);
}

int TIMapedMemStream::FindBlock(std::int64_t offset, std::int64_t length) {
    LockGuard g(lock_);
    return g.owned ? map_.FindBlock({offset, length}) : -1;
}

std::int64_t TIMapedMemStream::GetLoadedSize() {
    return loadedSize_.load();
}

std::int64_t TIMapedMemStream::FirstMissingByte() {
    return firstMissing_.load();
}

void TIMapedMemStream::MapChanged() {
    loadedSize_ = map_.LoadedSize();
    firstMissing_ = map_.FirstMissingByte();
}

TIStreamMap TIMapedMemStream::SnapshotMap() {
    LockGuard g(lock_);
    return g.owned ? map_ : TIStreamMap{};
}

int TIMapedMemStream::GetNextBlockToLoad(std::int64_t& offset, std::int64_t& length, bool& continuation) {
    if (stopped_) return -1;
    LockGuard g(lock_);
    if (!g.owned) return -1;
    TIStreamMapBlock range;
    int res = map_.GetNextBlockToLoad(range, continuation);
    if (res == 0) {
        offset = range.offset;
        length = range.length;
    }
    return res;
}

int TIMapedMemStream::GetNextBlockToLoad(std::int32_t& offset, std::int32_t& length, bool& continuation) {
    std::int64_t o = 0, n = 0;
    if (GetNextBlockToLoad(o, n, continuation) != 0) return -1;
    if (o < 0 || n < 0 || o + n > INT32_MAX) return -1;
    offset = static_cast<std::int32_t>(o);
    length = static_cast<std::int32_t>(n);
    return 0;
}

int TIMapedMemStream::ReadFileAt(std::int64_t offset, void* buffer, int count) {
    if (IsRingMode()) {
        // The map still lists bytes the ring has reused since: only a ring that
        // holds the bytes at offset may serve them, never the bytes of another
        // place (what a plain positioning would read after a jump).
        if (!RingPositionAt(offset)) return -1;
        int got = TIAPIFileStream::Read(buffer, count);
        if (got < 0) return count == 0 ? 0 : -1;
        // Bytes taken out of a ring make room: a writer may be waiting for it.
        if (got > 0) WakeReaders();
        return got;
    }
    if (PositionAt(offset, soFromBeginning) < 0) return -1;
    return TIAPIFileStream::Read(buffer, count);
}

void TIMapedMemStream::LetGoBefore(std::int64_t p) {
    std::int64_t dropped = 0;
    {
        LockGuard g(lock_);
        if (!g.owned || !IsRingMode()) return;
        const std::int64_t before = RingBytesRead();
        (void)RingDropBefore(p);
        dropped = RingBytesRead() - before;
    }
    // The writer waits for room in a full ring.
    if (dropped > 0) WakeReaders();
}

std::int64_t TIMapedMemStream::EndOfData() const {
    std::int64_t size = fullSize_;
    if (size <= 0) return 0;
    if (sizeProvisional_ && !(transferStarted_ && transferFinished_)) return 0;
    return size;
}

bool TIMapedMemStream::ReaderShouldGiveUp(std::int64_t offset, std::int64_t count) {
    if (stopped_) return true;
    if (transferStarted_ && transferFinished_) return true;
    std::int64_t size = EndOfData();
    return size > 0 && offset >= size;
}

int TIMapedMemStream::Read(void* buffer, int count) {
    if (count <= 0) return 0;
    bool announced = false;
    // The position is taken once: another thread (a transfer restarting) may
    // move the shared read position while this read waits.
    const std::int64_t p = readPosition_;
    for (;;) {
        // A read that reaches the end of the data returns what remains. A size
        // that only counts what has come so far is no end while more may come.
        std::int64_t size = EndOfData();
        int want = count;
        if (size > 0) {
            if (p >= size) return 0;
            want = static_cast<int>(std::min<std::int64_t>(count, size - p));
        }
        if (waiting_) {
            std::uint64_t serial;
            {
                std::lock_guard<std::mutex> w(wakeMutex_);
                serial = wakeSerial_;
            }
            if (!IsRangeLoaded(p, want)) {
                if (ReaderShouldGiveUp(p, want)) {
                    // The transfer is over: hand out what is there, if anything.
                    LockGuard g(lock_);
                    if (!g.owned) return -1;
                    const std::int64_t avail = std::min<std::int64_t>(want, map_.FilledFrom(p));
                    if (avail <= 0) return -1;
                    int got = ReadFileAt(p, buffer, static_cast<int>(avail));
                    if (got > 0) readPosition_ = p + got;
                    return got;
                }
                if (!announced) {
                    LockGuard g(lock_);
                    if (g.owned) map_.AddReadRequest(p, want);
                    announced = true;
                }
                // A reader ahead of a full ring would wait for ever: the
                // writer needs the room the skipped bytes hold.
                LetGoBefore(p);
                std::unique_lock<std::mutex> w(wakeMutex_);
                wake_.wait_for(w, kPollWait, [&] { return wakeSerial_ != serial; });
                continue;
            }
        }
        LockGuard g(lock_);
        if (!g.owned) return -1;
        int idx = map_.FindBlock({p, want});
        if (idx < 0 && waiting_) continue;
        if (idx >= 0) map_.cursorBlock = idx;
        int got = ReadFileAt(p, buffer, want);
        if (got > 0) readPosition_ = p + got;
        return got;
    }
}

int TIMapedMemStream::ReadAvailableLocked(void* buffer, int count) {
    const std::int64_t p = readPosition_;
    if (!waiting_) {
        int got = ReadFileAt(p, buffer, count);
        if (got > 0) readPosition_ = p + got;
        return got;
    }
    TIStreamMapBlock p1, p2;
    const TIStreamMapBlock r{p, count};
    for (const auto& b : map_.blocks) {
        int res = SubtractRange(b, r, p1, p2);
        if (res == 3) continue;
        const std::int64_t n = res == 0 ? count : (b.offset > p ? 0 : b.End() - p);
        if (n <= 0) return 0;
        int got = ReadFileAt(p, buffer, static_cast<int>(n));
        if (got > 0) readPosition_ = p + got;
        return got;
    }
    return 0;
}

int TIMapedMemStream::ReadAvailable(void* buffer, int count) {
    LockGuard g(lock_);
    if (!g.owned) return -1;
    return ReadAvailableLocked(buffer, count);
}

void TIMapedMemStream::Truncate(std::int64_t size) {
    SetFileSize(size);
    LockGuard g(lock_);
    if (!g.owned) return;
    map_.Truncate(size);
    MapChanged();
}

void TIMapedMemStream::Clear() {
    LockGuard g(lock_);
    if (g.owned) {
        map_.Clear();
        MapChanged();
    }
    fullSize_ = 0;
    sizeProvisional_ = false;
    stopped_ = false;
}

int TIMapedMemStream::Assign(TIMapedMemStream* source) {
    if (!source || source == this) return -1;
    LockGuard g(source->lock_);
    if (!g.owned) return -1;
    {
        LockGuard mine(lock_);
        if (!mine.owned) return -1;
        map_ = source->map_;
        MapChanged();
    }
    fullSize_ = source->fullSize_.load();
    sizeProvisional_ = source->sizeProvisional_.load();
    waiting_ = source->waiting_;
    stopped_ = source->stopped_.load();
    transferResult_ = source->transferResult_.load();
    SetFileSize(0);
    TIAPIFileStream::Seek(0, soFromBeginning);
    bool ok = LoadFromFile(source->GetFileName());
    WakeReaders();
    return ok ? 0 : -1;
}

} // namespace zul::net
