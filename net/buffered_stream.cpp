#include "net/buffered_stream.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "net/file_stream.h"

namespace zul::net {
namespace {
// 64-bit positioning: a media file may pass 2 GB (long is 32-bit on Windows).
bool SeekTo(std::FILE* f, std::int64_t offset, int whence) {
#ifdef _WIN32
    return _fseeki64(f, offset, whence) == 0;
#else
    return fseeko(f, static_cast<off_t>(offset), whence) == 0;
#endif
}
std::int64_t Tell(std::FILE* f) {
#ifdef _WIN32
    return _ftelli64(f);
#else
    return ftello(f);
#endif
}
} // namespace

TIBufferedFileStream::TIBufferedFileStream(const std::string& path) : fileName_(path) {
    threadFile_ = std::fopen(path.c_str(), "rb");
    if (!threadFile_) return;
    if (SeekTo(threadFile_, 0, SEEK_END)) size_ = Tell(threadFile_);
    Fill();
    thread_ = StartReadAheadThread(*this);
}

TIBufferedFileStream::~TIBufferedFileStream() {
    {
        std::lock_guard<std::mutex> g(lock_);
        terminated_ = true;
        wake_.notify_all();
    }
    // The thread checks its flag at least every 100 ms and never blocks on the
    // reader, so it ends promptly.
    thread_.reset();
    if (threadFile_) std::fclose(threadFile_);
}

std::int64_t TIBufferedFileStream::WindowOffset() {
    std::lock_guard<std::mutex> g(lock_);
    return windowOffset_;
}

void TIBufferedFileStream::Fill(std::int64_t need) {
    std::lock_guard<std::mutex> filling(fillMutex_);
    std::int64_t r;
    {
        std::lock_guard<std::mutex> g(lock_);
        r = readStart_;
        if (windowValid_ && r >= windowOffset_ &&
            windowOffset_ + static_cast<std::int64_t>(window_.size()) - r >=
                std::max<std::int64_t>(kRefill, need))
            return;
        // A window that already reaches the end of the file needs no refill.
        if (windowValid_ && r >= windowOffset_ &&
            windowOffset_ + static_cast<std::int64_t>(window_.size()) >= size_)
            return;
    }
    std::vector<char> fresh(kWindow);
    size_t got = 0;
    bool bad = !SeekTo(threadFile_, r, SEEK_SET);
    if (!bad) got = std::fread(fresh.data(), 1, fresh.size(), threadFile_);
    if (std::ferror(threadFile_)) {
        std::clearerr(threadFile_);
        bad = true;
    }
    fresh.resize(got);
    std::lock_guard<std::mutex> g(lock_);
    if (bad) {
        failed_ = true;
        return;
    }
    window_.swap(fresh);
    windowOffset_ = r;
    windowValid_ = true;
}

void TIBufferedFileStream::RunReadAhead(const std::function<bool()>& stop) {
    while (!terminated_ && !stop()) {
        Fill();
        std::unique_lock<std::mutex> g(lock_);
        wake_.wait_for(g, std::chrono::milliseconds(100), [&] { return terminated_.load(); });
    }
}

int TIBufferedFileStream::Read(void* buffer, int count) {
    if (size_ < 0 || count < 0) return -1;
    std::unique_lock<std::mutex> g(lock_);
    readStart_ = position_;
    if (position_ >= size_) return 0;
    // At most a window's worth: a larger read could never be served from the
    // window and would fail after the bound; it gets a short read instead.
    std::int64_t want = std::min<std::int64_t>({count, size_ - position_, kWindow});
    for (bool filled = false;; filled = true) {
        if (windowValid_ && position_ >= windowOffset_ &&
            position_ + want <= windowOffset_ + static_cast<std::int64_t>(window_.size())) {
            std::memcpy(buffer, window_.data() + (position_ - windowOffset_), static_cast<size_t>(want));
            position_ += want;
            return static_cast<int>(want);
        }
        // A window just read at the position that still lacks the range:
        // the file does not have those bytes (any more).
        if (failed_ || terminated_ || filled) return -1;
        // The reader ran past what the thread read ahead: it reads the window
        // at its position itself, one file read with no hand-over to the
        // thread and back (a fill the thread has under way finishes first and
        // may already serve it).
        g.unlock();
        Fill(want);
        g.lock();
    }
}

std::int64_t TIBufferedFileStream::Seek(std::int64_t offset, int origin) {
    std::lock_guard<std::mutex> g(lock_);
    std::int64_t base = origin == soFromCurrent ? position_ : origin == soFromEnd ? size_ : 0;
    position_ = std::max<std::int64_t>(0, base + offset);
    return position_;
}

} // namespace zul::net
