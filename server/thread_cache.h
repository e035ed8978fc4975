// Threads kept for reuse: each job runs on a thread of its own, and a thread
// whose job has ended waits for the next one instead of ending, so a new job
// does not pay for a new thread. Starting a thread is dear where the system
// prepares its whole stack first (Wine writes about a megabyte of it), and a
// server that takes connection after connection would pay that for each.
//
// Threads are made side by side: the caller starts a thread only when none is
// on its way; a new thread starts up to two more before it takes its job
// while jobs wait without a thread or fewer than spare threads would be left
// waiting, up to max_starting on their way at once. A burst of jobs thus does
// not wait for its threads to be made one after the other by the caller, and
// the caller goes on giving jobs while they are made.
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
        int max_starting = 4;
        int spare = 0; // threads a new thread makes sure are left waiting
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

    // Hands job to a waiting thread, or to one being started for it. false when
    // the cache is stopping or no thread could be started: the job does not
    // run (and is destroyed here). A thread that cannot be started later, when
    // a burst outruns the threads, leaves the jobs it would have taken unrun:
    // they are destroyed without running, as are jobs still waiting when the
    // cache stops (a job's owner learns it from its destructor).
    [[nodiscard]] bool Run(Job job);
    // Ends the waiting threads, refuses further jobs and waits up to bound for
    // every thread to finish its job and end. true when all have ended.
    [[nodiscard]] bool Stop(std::chrono::milliseconds bound);
    [[nodiscard]] Counts Now() const;

  private:
    struct State;
    // The life of one thread: it may start the next, then runs the jobs handed
    // over until it has waited too long or the cache stops.
    static void Work(const std::shared_ptr<State>& st);
    std::shared_ptr<State> state_;
};

} // namespace zulserver
