// A lock shared between processes by name (ZULPlayer and ZULServer), taken with
// a bounded wait.
#pragma once

#include <memory>
#include <string>

namespace plist {

class NamedLock {
  public:
    virtual ~NamedLock() = default;
};

// Null when the lock could not be had within timeoutMs: the caller skips its write.
[[nodiscard]] std::unique_ptr<NamedLock> AcquireNamedLock(const std::string& name, unsigned timeoutMs);

} // namespace plist
