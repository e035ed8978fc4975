#include "server/thread_cache.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <utility>

namespace zulserver {

struct ThreadCache::State {
    explicit State(Limits l) : limits(l) {}
    const Limits limits;
    std::mutex mu;
    std::condition_variable wake;  // a job was handed over, or the cache stops
    std::condition_variable ended; // a thread ended
    std::deque<Job> handed;        // jobs given to waiting threads, not taken yet
    Counts counts;
    bool stopping = false;
};

ThreadCache::ThreadCache(Limits limits, Spawn spawn)
    : state_(std::make_shared<State>(limits)), spawn_(std::move(spawn)) {}

ThreadCache::~ThreadCache() {
    (void)Stop(std::chrono::milliseconds(30000));
}

bool ThreadCache::Run(Job job) {
    {
        std::lock_guard<std::mutex> lock(state_->mu);
        if (state_->stopping) return false;
        // A waiting thread that no handed job has claimed yet takes this one.
        if (state_->counts.idle > static_cast<int>(state_->handed.size())) {
            state_->handed.push_back(std::move(job));
            state_->wake.notify_one();
            return true;
        }
        ++state_->counts.live;
        ++state_->counts.started;
    }
    if (spawn_([st = state_, job = std::move(job)]() mutable { Work(st, std::move(job)); })) return true;
    std::lock_guard<std::mutex> lock(state_->mu);
    --state_->counts.live;
    --state_->counts.started;
    state_->ended.notify_all();
    return false;
}

bool ThreadCache::Stop(std::chrono::milliseconds bound) {
    std::unique_lock<std::mutex> lock(state_->mu);
    state_->stopping = true;
    state_->wake.notify_all();
    return state_->ended.wait_for(lock, bound, [&] { return state_->counts.live == 0; });
}

ThreadCache::Counts ThreadCache::Now() const {
    std::lock_guard<std::mutex> lock(state_->mu);
    return state_->counts;
}

void ThreadCache::Work(const std::shared_ptr<State>& st, Job job) {
    std::unique_lock<std::mutex> lock(st->mu, std::defer_lock);
    for (;;) {
        bool failed = false;
        try {
            job();
        } catch (...) {
            failed = true; // a thread whose job failed is not trusted with another
        }
        job = nullptr; // what the job held goes before the thread waits or ends
        lock.lock();
        if (failed || st->stopping || st->counts.idle >= st->limits.max_idle) break;
        ++st->counts.idle;
        st->wake.wait_for(lock, st->limits.idle_life, [&] { return !st->handed.empty() || st->stopping; });
        --st->counts.idle;
        // A job handed over before the cache stopped still runs: its owner
        // counts on it running (or ending at once, having been told to stop).
        if (st->handed.empty()) break; // idle too long, or the cache stops
        job = std::move(st->handed.front());
        st->handed.pop_front();
        lock.unlock();
    }
    // Under the lock: the count and the signal are the thread's last touch
    // of the state the cache may be waiting on.
    --st->counts.live;
    st->ended.notify_all();
}

} // namespace zulserver
