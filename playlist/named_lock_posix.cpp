// Native flavour: the lock is shared by the threads of this process only (the
// native build runs the portable tests; processes sharing Net.inf are Win32).
#include "playlist/named_lock.h"
#include "core/util/timed_mutex.h"

#include <chrono>
#include <map>
#include <mutex>

namespace plist {
namespace {

zul::TimedMutex& MutexFor(const std::string& name) {
    static std::mutex mapLock;
    static std::map<std::string, zul::TimedMutex> locks;
    std::lock_guard<std::mutex> g(mapLock);
    return locks[name];
}

class ThreadLock final : public NamedLock {
  public:
    explicit ThreadLock(zul::TimedMutex& m) : m_(m) {}
    ~ThreadLock() override { m_.unlock(); }

  private:
    zul::TimedMutex& m_;
};

} // namespace

std::unique_ptr<NamedLock> AcquireNamedLock(const std::string& name, unsigned timeoutMs) {
    zul::TimedMutex& m = MutexFor(name);
    if (!m.try_lock_for(std::chrono::milliseconds(timeoutMs))) return nullptr;
    return std::make_unique<ThreadLock>(m);
}

} // namespace plist
