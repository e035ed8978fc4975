#include "server/thread_cache.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using zulserver::ThreadCache;

namespace {

// Starts real threads and joins them all at the end, so every test leaves none behind.
class Threads {
  public:
    ~Threads() {
        for (auto& t : all_)
            t.join();
    }
    ThreadCache::Spawn Spawner() {
        return [this](std::function<void()> body) {
            if (refuse) return false;
            std::lock_guard<std::mutex> lock(mu_);
            all_.emplace_back(std::move(body));
            return true;
        };
    }
    bool refuse = false;

  private:
    std::mutex mu_;
    std::vector<std::thread> all_;
};

// Jobs block on it until it opens.
class Gate {
  public:
    void Open() {
        std::lock_guard<std::mutex> lock(mu_);
        open_ = true;
        cv_.notify_all();
    }
    void Pass() {
        std::unique_lock<std::mutex> lock(mu_);
        cv_.wait(lock, [&] { return open_; });
    }

  private:
    std::mutex mu_;
    std::condition_variable cv_;
    bool open_ = false;
};

// Waits for the cache's counts to reach a state, with a bound.
template <class Pred> bool Eventually(const ThreadCache& cache, Pred pred) {
    for (auto until = std::chrono::steady_clock::now() + 10s; std::chrono::steady_clock::now() < until;) {
        if (pred(cache.Now())) return true;
        std::this_thread::sleep_for(1ms);
    }
    return pred(cache.Now());
}

ThreadCache::Limits Lasting(int max_idle) {
    return {max_idle, std::chrono::hours(1)};
}

} // namespace

// A finished thread takes the next job: no new thread is started for it.
TEST(ThreadCache, AFinishedThreadRunsTheNextJob) {
    Threads threads;
    ThreadCache cache(Lasting(4), threads.Spawner());
    std::mutex mu;
    std::set<std::thread::id> ran_on;
    std::atomic<int> finished{0};
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(cache.Run([&] {
            std::lock_guard<std::mutex> lock(mu);
            ran_on.insert(std::this_thread::get_id());
            ++finished;
        }));
        // The job has run and its thread waits again.
        ASSERT_TRUE(Eventually(cache, [&](auto c) { return finished == i + 1 && c.idle == 1; })) << i;
    }
    EXPECT_EQ(cache.Now().started, 1);
    EXPECT_EQ(ran_on.size(), 1u);
    EXPECT_TRUE(cache.Stop(10s));
    EXPECT_EQ(cache.Now().live, 0);
}

// Jobs that run together each have a thread; when they end, only max_idle
// threads stay waiting and the others end. The waiting ones serve the next
// jobs before any new thread is started.
TEST(ThreadCache, KeepsNoMoreWaitingThreadsThanItsCap) {
    Threads threads;
    ThreadCache cache(Lasting(2), threads.Spawner());
    Gate first;
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(cache.Run([&] { first.Pass(); }));
    EXPECT_EQ(cache.Now().live, 5);
    first.Open();
    ASSERT_TRUE(Eventually(cache, [](auto c) { return c.live == 2 && c.idle == 2; }));

    Gate second;
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(cache.Run([&] { second.Pass(); }));
    const auto c = cache.Now();
    EXPECT_EQ(c.started, 6);
    EXPECT_EQ(c.live, 3);
    second.Open();
    EXPECT_TRUE(cache.Stop(10s));
}

// A thread that waits longer than idle_life without a job ends by itself.
TEST(ThreadCache, AWaitingThreadEndsAfterItsIdleLife) {
    Threads threads;
    ThreadCache cache({8, 20ms}, threads.Spawner());
    Gate together; // three threads at once
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(cache.Run([&] { together.Pass(); }));
    together.Open();
    EXPECT_TRUE(Eventually(cache, [](auto c) { return c.live == 0 && c.idle == 0; }));
    ASSERT_TRUE(cache.Run([] {})); // the cache still starts threads afterwards
    EXPECT_EQ(cache.Now().started, 4);
}

// Stop wakes the waiting threads at once (their idle life is an hour), waits
// for a busy one only as long as its bound, and refuses jobs from then on.
TEST(ThreadCache, StopEndsWaitingThreadsAndBoundsItsWaitForBusyOnes) {
    Threads threads;
    ThreadCache cache(Lasting(8), threads.Spawner());
    Gate together; // three threads at once
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(cache.Run([&] { together.Pass(); }));
    together.Open();
    Gate busy;
    std::atomic<bool> busy_started{false};
    ASSERT_TRUE(Eventually(cache, [](auto c) { return c.idle == 3; }));
    ASSERT_TRUE(cache.Run([&] {
        busy_started = true;
        busy.Pass();
    }));
    ASSERT_TRUE(Eventually(cache, [&](auto) { return busy_started.load(); }));

    EXPECT_FALSE(cache.Stop(50ms)); // the busy job holds its thread
    EXPECT_TRUE(Eventually(cache, [](auto c) { return c.live == 1 && c.idle == 0; }));
    bool ran = false;
    EXPECT_FALSE(cache.Run([&] { ran = true; }));
    busy.Open();
    EXPECT_TRUE(cache.Stop(10s));
    EXPECT_FALSE(ran);
    EXPECT_EQ(cache.Now().live, 0);
}

// No thread to be had: the job is refused and destroyed, and the counts stay right.
TEST(ThreadCache, ARefusedThreadRefusesTheJob) {
    Threads threads;
    threads.refuse = true;
    ThreadCache cache(Lasting(8), threads.Spawner());
    auto held = std::make_shared<int>(1);
    bool ran = false;
    EXPECT_FALSE(cache.Run([&, held] { ran = true; }));
    EXPECT_EQ(held.use_count(), 1);
    EXPECT_FALSE(ran);
    const auto c = cache.Now();
    EXPECT_EQ(c.live, 0);
    EXPECT_EQ(c.started, 0);
    EXPECT_TRUE(cache.Stop(1s));
}

// A job that throws ends its thread (it is not handed another job); the next
// job gets a thread of its own.
TEST(ThreadCache, AThreadWhoseJobThrewIsNotReused) {
    Threads threads;
    ThreadCache cache(Lasting(8), threads.Spawner());
    ASSERT_TRUE(cache.Run([] { throw 1; }));
    ASSERT_TRUE(Eventually(cache, [](auto c) { return c.live == 0; }));
    ASSERT_TRUE(cache.Run([] {}));
    EXPECT_EQ(cache.Now().started, 2);
    EXPECT_TRUE(cache.Stop(10s));
}
