#include "net/file_stream.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <memory>
#include <mutex>
#include <random>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#ifdef _WIN32
#include <io.h>
#define ZUL_OPEN _open
#define ZUL_CLOSE _close
#define ZUL_READ _read
#define ZUL_WRITE _write
#define ZUL_LSEEK _lseeki64
#define ZUL_CHSIZE _chsize_s
#define ZUL_UNLINK _unlink
#define ZUL_BINARY _O_BINARY
#define ZUL_PERM (_S_IREAD | _S_IWRITE)
#else
#include <unistd.h>
#define ZUL_OPEN ::open
#define ZUL_CLOSE ::close
#define ZUL_READ ::read
#define ZUL_WRITE ::write
#define ZUL_LSEEK ::lseek
#define ZUL_CHSIZE ::ftruncate
#define ZUL_UNLINK ::unlink
#define ZUL_BINARY 0
#define ZUL_PERM 0644
#endif

namespace zul::net {
namespace {

std::mutex& DefaultsMutex() {
    static std::mutex m;
    return m;
}
std::string& DefaultFolder() {
    static std::string folder;
    return folder;
}
TIAPIFileStream::CopyFailedHook g_copyFailed = nullptr;

bool EndsWithSeparator(const std::string& s) {
    return !s.empty() && (s.back() == '\\' || s.back() == '/');
}

} // namespace

std::string JoinFolder(const std::string& folder, const std::string& name) {
    if (folder.empty() || EndsWithSeparator(folder)) return folder + name;
#ifdef _WIN32
    return folder + "\\" + name;
#else
    // Native builds keep a backslash-free path so the file lands in the folder.
    return folder + "/" + name;
#endif
}

void TIAPIFileStream::SetDefaultTempFolder(const std::string& folder) {
    std::lock_guard<std::mutex> g(DefaultsMutex());
    DefaultFolder() = folder;
}

std::string TIAPIFileStream::DefaultTempFolder() {
    std::lock_guard<std::mutex> g(DefaultsMutex());
    return DefaultFolder();
}

void TIAPIFileStream::SetCopyFailedHook(CopyFailedHook hook) {
    g_copyFailed = hook;
}

TIAPIFileStream::TIAPIFileStream(const std::string& folder, const std::string& fileName) {
    if (fileName.empty()) {
        std::string dir = folder.empty() ? DefaultTempFolder() : folder;
        // Exclusive creation: a name another stream (or anything else) holds is
        // never truncated, and there is no window between test and create.
        for (int n = 0; n < kMaxTempNumber; ++n) {
            std::string name = JoinFolder(dir, std::to_string(n) + "tmpStream.tmp");
            int h = ZUL_OPEN(name.c_str(), O_RDWR | O_CREAT | O_EXCL | ZUL_BINARY, ZUL_PERM);
            if (h >= 0) {
                handle_ = h;
                fileName_ = name;
                temporary_ = true;
                break;
            }
            if (errno != EEXIST) break; // an unusable folder: no point trying 20000 names
        }
    } else {
        fileName_ = fileName;
        handle_ = ZUL_OPEN(fileName.c_str(), O_RDWR | ZUL_BINARY);
    }
    RefreshLength();
}

TIAPIFileStream::TIAPIFileStream(const std::string& fileName) : fileName_(fileName) {
    handle_ = ZUL_OPEN(fileName.c_str(), O_RDWR | O_CREAT | ZUL_BINARY, ZUL_PERM);
    RefreshLength();
}

TIAPIFileStream::~TIAPIFileStream() {
    if (handle_ >= 0) ZUL_CLOSE(handle_);
    if (temporary_ && !keepFile_.load() && !fileName_.empty()) ZUL_UNLINK(fileName_.c_str());
}

void TIAPIFileStream::RefreshLength() {
    if (handle_ < 0) {
        fileLength_ = 0;
        return;
    }
    auto pos = ZUL_LSEEK(handle_, 0, SEEK_CUR);
    auto end = ZUL_LSEEK(handle_, 0, SEEK_END);
    ZUL_LSEEK(handle_, pos, SEEK_SET);
    fileLength_ = end < 0 ? 0 : static_cast<std::int64_t>(end);
}

int TIAPIFileStream::Read(void* buffer, int count) {
    if (ringMode_) return RingRead(static_cast<std::uint8_t*>(buffer), count);
    if (handle_ < 0 || count < 0) return -1;
    int got = ZUL_READ(handle_, buffer, static_cast<unsigned>(count));
    return got < 0 ? -1 : got;
}

int TIAPIFileStream::Write(const void* buffer, int count) {
    if (ringMode_) return RingWrite(static_cast<const std::uint8_t*>(buffer), count);
    if (handle_ < 0 || count < 0) return -1;
    int put = ZUL_WRITE(handle_, buffer, static_cast<unsigned>(count));
    if (put < 0) return -1;
    // Only this stream writes its file: the length grows to the write's end
    // (one position query instead of a full refresh on every packet).
    auto end = ZUL_LSEEK(handle_, 0, SEEK_CUR);
    if (end > fileLength_) fileLength_ = static_cast<std::int64_t>(end);
    return put;
}

std::int64_t TIAPIFileStream::Seek(std::int64_t offset, int origin) {
    if (ringMode_ && origin == soFromBeginning) return offset;
    if (handle_ < 0) return -1;
    int whence = origin == soFromCurrent ? SEEK_CUR : origin == soFromEnd ? SEEK_END : SEEK_SET;
    auto r = ZUL_LSEEK(handle_, offset, whence);
    return r < 0 ? -1 : static_cast<std::int64_t>(r);
}

std::int64_t TIAPIFileStream::PositionAt(std::int64_t offset, int origin) {
    if (ringMode_ && origin == soFromBeginning) return RingSeekBack(offset);
    return Seek(offset, origin);
}

void TIAPIFileStream::SetRingMode(int mode) {
    ringWritten_ = ringRead_ = 0;
    ringReadIndex_ = -1;
    ringWriteIndex_ = 0;
    ringUnread_ = 0;
    ringMode_ = 0;
    ringCapacity_ = 0;
    if (mode != -1) {
        ringMode_ = 1;
        ringCapacity_ = kRingCapacity;
    }
}

void TIAPIFileStream::SetFileSize(std::int64_t size) {
    if (size < 0) size = 0;
    fileLength_ = size;
    if (handle_ >= 0) {
        if (ZUL_CHSIZE(handle_, size) != 0) RefreshLength();
    }
}

int TIAPIFileStream::RawReadAt(std::int64_t offset, void* buffer, int count) {
    if (handle_ < 0) return -1;
    if (ZUL_LSEEK(handle_, offset, SEEK_SET) < 0) return -1;
    return ZUL_READ(handle_, buffer, static_cast<unsigned>(count));
}

int TIAPIFileStream::RawWriteAt(std::int64_t offset, const void* buffer, int count) {
    if (handle_ < 0) return -1;
    if (ZUL_LSEEK(handle_, offset, SEEK_SET) < 0) return -1;
    return ZUL_WRITE(handle_, buffer, static_cast<unsigned>(count));
}

// The ring keeps every byte at (absolute position mod capacity). The reader may
// step back over bytes it has read as long as the writer has not reused them;
// the writer never overwrites bytes that are not yet read.
int TIAPIFileStream::RingWrite(const std::uint8_t* buffer, int count) {
    const int n = ringCapacity_;
    if (count > n || count < 0) return -2;
    int room = n - ringUnread_;
    if (room == 0) return -2;
    int todo = std::min(count, room);
    int done = 0;
    while (done < todo) {
        int w = ringWriteIndex_;
        int k = std::min(n - w, todo - done);
        if (RawWriteAt(w, buffer + done, k) != k) return -1;
        done += k;
        ringWriteIndex_ = (w + k) % n;
    }
    ringWritten_ += done;
    ringUnread_ += done;
    if (ringReadIndex_ == -1) ringReadIndex_ = 0;
    RefreshLength();
    return done;
}

int TIAPIFileStream::RingRead(std::uint8_t* buffer, int count) {
    const int n = ringCapacity_;
    if (ringUnread_ == 0 || ringReadIndex_ < 0) return -2;
    int todo = std::min(count, ringUnread_);
    int done = 0;
    while (done < todo) {
        int r = ringReadIndex_;
        int k = std::min(n - r, todo - done);
        if (RawReadAt(r, buffer + done, k) != k) return -1;
        done += k;
        ringReadIndex_ = (r + k) % n;
    }
    ringRead_ += done;
    ringUnread_ -= done;
    return done;
}

std::int64_t TIAPIFileStream::RingOldest() const {
    // The writer never overwrites unread bytes, so the ring holds the last
    // capacity bytes written (all of them while it never wrapped).
    return std::max<std::int64_t>(0, ringWritten_ - ringCapacity_);
}

void TIAPIFileStream::MoveRingRead(std::int64_t step) {
    if (step == 0 || ringReadIndex_ < 0) return;
    ringRead_ += step;
    ringUnread_ -= static_cast<std::int32_t>(step);
    const std::int64_t n = ringCapacity_;
    ringReadIndex_ = static_cast<std::int32_t>(((ringReadIndex_ + step) % n + n) % n);
}

std::int64_t TIAPIFileStream::RingSeekBack(std::int64_t target) {
    std::int64_t back = ringRead_ - target;
    if (back <= 0) return -2;
    // Steps back as far as the bytes already read and not reused allow.
    MoveRingRead(-std::min(back, ringRead_ - RingOldest()));
    return ringRead_;
}

bool TIAPIFileStream::RingPositionAt(std::int64_t target) {
    if (!ringMode_ || target < RingOldest() || target > ringWritten_) return false;
    MoveRingRead(target - ringRead_);
    return ringRead_ == target;
}

std::int64_t TIAPIFileStream::RingDropBefore(std::int64_t target) {
    if (!ringMode_ || target <= ringRead_) return 0;
    MoveRingRead(std::min<std::int64_t>(target - ringRead_, ringUnread_));
    return target - ringRead_;
}

bool TIAPIFileStream::LoadFromStream(TIAPIFileStream& source) {
    const std::int64_t size = source.GetFileLength();
    source.Seek(0, soFromBeginning);
    std::vector<std::uint8_t> buf(static_cast<size_t>(std::clamp<std::int64_t>(size, 1, kCopyPiece)));
    bool ok = true;
    std::int64_t left = size;
    while (left > 0) {
        int piece = static_cast<int>(std::min<std::int64_t>(left, static_cast<std::int64_t>(buf.size())));
        int got = source.Read(buf.data(), piece);
        if (got != piece) {
            ok = false;
            break;
        }
        if (Write(buf.data(), got) != got) {
            ok = false;
            break;
        }
        left -= got;
    }
    RefreshLength();
    if (!ok && g_copyFailed) g_copyFailed(fileName_);
    return ok;
}

bool TIAPIFileStream::LoadFromFile(const std::string& path) {
    int h = ZUL_OPEN(path.c_str(), O_RDONLY | ZUL_BINARY);
    if (h < 0) return false;
    std::vector<std::uint8_t> buf(kCopyPiece);
    bool ok = true;
    for (;;) {
        int got = ZUL_READ(h, buf.data(), kCopyPiece);
        if (got < 0) {
            ok = false;
            break;
        }
        if (got == 0) break;
        if (Write(buf.data(), got) != got) {
            ok = false;
            break;
        }
    }
    ZUL_CLOSE(h);
    RefreshLength();
    if (!ok && g_copyFailed) g_copyFailed(fileName_);
    return ok;
}

int RandomBelow(int n) {
    if (n == 0) return 0;
    static std::mutex m;
    static std::mt19937 gen(
        static_cast<unsigned>(std::chrono::system_clock::now().time_since_epoch().count()));
    std::lock_guard<std::mutex> g(m);
    int v = static_cast<int>(gen() & 0x7fffffff);
    return v % n;
}

} // namespace zul::net
