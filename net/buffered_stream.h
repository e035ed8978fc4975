// TIBufferedFileStream: the file stream players read local and cached media
// through. A read-ahead thread keeps a 75000-byte window of the file in memory
// around the reader's position; reads are served from the window only, so a
// slow disk never stalls the decoder in the middle of a read.
//
// The read-ahead thread is TIBufferedStreamThread: a registered thread of the
// program at time-critical priority (a plain thread in the portable build).
// A reader the window cannot serve (it ran past what the thread read ahead,
// sought elsewhere, or no thread runs because the registry refused or stopped
// it) reads the window at its position itself, so it never waits for the
// thread.
//
// Lock order: the window lock only; the thread reads the file through its own
// handle and swaps the window in under the lock.
//
// Who owns what: the window lock (lock_) guards the window, its offset, the
// read start and the failure mark; the position is the reader's (one reader
// at a time); the thread's file handle belongs to whoever holds fillMutex_
// (the thread, or a reader that fills for itself); the name and size are
// fixed once made; the terminated flag is an atomic.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace zul::net {

class TIBufferedFileStream;
class TIBufferedStreamThread;

// The platform's half of the stream: the read-ahead thread runs
// owner.RunReadAhead until told to end; destroying it ends it.
struct TIBufferedStreamThreadDeleter {
    void operator()(TIBufferedStreamThread* thread) const;
};
using TIBufferedStreamThreadPtr = std::unique_ptr<TIBufferedStreamThread, TIBufferedStreamThreadDeleter>;
[[nodiscard]] TIBufferedStreamThreadPtr StartReadAheadThread(TIBufferedFileStream& owner);

class TIBufferedFileStream {
  public:
    static constexpr std::int32_t kWindow = 75000;
    static constexpr std::int32_t kRefill = kWindow / 4;

    explicit TIBufferedFileStream(const std::string& path);
    ~TIBufferedFileStream();
    TIBufferedFileStream(const TIBufferedFileStream&) = delete;
    TIBufferedFileStream& operator=(const TIBufferedFileStream&) = delete;

    [[nodiscard]] bool IsOpen() const { return size_ >= 0; }
    // count bytes, fewer at the end of the file (never losing its tail), 0 at
    // the end, -1 when the file cannot be read.
    [[nodiscard]] int Read(void* buffer, int count);
    std::int64_t Seek(std::int64_t offset, int origin);
    [[nodiscard]] std::int64_t GetSize() const { return size_; }
    [[nodiscard]] std::int64_t Position() const { return position_; }
    [[nodiscard]] const std::string& FileName() const { return fileName_; }

    // For tests: where the window is.
    [[nodiscard]] std::int64_t WindowOffset();

    // The read-ahead thread's work: fills the window every 100 ms until the
    // stream or the thread's stop says to end.
    void RunReadAhead(const std::function<bool()>& stop);

  private:
    // Reads the window at the read start unless the window already holds
    // max(need, a quarter window) bytes from there.
    void Fill(std::int64_t need = 0);

    std::string fileName_;
    std::int64_t size_ = -1;
    std::int64_t position_ = 0;
    std::mutex lock_;
    std::condition_variable wake_; // the thread's 100 ms pause; the stream's end cuts it short
    std::int64_t readStart_ = 0;
    std::int64_t windowOffset_ = 0;
    std::vector<char> window_;
    bool windowValid_ = false;
    bool failed_ = false;
    std::atomic<bool> terminated_{false};
    std::mutex fillMutex_; // one filler at a time on threadFile_
    std::FILE* threadFile_ = nullptr;
    TIBufferedStreamThreadPtr thread_;
};

} // namespace zul::net
