// The one way the suite writes a file whole (settings, lists, indexes,
// pictures it makes): the new contents go to a temporary file beside the
// target, are flushed to the disk, and take the target's place in one step
// (a rename that replaces it). A crash, a full disk or a kill at any moment
// leaves the old file or the new one, never a short or empty one; a write
// that fails leaves the old file and no temporary file behind.
//
// Paths are given as the system's file functions take them (ANSI on Windows;
// the native build's callers turn program paths into its own form first).
//
// Test seam: with ZUL_TEST_SEAMS=1, ZUL_TEST_STOP_AT names a point at which
// the process ends itself hard, as a crash would end it. A write passes the
// points "<file name>:open" (the temporary file made, nothing in it),
// "<file name>:half" (the first piece written), "<file name>:flushed" (all of
// it on the disk, the target not yet replaced) and "<file name>:replaced";
// "#n" after the point picks its n-th passing in the process (default 1).
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace zul {

// Where a failed write stopped.
enum class WriteFailure : std::uint8_t { None, Create, Write, Flush, Replace };

// A file written in pieces and put in place by Commit. Destroyed without a
// successful Commit, it leaves the target as it was and removes its
// temporary file.
class WholeFile {
  public:
    explicit WholeFile(std::string target);
    ~WholeFile();
    WholeFile(const WholeFile&) = delete;
    WholeFile& operator=(const WholeFile&) = delete;

    // Appends bytes to the new contents; false once anything failed.
    bool Append(std::string_view bytes);
    bool Append(std::span<const std::uint8_t> bytes) {
        return Append(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    // Flushes the new contents and puts them in the target's place.
    [[nodiscard]] bool Commit();

    [[nodiscard]] WriteFailure Failure() const { return failure_; }
    [[nodiscard]] const std::string& Target() const { return target_; }

  private:
    bool Begin();
    void Fail(WriteFailure why);

    std::string target_, temp_;
    std::intptr_t file_ = -1;
    std::uint32_t pieces_ = 0;
    bool committed_ = false;
    WriteFailure failure_ = WriteFailure::None;
};

// Writes the whole file in one go (see above); false when it failed, with the
// old file left as it was.
[[nodiscard]] bool WriteFileWhole(const std::string& path, std::string_view bytes);
[[nodiscard]] inline bool WriteFileWhole(const std::string& path, std::span<const std::uint8_t> bytes) {
    return WriteFileWhole(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}
// The same, telling where a failure stopped.
[[nodiscard]] WriteFailure WriteFileWholeWhy(const std::string& path, std::string_view bytes);

// Puts a finished file (one this writer wrote under a name of its own) in
// place of another in one step, replacing it: for changes that span two files
// and are committed one after the other.
[[nodiscard]] bool ReplaceFileWith(const std::string& finished, const std::string& target);

// Ends the process hard at this point when the test seam names it (see above).
void StopPoint(std::string_view point);

// What the writer asks of the system; tests put failing ones in its place.
class FileWriterSystem {
  public:
    virtual ~FileWriterSystem() = default;
    // A new file open for writing (an existing one is cut to nothing); -1 on failure.
    [[nodiscard]] virtual std::intptr_t Create(const std::string& path) = 0;
    [[nodiscard]] virtual bool Write(std::intptr_t file, std::string_view bytes) = 0;
    // Until the bytes are on the disk.
    [[nodiscard]] virtual bool Flush(std::intptr_t file) = 0;
    [[nodiscard]] virtual bool Close(std::intptr_t file) = 0;
    // Renames from over to in one step, replacing to.
    [[nodiscard]] virtual bool Replace(const std::string& from, const std::string& to) = 0;
    virtual void Remove(const std::string& path) = 0;
    // Removes temporary files of this target left by writers that ended
    // without finishing (the process their name tells no longer runs).
    virtual void RemoveLeftovers(const std::string& target, std::string_view tempMark) = 0;
    // This process as part of a temporary file's name: its id and its start
    // time, since the system hands a freed id to a later process.
    [[nodiscard]] virtual std::string ProcessTag() = 0;
    [[noreturn]] virtual void EndProcessHard() = 0;
};

// The real system (Win32, or POSIX in the native build).
[[nodiscard]] FileWriterSystem& RealFileWriterSystem();
// Tests only: the system the writer uses from now on (null: the real one).
void SetFileWriterSystem(FileWriterSystem* system);

// The mark in the names of the writer's temporary files:
// "<target>.~zt<process tag>.<n>".
inline constexpr std::string_view kTempMark = ".~zt";
// The exit code of a process that a stop point ended.
inline constexpr unsigned kStopPointExitCode = 0x5709;

} // namespace zul
