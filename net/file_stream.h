// TIAPIFileStream: a stream over a file opened with the run-time library's
// low-level file functions. Backs every download (through TIMapedMemStream) and
// ordinary data files. For endless streams the file can become a ring of
// 1000000 bytes that one writer fills and one reader drains.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

namespace zul::net {

// Stream origins, as the class library numbers them.
enum : int { soFromBeginning = 0, soFromCurrent = 1, soFromEnd = 2 };

class TIAPIFileStream {
  public:
    static constexpr std::int32_t kRingCapacity = 1000000;
    static constexpr int kMaxTempNumber = 20000;
    static constexpr std::int32_t kCopyPiece = 61440;

    // Empty name: a new temporary file in the folder (deleted with the stream).
    // Otherwise the named file is opened for reading and writing, not created.
    TIAPIFileStream(const std::string& folder, const std::string& fileName);
    // Opens the file for reading and writing, creating it when missing.
    explicit TIAPIFileStream(const std::string& fileName);
    virtual ~TIAPIFileStream();
    TIAPIFileStream(const TIAPIFileStream&) = delete;
    TIAPIFileStream& operator=(const TIAPIFileStream&) = delete;

    // Counts of one call stay int; offsets and sizes are 64-bit so that files
    // past 2 GB (and endless streams that run that long) keep their places.
    [[nodiscard]] virtual int Read(void* buffer, int count);
    [[nodiscard]] virtual int Write(const void* buffer, int count);
    virtual std::int64_t Seek(std::int64_t offset, int origin);

    std::int64_t PositionAt(std::int64_t offset, int origin);
    void SetRingMode(int mode);
    [[nodiscard]] bool IsRingMode() const { return ringMode_ != 0; }
    void SetFileSize(std::int64_t size);
    [[nodiscard]] std::int64_t GetFileLength() const { return handle_ < 0 ? 0 : fileLength_; }
    [[nodiscard]] const std::string& GetFileName() const { return fileName_; }
    [[nodiscard]] bool IsOpen() const { return handle_ >= 0; }
    [[nodiscard]] bool IsTemporary() const { return temporary_; }
    // Whether a temporary file stays on disk when the stream goes (a player
    // hands the file it buffered on to whoever keeps it). Any thread.
    void SetKeepFile(bool keep) { keepFile_.store(keep); }
    [[nodiscard]] bool KeepsFile() const { return keepFile_.load(); }

    // Copies a whole file in; false (with what was copied so far kept) on failure.
    [[nodiscard]] bool LoadFromFile(const std::string& path);
    // Copies the whole source in from its start.
    [[nodiscard]] bool LoadFromStream(TIAPIFileStream& source);

    // Ring internals, for tests and the transfer thread. Positions in the ring
    // are stream offsets: the ring holds the bytes [RingOldest, RingBytesWritten).
    [[nodiscard]] std::int64_t RingBytesWritten() const { return ringWritten_; }
    [[nodiscard]] std::int64_t RingBytesRead() const { return ringRead_; }
    // The oldest byte still in the ring: bytes before it were reused.
    [[nodiscard]] std::int64_t RingOldest() const;
    std::int64_t RingSeekBack(std::int64_t target);
    // Puts the ring's read position exactly at target: back over bytes read
    // but not reused yet, or forward over unread bytes (they are dropped).
    // False, with nothing moved, when the bytes at target were reused or have
    // not been written yet: a reader then never gets bytes of another place.
    [[nodiscard]] bool RingPositionAt(std::int64_t target);
    // A reader waits at target beyond the unread bytes: drops them all (the
    // writer gets its room back) and returns the bytes still missing before
    // target; 0 when the read position is at or past target.
    std::int64_t RingDropBefore(std::int64_t target);

    // Folder used for temporary files when the caller gives none (the file
    // buffer's temporary folder or the program folder, set at start-up).
    static void SetDefaultTempFolder(const std::string& folder);
    static std::string DefaultTempFolder();

    // Reports a failed copy (numbered message 20); replaced by the program at start-up.
    using CopyFailedHook = void (*)(const std::string& fileName);
    static void SetCopyFailedHook(CopyFailedHook hook);

  protected:
    void RefreshLength();

  private:
    int RingWrite(const std::uint8_t* buffer, int count);
    int RingRead(std::uint8_t* buffer, int count);
    int RawReadAt(std::int64_t offset, void* buffer, int count);
    int RawWriteAt(std::int64_t offset, const void* buffer, int count);
    void MoveRingRead(std::int64_t step);

    std::int32_t ringMode_ = 0;
    std::int32_t ringCapacity_ = 0;
    std::int64_t ringWritten_ = 0;
    std::int64_t ringRead_ = 0;
    bool ringWrap_ = true;
    std::int32_t ringReadIndex_ = -1;
    std::int32_t ringWriteIndex_ = 0;
    // Unread bytes in the ring: tells a full ring from an empty one.
    std::int32_t ringUnread_ = 0;
    bool temporary_ = false;
    std::atomic<bool> keepFile_{false};
    std::string fileName_;
    int handle_ = -1;
    std::int64_t fileLength_ = 0;
};

// A random number below n from a time-seeded generator; 0 when n is 0.
[[nodiscard]] int RandomBelow(int n);

// Joins a folder and a name with one separator.
[[nodiscard]] std::string JoinFolder(const std::string& folder, const std::string& name);

} // namespace zul::net
