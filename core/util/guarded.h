// zul::Guarded<T>: data that several threads share, held together with the
// mutex that guards it, so that the data cannot be reached without the lock.
//
//   zul::Guarded<std::vector<int>> list;
//   list.Lock()->push_back(1);              // one locked step
//   { auto l = list.Lock(); l->clear(); }   // several steps under one lock
//   int n = list.With([](auto& v) { return int(v.size()); });
//
// With a zul::TimedMutex the lock can be waited for with a bound:
//   if (auto l = table.TryLockFor(std::chrono::seconds(15))) ... // else: time-out
//
// An access holds the lock for its lifetime: never keep one while waiting for
// another thread that may need the same data, or send a message to one.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <utility>

namespace zul {

template <class T, class Mutex = std::mutex> class Guarded {
  public:
    // A locked view of the data. Empty (false) only when a bounded wait for
    // the lock ran out.
    template <class U> class BasicAccess {
      public:
        BasicAccess(std::unique_lock<Mutex> lock, U* value) : lock_(std::move(lock)), value_(value) {}
        [[nodiscard]] explicit operator bool() const noexcept { return lock_.owns_lock(); }
        U* operator->() const noexcept { return value_; }
        U& operator*() const noexcept { return *value_; }
        // Waits on cv with the lock released meanwhile (std::mutex only),
        // at most `limit`; true when pred holds at the end.
        template <class Rep, class Period, class Pred>
        bool WaitFor(std::condition_variable& cv, std::chrono::duration<Rep, Period> limit, Pred pred) {
            return cv.wait_for(lock_, limit, [&] { return pred(*value_); });
        }

      private:
        std::unique_lock<Mutex> lock_;
        U* value_;
    };
    using Access = BasicAccess<T>;
    using ConstAccess = BasicAccess<const T>;

    template <class... Args> explicit Guarded(Args&&... args) : value_(std::forward<Args>(args)...) {}
    Guarded(const Guarded&) = delete;
    Guarded& operator=(const Guarded&) = delete;

    [[nodiscard]] Access Lock() { return Access(std::unique_lock<Mutex>(mutex_), &value_); }
    [[nodiscard]] ConstAccess Lock() const { return ConstAccess(std::unique_lock<Mutex>(mutex_), &value_); }

    // Waits at most `wait` for the lock (a timed mutex only).
    template <class Rep, class Period>
    [[nodiscard]] Access TryLockFor(std::chrono::duration<Rep, Period> wait) {
        return Access(std::unique_lock<Mutex>(mutex_, wait), &value_);
    }
    template <class Rep, class Period>
    [[nodiscard]] ConstAccess TryLockFor(std::chrono::duration<Rep, Period> wait) const {
        return ConstAccess(std::unique_lock<Mutex>(mutex_, wait), &value_);
    }

    // Runs f(data) under the lock and returns what it returns.
    template <class F> decltype(auto) With(F&& f) {
        std::lock_guard<Mutex> g(mutex_);
        return std::forward<F>(f)(value_);
    }
    template <class F> decltype(auto) With(F&& f) const {
        std::lock_guard<Mutex> g(mutex_);
        return std::forward<F>(f)(value_);
    }

    // A copy of the data, taken under the lock.
    [[nodiscard]] T Get() const {
        std::lock_guard<Mutex> g(mutex_);
        return value_;
    }
    void Set(T value) {
        std::lock_guard<Mutex> g(mutex_);
        value_ = std::move(value);
    }

  private:
    mutable Mutex mutex_;
    T value_;
};

} // namespace zul
