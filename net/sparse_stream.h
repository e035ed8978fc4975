// TIMapedMemStream: the stream every download is written into while readers
// read it. Bytes may arrive out of order; the file holds each byte at its own
// offset and the map (TIStreamMap) says which ranges are filled.
//
// Locking: one timed lock (15000 ms bound) guards the map and the file
// position during SeekAndWrite, Read, ReadAvailable, AddReadRequest,
// IsRangeLoaded, GetNextBlockToLoad and Assign (on the source). A waiting Read
// never sleeps with the lock held: it waits on a condition that every write,
// stop and end of transfer signals, bounded by the poll interval, so the writer
// always makes progress. Waiting reads end when the stream is stopped, the
// transfer that fills it ends or fails, or the range lies past the known size.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>

#include "net/file_stream.h"
#include "net/stream_map.h"
#include "core/util/timed_mutex.h"

namespace zul::net {

class TIMapedMemStream : public TIAPIFileStream {
  public:
    static constexpr std::chrono::milliseconds kLockWait{15000};

    TIMapedMemStream(const std::string& folder, const std::string& fileName, bool waiting);
    ~TIMapedMemStream() override;

    [[nodiscard]] int Read(void* buffer, int count) override;
    std::int64_t Seek(std::int64_t offset, int origin) override;
    [[nodiscard]] virtual int Assign(TIMapedMemStream* source);
    virtual int StopStream();
    virtual void SetTransferResult(int code);

    [[nodiscard]] virtual int SeekAndWrite(std::int64_t offset, int origin, const void* buffer, int count);
    [[nodiscard]] int GetNextBlockToLoad(std::int64_t& offset, std::int64_t& length, bool& continuation);
    // For the peer protocol, whose wire offsets and lengths are 32-bit: a range
    // that does not fit is refused (-1), as when nothing is left to fetch.
    [[nodiscard]] int GetNextBlockToLoad(std::int32_t& offset, std::int32_t& length, bool& continuation);
    void AddReadRequest(std::int64_t offset, std::int64_t length);
    [[nodiscard]] bool IsRangeLoaded(std::int64_t offset, std::int64_t length);
    [[nodiscard]] int ReadAvailable(void* buffer, int count);
    [[nodiscard]] std::int64_t GetLoadedSize();
    [[nodiscard]] std::int64_t GetFullSize() const { return fullSize_.load(); }
    // provisional: the size only counts what arrived so far (an answer without
    // a length); it ends reads only once the transfer has ended.
    void SetFullSize(std::int64_t size, bool provisional = false);
    [[nodiscard]] bool IsStopped() const { return stopped_.load(); }
    // The size only counts what has come so far (an answer without a length).
    [[nodiscard]] bool IsSizeProvisional() const { return sizeProvisional_.load(); }
    // The full size when it marks the end of the data; 0 while it does not (not
    // known yet, or provisional while the transfer runs).
    [[nodiscard]] std::int64_t EndOfData() const;
    void Truncate(std::int64_t size);
    void Clear();
    [[nodiscard]] int FindBlock(std::int64_t offset, std::int64_t length);
    // The first byte not yet filled: where a resumed transfer starts.
    [[nodiscard]] std::int64_t FirstMissingByte();

    [[nodiscard]] int GetTransferResult() const { return transferResult_.load(); }
    [[nodiscard]] bool IsTransferFinished() const { return transferFinished_.load(); }
    void SetTransferFinished(bool finished);
    // Counts every change readers or writers may wait for (writes, ring reads,
    // stops, the end of a transfer); WaitForChange waits, bounded, for the
    // count to move past a value taken before.
    [[nodiscard]] std::uint64_t ChangeCount();
    void WaitForChange(std::uint64_t seen, std::chrono::milliseconds limit);
    // Waits at most limit for the transfer-finished flag; true once it is set.
    // Wakes as soon as the flag is set, not at the end of a poll interval.
    [[nodiscard]] bool WaitTransferFinished(std::chrono::milliseconds limit);
    // A transfer filled this stream and has ended (done, failed or closed).
    [[nodiscard]] bool TransferEnded() const { return transferStarted_ && transferFinished_; }

    void SetReadPosition(std::int64_t p) { readPosition_ = p; }
    [[nodiscard]] std::int64_t GetReadPosition() const { return readPosition_; }
    // A reader waits at p: in a ring, the unread bytes before p are dropped so
    // that the writer gets room to bring p (nothing happens outside a ring).
    void LetGoBefore(std::int64_t p);
    [[nodiscard]] bool IsWaiting() const { return waiting_; }
    void SetRingValue(std::int32_t v) { ringValue_ = v; }
    [[nodiscard]] std::int32_t GetRingValue() const { return ringValue_; }

    // A copy of the map, taken under the lock (for replays and tests).
    [[nodiscard]] TIStreamMap SnapshotMap();

    // The lock, for subclasses whose own state it also guards.
    [[nodiscard]] bool TryLock(std::chrono::milliseconds wait = kLockWait) {
        return lock_.try_lock_for(wait);
    }
    void Unlock() { lock_.unlock(); }

  protected:
    // Wakes waiting readers (after a write, a stop or the end of a transfer).
    void WakeReaders();
    [[nodiscard]] bool ReaderShouldGiveUp(std::int64_t offset, std::int64_t count);
    // Reads from the file at offset under the lock already held; -1 when a
    // ring no longer (or not yet) holds the bytes at offset.
    int ReadFileAt(std::int64_t offset, void* buffer, int count);

  private:
    void MapChanged();
    int ReadAvailableLocked(void* buffer, int count);

    TIStreamMap map_;
    std::atomic<std::int64_t> fullSize_{0};
    std::atomic<bool> sizeProvisional_{false};
    bool waiting_;
    std::atomic<std::int64_t> readPosition_{0};
    zul::TimedMutex lock_;
    std::atomic<bool> stopped_{false};
    std::atomic<int> transferResult_{0};
    std::atomic<bool> transferFinished_{true};
    // Set once a transfer started filling the stream: only then does the end of
    // the transfer end the waits of readers.
    std::atomic<bool> transferStarted_{false};
    std::int32_t ringValue_ = 0;
    std::atomic<std::int64_t> loadedSize_{0};
    std::atomic<std::int64_t> firstMissing_{0};

    std::mutex wakeMutex_;
    std::condition_variable wake_;
    std::uint64_t wakeSerial_ = 0;
};

} // namespace zul::net
