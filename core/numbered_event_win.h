// Locks that every instance needs for itself are events named with a prefix and
// the smallest number not yet in use on the machine. CreateEvent reports
// ERROR_ALREADY_EXISTS in the same call that would have made the event, so two
// instances starting together cannot end up sharing one number.
#pragma once

#include "core/util/handle_win.h"

#include <string>

namespace zul {

struct NumberedEvent {
    UniqueKernelHandle handle;
    std::string name;
};

// An event named prefix + n: by default auto-reset and signalled at creation
// (a free lock).
[[nodiscard]] NumberedEvent CreateNumberedEvent(const std::string& prefix, bool initialState = true,
                                                bool manualReset = false);

// Waits for an event used as a lock; true when taken.
[[nodiscard]] inline bool TakeLock(HANDLE lock, DWORD ms = 15000) {
    return lock && WaitForSingleObject(lock, ms) == WAIT_OBJECT_0;
}
inline void ReleaseLock(HANDLE lock) {
    if (lock) SetEvent(lock);
}

// Holds an event lock for a scope.
class EventLock {
  public:
    explicit EventLock(HANDLE lock, DWORD ms = 15000) : lock_(lock), held_(TakeLock(lock, ms)) {}
    ~EventLock() {
        if (held_) ReleaseLock(lock_);
    }
    EventLock(const EventLock&) = delete;
    EventLock& operator=(const EventLock&) = delete;
    [[nodiscard]] bool Held() const { return held_; }

  private:
    HANDLE lock_;
    bool held_;
};

} // namespace zul
