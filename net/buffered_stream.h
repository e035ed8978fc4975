// TIBufferedFileStream: the file stream players read local and cached media
// through. A read-ahead thread keeps a 75000-byte window of the file in memory
// around the reader's position; reads are served from the window only, so a
// slow disk never stalls the decoder in the middle of a read.
//
// Lock order: the window lock only; the thread reads the file through its own
// handle and swaps the window in under the lock.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace zul::net {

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
    int Seek(std::int64_t offset, int origin);
    [[nodiscard]] std::int64_t GetSize() const { return size_; }
    [[nodiscard]] std::int64_t Position() const { return position_; }
    [[nodiscard]] const std::string& FileName() const { return fileName_; }

    // For tests: where the window is.
    [[nodiscard]] std::int64_t WindowOffset();

private:
    void Fill();
    void ThreadMain();

    std::string fileName_;
    std::int64_t size_ = -1;
    std::int64_t position_ = 0;
    std::mutex lock_;
    std::condition_variable wake_;  // the thread's 100 ms pause; a missed read cuts it short
    std::int64_t readStart_ = 0;
    std::int64_t windowOffset_ = 0;
    std::vector<char> window_;
    bool windowValid_ = false;
    bool failed_ = false;
    std::uint64_t kicks_ = 0;
    std::atomic<bool> terminated_{false};
    std::FILE* threadFile_ = nullptr;
    std::thread thread_;
};

}  // namespace zul::net
