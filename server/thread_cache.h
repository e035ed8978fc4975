// Threads kept for reuse: each job runs on a thread of its own, and a thread
// whose job has ended waits for the next one instead of ending, so a new job
// does not pay for a new thread. Starting a thread is dear where the system
// prepares its whole stack first (Wine writes about a megabyte of it), and a
// server that takes connection after connection would pay that for each.
//
// Bounds: at most max_idle threads wait at once (a thread that would be one
// more ends instead), and a waiting thread ends after idle_life without a job.
// Stop ends the waiting threads and waits, with its own bound, for the busy
// ones to finish their jobs.
//
// Who owns what: the counts and the queue of handed-over jobs live in one
// state guarded by its mutex, shared by the cache and its threads, so a thread
// still on its way out never touches a cache that is gone. A job belongs to
// the thread that took it.
#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace zulserver {

class ThreadCache {
  public:
    using Job = std::function<void()>;
    // Starts a thread that runs body once; false when no thread could be made.
    using Spawn = std::function<bool(std::function<void()> body)>;
    struct Limits {
        int max_idle = 64;
        std::chrono::milliseconds idle_life{120000};
    };
    struct Counts {
        int live = 0;    // threads started and not yet ended
        int idle = 0;    // of them, waiting for a job
        int started = 0; // threads ever started
    };

    ThreadCache(Limits limits, Spawn spawn);
    // Stops the cache (see Stop) with a bound of 30 s.
    ~ThreadCache();
    ThreadCache(const ThreadCache&) = delete;
    ThreadCache& operator=(const ThreadCache&) = delete;

    // Hands job to a waiting thread, or starts one for it. false when the
    // cache is stopping or no thread could be started: the job does not run
    // (and is destroyed here).
    [[nodiscard]] bool Run(Job job);
    // Ends the waiting threads, refuses further jobs and waits up to bound for
    // every thread to finish its job and end. true when all have ended.
    [[nodiscard]] bool Stop(std::chrono::milliseconds bound);
    [[nodiscard]] Counts Now() const;

  private:
    struct State;
    // The life of one thread: its first job, then whatever the cache hands it.
    static void Work(const std::shared_ptr<State>& st, Job job);
    std::shared_ptr<State> state_;
    Spawn spawn_;
};

} // namespace zulserver
