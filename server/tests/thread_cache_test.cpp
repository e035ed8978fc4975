#include "server/thread_cache.h"

#include <gtest/gtest.h>

#include <algorithm>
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
            {
                std::lock_guard<std::mutex> lock(mu_);
                most_at_once_ = std::max(most_at_once_, ++making_);
            }
            if (before_make) before_make();
            // Making a thread takes a while where the system prepares its stack.
            std::this_thread::sleep_for(make_time);
            std::lock_guard<std::mutex> lock(mu_);
            --making_;
            if (made_ >= allowed) return false;
            ++made_;
            callers_.insert(std::this_thread::get_id());
            all_.emplace_back(std::move(body));
            return true;
        };
    }
    // The threads that asked for threads.
    std::set<std::thread::id> Callers() {
        std::lock_guard<std::mutex> lock(mu_);
        return callers_;
    }
    int MostAtOnce() {
        std::lock_guard<std::mutex> lock(mu_);
        return most_at_once_;
    }
    std::atomic<bool> refuse{false};
    std::function<void()> before_make; // runs in every spawn, on the asking thread
    int allowed = 1 << 20;             // threads made before the system refuses
    std::chrono::milliseconds make_time{0};

  private:
    std::mutex mu_;
    std::vector<std::thread> all_;
    std::set<std::thread::id> callers_;
    int made_ = 0;
    int making_ = 0;
    int most_at_once_ = 0;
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
    ASSERT_TRUE(Eventually(cache, [](auto c) { return c.live == 5; }));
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
    std::atomic<int> inside{0};
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(cache.Run([&] {
            ++inside;
            together.Pass();
        }));
    ASSERT_TRUE(Eventually(cache, [&](auto) { return inside == 3; }));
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
    std::atomic<int> inside{0};
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(cache.Run([&] {
            ++inside;
            together.Pass();
        }));
    ASSERT_TRUE(Eventually(cache, [&](auto) { return inside == 3; }));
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

// Holds the first thread the cache asks for until opened, so that jobs given
// meanwhile find a thread on its way.
struct FirstThreadHeld {
    explicit FirstThreadHeld(Threads& threads) {
        threads.before_make = [this] {
            if (!first.exchange(false)) return;
            gate.Pass();
        };
    }
    std::atomic<bool> first{true};
    Gate gate;
};

// A burst of jobs, each holding its thread, given while the first thread is
// on its way: the new threads make the threads of the others, never more than
// max_starting at once, and the caller makes no more; every job gets a thread
// of its own and runs.
TEST(ThreadCache, ABurstHasItsThreadsMadeByTheNewThreads) {
    Threads threads;
    threads.make_time = 2ms;
    FirstThreadHeld held(threads);
    ThreadCache cache({64, std::chrono::hours(1), 3}, threads.Spawner());
    Gate gate;
    std::atomic<int> running{0};
    auto job = [&] {
        ++running;
        gate.Pass();
    };
    std::thread first([&] { EXPECT_TRUE(cache.Run(job)); });
    ASSERT_TRUE(Eventually(cache, [](auto c) { return c.live == 1; }));
    constexpr int kJobs = 24;
    for (int i = 1; i < kJobs; ++i)
        ASSERT_TRUE(cache.Run(job));
    held.gate.Open();
    first.join();
    ASSERT_TRUE(Eventually(cache, [&](auto c) { return running == kJobs && c.live == kJobs; }));
    EXPECT_EQ(cache.Now().started, kJobs);
    const auto callers = threads.Callers();
    EXPECT_FALSE(callers.count(std::this_thread::get_id()));
    EXPECT_GE(callers.size(), 3u); // the first caller and new threads
    EXPECT_LE(threads.MostAtOnce(), 3);
    gate.Open();
    EXPECT_TRUE(cache.Stop(10s));
}

// With spare threads asked for, a new thread makes sure that many wait for
// the next jobs: a lone job leaves its thread and the spares behind.
TEST(ThreadCache, NewThreadsLeaveSpareThreadsWaiting) {
    Threads threads;
    ThreadCache cache({64, std::chrono::hours(1), 4, 2}, threads.Spawner());
    Gate gate;
    ASSERT_TRUE(cache.Run([&] { gate.Pass(); }));
    ASSERT_TRUE(Eventually(cache, [](auto c) { return c.live == 3 && c.idle == 2; }));
    // The next two jobs find threads waiting: nothing new is made for them.
    std::atomic<int> ran{0};
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(cache.Run([&] { ++ran; }));
    ASSERT_TRUE(Eventually(cache, [&](auto c) { return ran == 2 && c.idle == 2; }));
    EXPECT_EQ(cache.Now().started, 3);
    gate.Open();
    EXPECT_TRUE(cache.Stop(10s));
}

// The system refuses a thread in the middle of a burst: the jobs left without
// a thread are destroyed without running (their owners learn it so), the
// others run, and the counts come back right; the cache serves on afterwards.
TEST(ThreadCache, JobsLeftWithoutAThreadAreDestroyedUnrun) {
    Threads threads;
    threads.make_time = 2ms;
    threads.allowed = 5;
    ThreadCache cache({64, std::chrono::hours(1), 2}, threads.Spawner());
    Gate gate;
    std::atomic<int> ran{0};
    auto held = std::make_shared<int>(0);
    for (int i = 0; i < 12; ++i)
        (void)cache.Run([&, held] {
            ++ran;
            gate.Pass();
        });
    // Five threads, five jobs held by them; the rest gone without running.
    ASSERT_TRUE(Eventually(cache, [&](auto c) { return c.live == 5 && ran == 5 && held.use_count() == 6; }))
        << "live " << cache.Now().live << ", ran " << ran << ", jobs held " << held.use_count() - 1;
    gate.Open();
    ASSERT_TRUE(Eventually(cache, [&](auto c) { return c.idle == 5 && held.use_count() == 1; }));
    EXPECT_EQ(ran, 5);
    ASSERT_TRUE(cache.Run([&] { ++ran; }));
    ASSERT_TRUE(Eventually(cache, [&](auto) { return ran == 6; }));
    EXPECT_TRUE(cache.Stop(10s));
}

// Jobs still waiting for a thread when the cache stops are destroyed without
// running; the one a thread on its way was to take still runs.
TEST(ThreadCache, StopDestroysJobsStillWaitingForAThread) {
    Threads threads;
    FirstThreadHeld first_held(threads);
    ThreadCache cache(Lasting(64), threads.Spawner());
    Gate gate;
    std::atomic<int> ran{0};
    auto held = std::make_shared<int>(0);
    auto job = [&, held] {
        ++ran;
        gate.Pass();
    };
    std::thread first([&] { EXPECT_TRUE(cache.Run(job)); });
    ASSERT_TRUE(Eventually(cache, [](auto c) { return c.live == 1; }));
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(cache.Run(job));
    EXPECT_FALSE(cache.Stop(0ms));
    EXPECT_EQ(held.use_count(), 3); // job, and the one waiting for the thread on its way
    first_held.gate.Open();
    first.join();
    ASSERT_TRUE(Eventually(cache, [&](auto) { return ran == 1; }));
    gate.Open();
    EXPECT_TRUE(cache.Stop(10s));
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(held.use_count(), 2); // job itself
}
