// zul::TimedMutex: a mutex whose waits have a bound (the program's locks all
// give up after a while instead of hanging), with std::timed_mutex's
// interface.
//
// Built on a plain mutex and a condition rather than on std::timed_mutex:
// with this toolchain's standard library, std::timed_mutex::try_lock_for goes
// through pthread_mutex_clocklock, which ThreadSanitizer does not see; it then
// takes every lock taken that way for a missing one and reports races on the
// data the lock guards. Both pieces used here are seen by every tool.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace zul {

class TimedMutex {
  public:
    TimedMutex() = default;
    TimedMutex(const TimedMutex&) = delete;
    TimedMutex& operator=(const TimedMutex&) = delete;

    void lock() {
        std::unique_lock<std::mutex> g(state_);
        freed_.wait(g, [this] { return !held_; });
        held_ = true;
    }
    [[nodiscard]] bool try_lock() {
        std::lock_guard<std::mutex> g(state_);
        if (held_) return false;
        held_ = true;
        return true;
    }
    template <class Rep, class Period>
    [[nodiscard]] bool try_lock_for(const std::chrono::duration<Rep, Period>& wait) {
        return try_lock_until(std::chrono::steady_clock::now() + wait);
    }
    template <class Clock, class Duration>
    [[nodiscard]] bool try_lock_until(const std::chrono::time_point<Clock, Duration>& until) {
        std::unique_lock<std::mutex> g(state_);
        if (!freed_.wait_until(g, until, [this] { return !held_; })) return false;
        held_ = true;
        return true;
    }
    void unlock() {
        {
            std::lock_guard<std::mutex> g(state_);
            held_ = false;
        }
        freed_.notify_one();
    }

  private:
    std::mutex state_;
    std::condition_variable freed_;
    bool held_ = false;
};

} // namespace zul
