// Lists\Net.inf, shared with ZULServer: [Shared Lists] and one section per share
// ("Password", "Comment"), [Network Links], [Renamed Links], [Registration
// Servers], [Music Servers]. Every change is made under the named lock both
// programs take and written whole through a temporary file and a rename, so two
// writers at once or a crash mid-write lose no entry.
#pragma once

#include "playlist/named_lock.h"
#include "playlist/profile_file.h"

#include <memory>
#include <string>

namespace plist {

inline constexpr const char* kNetInfLockName = "ZUL NetInf Lock";
inline constexpr unsigned kNetInfLockWaitMs = 15000;

[[nodiscard]] std::string NetInfPath();

// A read-modify-write of Net.inf under the lock. ok() is false when the lock
// could not be had or the file could not be read; Commit() then writes nothing.
class NetInfEdit {
  public:
    NetInfEdit();
    [[nodiscard]] bool ok() const { return ok_; }
    [[nodiscard]] ProfileFile& ini() { return ini_; }
    [[nodiscard]] bool Commit();

  private:
    std::unique_ptr<NamedLock> lock_;
    ProfileFile ini_;
    bool ok_ = false;
};

// A snapshot for reading; a missing file reads as empty.
[[nodiscard]] ProfileFile ReadNetInf();

} // namespace plist
