#include "net/sparse_stream.h"

#include <algorithm>
#include <cstring>

namespace zul::net {

namespace {
constexpr std::chrono::milliseconds kPollWait{250};

struct LockGuard {
    std::timed_mutex& m;
    bool owned;
    explicit LockGuard(std::timed_mutex& mu) : m(mu), owned(mu.try_lock_for(TIMapedMemStream::kLockWait)) {}
    ~LockGuard() {
        if (owned) m.unlock();
    }
    LockGuard(const LockGuard&) = delete;
    LockGuard& operator=(const LockGuard&) = delete;
};
}  // namespace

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

void TIMapedMemStream::SetFullSize(std::int32_t size, bool provisional) {
    sizeProvisional_ = provisional;
    fullSize_ = size;
    {
        LockGuard g(lock_);
        if (g.owned) map_.fullSize = size;
    }
    WakeReaders();
}

int TIMapedMemStream::Seek(int offset, int origin) { return TIAPIFileStream::Seek(offset, origin); }

int TIMapedMemStream::SeekAndWrite(int offset, int origin, const void* buffer, int count) {
    int written = 0;
    {
        LockGuard g(lock_);
        if (!g.owned) return 0;
        int saved = TIAPIFileStream::Seek(0, soFromCurrent);
        int at = TIAPIFileStream::Seek(offset, origin);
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

void TIMapedMemStream::AddReadRequest(std::int32_t offset, std::int32_t length) {
    LockGuard g(lock_);
    if (!g.owned) return;
    map_.AddReadRequest(offset, length);
}

bool TIMapedMemStream::IsRangeLoaded(std::int32_t offset, std::int32_t length) {
    LockGuard g(lock_);
    return g.owned && map_.IsRangeLoaded(offset, length);
}

int TIMapedMemStream::FindBlock(std::int32_t offset, std::int32_t length) {
    LockGuard g(lock_);
    return g.owned ? map_.FindBlock({offset, length}) : -1;
}

std::int32_t TIMapedMemStream::GetLoadedSize() { return loadedSize_.load(); }

std::int32_t TIMapedMemStream::FirstMissingByte() { return firstMissing_.load(); }

void TIMapedMemStream::MapChanged() {
    loadedSize_ = map_.LoadedSize();
    firstMissing_ = map_.FirstMissingByte();
}

TIStreamMap TIMapedMemStream::SnapshotMap() {
    LockGuard g(lock_);
    return g.owned ? map_ : TIStreamMap{};
}

int TIMapedMemStream::GetNextBlockToLoad(std::int32_t& offset, std::int32_t& length, bool& continuation) {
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

int TIMapedMemStream::ReadFileAt(std::int32_t offset, void* buffer, int count) {
    if (PositionAt(offset, soFromBeginning) < 0 && !IsRingMode()) return -1;
    int got = TIAPIFileStream::Read(buffer, count);
    // Bytes taken out of a ring make room: a writer may be waiting for it.
    if (got > 0 && IsRingMode()) WakeReaders();
    return got;
}

std::int32_t TIMapedMemStream::EndOfData() const {
    std::int32_t size = fullSize_;
    if (size <= 0) return 0;
    if (sizeProvisional_ && !(transferStarted_ && transferFinished_)) return 0;
    return size;
}

bool TIMapedMemStream::ReaderShouldGiveUp(std::int32_t offset, std::int32_t count) {
    if (stopped_) return true;
    if (transferStarted_ && transferFinished_) return true;
    std::int32_t size = EndOfData();
    return size > 0 && offset >= size;
}

int TIMapedMemStream::Read(void* buffer, int count) {
    if (count <= 0) return 0;
    bool announced = false;
    // The position is taken once: another thread (a transfer restarting) may
    // move the shared read position while this read waits.
    const std::int32_t p = readPosition_;
    for (;;) {
        // A read that reaches the end of the data returns what remains. A size
        // that only counts what has come so far is no end while more may come.
        std::int32_t size = EndOfData();
        int want = count;
        if (size > 0) {
            if (p >= size) return 0;
            want = std::min<std::int64_t>(count, static_cast<std::int64_t>(size) - p);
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
                    std::int32_t avail = std::min<std::int32_t>(want, map_.FilledFrom(p));
                    if (avail <= 0) return -1;
                    int got = ReadFileAt(p, buffer, avail);
                    if (got > 0) readPosition_ = p + got;
                    return got;
                }
                if (!announced) {
                    LockGuard g(lock_);
                    if (g.owned) map_.AddReadRequest(p, want);
                    announced = true;
                }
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
    const std::int32_t p = readPosition_;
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
        int n = res == 0 ? count : (b.offset > p ? 0 : b.End() - p);
        if (n <= 0) return 0;
        int got = ReadFileAt(p, buffer, n);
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

void TIMapedMemStream::Truncate(int size) {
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

}  // namespace zul::net
