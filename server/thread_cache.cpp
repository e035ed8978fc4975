#include "server/thread_cache.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <utility>

namespace zulserver {

struct ThreadCache::State {
    State(Limits l, Spawn s) : limits(l), spawn(std::move(s)) {}
    const Limits limits;
    const Spawn spawn;
    std::mutex mu;
    std::condition_variable wake;  // a job was handed over, or the cache stops
    std::condition_variable ended; // a thread ended
    std::deque<Job> handed;        // jobs waiting for a thread, in the order given
    Counts counts;
    int starting = 0; // threads asked for and not yet running
    int arriving = 0; // threads running and not yet at their first job
    // Threads that will take a job without being made first.
    [[nodiscard]] int Takers() const { return counts.idle + starting + arriving; }
    bool stopping = false;

    // Jobs no thread will take: more than the waiting and starting threads can
    // serve. They are taken out under the lock and destroyed by the caller once
    // it has left it (their owners may take locks of their own).
    std::deque<Job> TakeUnserved() {
        std::deque<Job> out;
        while (static_cast<int>(handed.size()) > Takers()) {
            out.push_front(std::move(handed.back()));
            handed.pop_back();
        }
        return out;
    }
    // Starts one more thread for the jobs waiting; called and returning with
    // the lock held, which it leaves while the system makes the thread.
    // false when none could be made: the jobs left without a thread are then
    // handed back to be destroyed.
    bool StartThread(const std::shared_ptr<State>& self, std::unique_lock<std::mutex>& lock,
                     std::deque<Job>& unserved) {
        ++starting;
        ++counts.live;
        ++counts.started;
        lock.unlock();
        const bool made = spawn([self] { Work(self); });
        lock.lock();
        if (made) return true;
        --starting;
        --counts.live;
        --counts.started;
        ended.notify_all();
        auto left = TakeUnserved();
        for (auto& j : left)
            unserved.push_back(std::move(j));
        return false;
    }
};

ThreadCache::ThreadCache(Limits limits, Spawn spawn)
    : state_(std::make_shared<State>(limits, std::move(spawn))) {}

ThreadCache::~ThreadCache() {
    (void)Stop(std::chrono::milliseconds(30000));
}

bool ThreadCache::Run(Job job) {
    std::deque<Job> unserved; // destroyed after the lock is left
    std::unique_lock<std::mutex> lock(state_->mu);
    if (state_->stopping) {
        lock.unlock();
        return false; // job is destroyed here
    }
    State& st = *state_;
    st.handed.push_back(std::move(job));
    // A waiting thread takes the first job waiting, whether or not the others
    // have threads yet.
    if (st.counts.idle > 0) st.wake.notify_one();
    if (static_cast<int>(st.handed.size()) <= st.Takers()) return true; // or one on its way
    // No thread for it yet. While a thread is on its way, that one starts the
    // next when it arrives (see Work): a burst of jobs has its threads made by
    // the new threads, side by side, while the caller goes on giving jobs.
    if (st.starting > 0) return true;
    const bool made = st.StartThread(state_, lock, unserved);
    lock.unlock();
    // Only a thread that could not be made leaves jobs unserved, this one
    // among them (it was the last given).
    return made || unserved.empty();
}

bool ThreadCache::Stop(std::chrono::milliseconds bound) {
    std::deque<Job> unserved;
    std::unique_lock<std::mutex> lock(state_->mu);
    state_->stopping = true;
    state_->wake.notify_all();
    unserved = state_->TakeUnserved();
    lock.unlock();
    unserved.clear();
    lock.lock();
    return state_->ended.wait_for(lock, bound, [&] { return state_->counts.live == 0; });
}

ThreadCache::Counts ThreadCache::Now() const {
    std::lock_guard<std::mutex> lock(state_->mu);
    return state_->counts;
}

void ThreadCache::Work(const std::shared_ptr<State>& st) {
    std::deque<Job> unserved;
    std::unique_lock<std::mutex> lock(st->mu);
    --st->starting;
    ++st->arriving;
    // More jobs (and spare threads) wanted than this thread and the others can
    // take: it starts up to two more threads before it takes a job, so that
    // during a burst the number of threads being made grows to max_starting
    // and stays there, and a spare is ready for the next job.
    for (int n = 0;
         n < 2 && !st->stopping &&
         st->starting<st->limits.max_starting&& static_cast<int>(st->handed.size()) + st->limits.spare> st
             ->Takers();
         ++n)
        if (!st->StartThread(st, lock, unserved)) break;
    if (!unserved.empty()) {
        lock.unlock();
        unserved.clear();
        lock.lock();
    }
    // Still counted until here, so that the job kept for it is not let go
    // while it was away from the lock.
    --st->arriving;
    Job job;
    bool waited = false;
    for (;;) {
        if (st->handed.empty()) {
            // No job (another thread took it, or none is left): wait like a
            // thread whose job has ended.
            if (waited || st->stopping || st->counts.idle >= st->limits.max_idle) break;
            ++st->counts.idle;
            st->wake.wait_for(lock, st->limits.idle_life,
                              [&] { return !st->handed.empty() || st->stopping; });
            --st->counts.idle;
            waited = true;
            // A job handed over before the cache stopped still runs: its owner
            // counts on it running (or ending at once, having been told to stop).
            continue;
        }
        job = std::move(st->handed.front());
        st->handed.pop_front();
        lock.unlock();
        bool failed = false;
        try {
            job();
        } catch (...) {
            failed = true; // a thread whose job failed is not trusted with another
        }
        job = nullptr; // what the job held goes before the thread waits or ends
        lock.lock();
        if (failed) break;
        waited = false;
    }
    // Under the lock: the count and the signal are the thread's last touch
    // of the state the cache may be waiting on.
    --st->counts.live;
    st->ended.notify_all();
}

} // namespace zulserver
