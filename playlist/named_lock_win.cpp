#include "playlist/named_lock.h"

#include "core/machine_names.h"

#include <windows.h>

namespace plist {
namespace {

class MutexLock final : public NamedLock {
  public:
    explicit MutexLock(HANDLE h) : h_(h) {}
    ~MutexLock() override {
        ::ReleaseMutex(h_);
        ::CloseHandle(h_);
    }

  private:
    HANDLE h_;
};

} // namespace

std::unique_ptr<NamedLock> AcquireNamedLock(const std::string& name, unsigned timeoutMs) {
    HANDLE h = ::CreateMutexA(nullptr, FALSE, zul::MachineName(name).c_str());
    if (!h) return nullptr;
    const DWORD w = ::WaitForSingleObject(h, timeoutMs);
    // An abandoned lock is ours now: the holder died, and the file it guarded is
    // whole anyway because every write is a rename of a complete file.
    if (w != WAIT_OBJECT_0 && w != WAIT_ABANDONED) {
        ::CloseHandle(h);
        return nullptr;
    }
    return std::make_unique<MutexLock>(h);
}

} // namespace plist
