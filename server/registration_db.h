// The name server's registration database: the folder Registrants with
//   Index            int32 slot count, then one int32 per slot (an ID, or 0 = free)
//   Data             the 176-byte user record of ID n at (n - 1) * 176
//   ControlNumError  int32 count of wrong control numbers ever seen
//
// The index lives in memory and every change is written through at once. One
// lock serialises everything; each wait for it is bounded (15000 ms) and a
// time-out fails the operation. No callback runs under the lock: the alarm about
// wrong control numbers is handed back to the caller, which shows it after the
// lock is free.
//
// Crash safety (the process may be killed between any two writes):
//  * a new registration writes its Data record first and commits it with the
//    index write, so an interrupted one leaves an unreferenced record only;
//  * a new slot is written before the count that makes it visible;
//  * the move-forward swap writes its two adjacent slots with one 8-byte write;
//  * at open the slot count is clamped to what the file holds, and duplicate or
//    impossible IDs are freed.
#pragma once

#include "core/util/timed_mutex.h"
#include "protocol/user_record.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace regdb {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// The slot array of Index (called only under the database lock).
class IndexBuffer {
  public:
    // Opens (creating when missing) the file and reads it whole.
    explicit IndexBuffer(const std::string& path);
    [[nodiscard]] bool IsOpen() const { return file_ != nullptr; }
    [[nodiscard]] std::int32_t GetCount() const { return static_cast<std::int32_t>(slots_.size()); }
    [[nodiscard]] std::int32_t SlotAt(std::int32_t i) const { return slots_.at(static_cast<std::size_t>(i)); }
    // The slot that would take a new ID and that ID, without changing anything.
    struct Allocation {
        std::int32_t slot = -1, id = 0;
        bool grows = false;
    };
    [[nodiscard]] Allocation PlanAllocation() const;
    [[nodiscard]] bool Commit(const Allocation& a);
    [[nodiscard]] bool FreeID(std::int32_t id);
    // Linear search with the move-forward rule: every fifth hit outside slot 0
    // swaps the found ID one slot toward the front.
    [[nodiscard]] bool FindID(std::int32_t id);
    [[nodiscard]] int HitCounter() const { return hits_; }

  private:
    bool WriteAt(long offset, const void* data, std::size_t n);
    File file_;
    std::vector<std::int32_t> slots_;
    int hits_ = 0;
};

// Outcome of the control-number checked operations of commands 16 to 18.
enum class Check { kDone, kNotRegistered, kWrongNumber, kFailed };

class TIRegistrationBuffer {
  public:
    static constexpr std::int32_t kControlRange = 2147483647; // numbers are 0 .. kControlRange - 1
    static constexpr int kAlarmAbove = 50;
    using RandomSource = std::function<std::int32_t()>;

    // Opens the database in folder (made when missing). random draws a control
    // number in [0, kControlRange); the default uses the system's CSPRNG.
    explicit TIRegistrationBuffer(std::string folder, RandomSource random = {},
                                  std::chrono::milliseconds lock_wait = std::chrono::milliseconds(15000));

    // Plain operations, each under the lock.
    [[nodiscard]] bool Register(peer::UserRecord& rec);
    [[nodiscard]] bool Unregister(std::int32_t id);
    [[nodiscard]] bool Read(std::int32_t id, peer::UserRecord& out);
    [[nodiscard]] bool Resolve(std::int32_t id, std::string& host, std::int32_t& port, std::string& nick);
    [[nodiscard]] bool List(std::int32_t first, std::int32_t count, std::vector<std::string>& hosts);
    [[nodiscard]] bool Renew(peer::UserRecord& rec);
    [[nodiscard]] bool Update(peer::UserRecord& rec);
    // Counts one wrong control number; answers the new count (0 when it could not
    // be counted). The caller raises the alarm when it is above kAlarmAbove.
    [[nodiscard]] std::int32_t ReportControlError();

    // The commands' check-and-act sequences under one hold of the lock, so no
    // other connection changes the record between the check and the write.
    // Command 15: the new ID; the issued number is stored as both control
    // numbers and the host is the caller's address.
    [[nodiscard]] bool RegisterFrom(peer::UserRecord& rec, const std::string& caller);
    [[nodiscard]] Check UnregisterChecked(std::int32_t id, std::int32_t control);
    // Command 17: on kDone rec carries the new server control number.
    [[nodiscard]] Check RenewChecked(peer::UserRecord& rec, const std::string& caller);
    [[nodiscard]] Check UpdateChecked(peer::UserRecord& rec, const std::string& caller);

    [[nodiscard]] const std::string& Folder() const { return folder_; }
    [[nodiscard]] std::int32_t SlotCount();
    [[nodiscard]] std::vector<std::int32_t> Slots();

  private:
    bool ReadLocked(std::int32_t id, peer::UserRecord& out, bool search);
    bool WriteRecord(std::int32_t id, const peer::UserRecord& rec);
    bool RegisterLocked(peer::UserRecord& rec);
    std::int32_t Draw();

    std::string folder_;
    RandomSource random_;
    std::chrono::milliseconds lock_wait_;
    zul::TimedMutex lock_;
    std::unique_ptr<IndexBuffer> index_;
    File data_;
};

// A uniformly drawn number in [0, TIRegistrationBuffer::kControlRange) from the
// operating system's cryptographic generator.
[[nodiscard]] std::int32_t SecureControlNumber();

} // namespace regdb
