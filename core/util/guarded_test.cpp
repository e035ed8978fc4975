#include "core/util/guarded.h"
#include "core/util/timed_mutex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Several threads change shared data through each way in: every change
// counts once (the native TSan run also sees each access under the lock).
TEST(Guarded, EveryWayInHoldsTheLock) {
    struct Case {
        const char* name;
        void (*step)(zul::Guarded<std::vector<int>, zul::TimedMutex>& data, int value);
    };
    const Case cases[] = {
        {"Lock", [](auto& d, int v) { d.Lock()->push_back(v); }},
        {"With", [](auto& d, int v) { d.With([v](std::vector<int>& list) { list.push_back(v); }); }},
        {"TryLockFor",
         [](auto& d, int v) {
             auto l = d.TryLockFor(30s);
             ASSERT_TRUE(l);
             l->push_back(v);
         }},
    };
    constexpr int kThreads = 4, kSteps = 500;
    for (const Case& c : cases) {
        zul::Guarded<std::vector<int>, zul::TimedMutex> data;
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&, t] {
                for (int i = 0; i < kSteps; ++i)
                    c.step(data, t * kSteps + i);
            });
        for (std::thread& t : threads)
            t.join();
        std::vector<int> seen = data.Get();
        ASSERT_EQ(seen.size(), std::size_t{kThreads * kSteps}) << c.name;
        std::sort(seen.begin(), seen.end());
        for (int i = 0; i < kThreads * kSteps; ++i)
            ASSERT_EQ(seen[static_cast<std::size_t>(i)], i) << c.name;
    }
}

TEST(Guarded, ABoundedWaitGivesUpWhileAnotherThreadHoldsTheLock) {
    zul::Guarded<std::string, zul::TimedMutex> text("before");
    std::promise<void> held, release;
    std::thread holder([&] {
        auto l = text.Lock();
        *l = "held";
        held.set_value();
        release.get_future().wait();
        *l = "after";
    });
    held.get_future().wait();
    EXPECT_FALSE(text.TryLockFor(20ms)) << "the holder keeps the lock until told";
    release.set_value();
    {
        auto l = text.TryLockFor(30s);
        ASSERT_TRUE(l);
        EXPECT_EQ(*l, "after");
    }
    holder.join();
}

TEST(TimedMutex, ExcludesAndHandsOn) {
    zul::TimedMutex m;
    ASSERT_TRUE(m.try_lock());
    EXPECT_FALSE(m.try_lock());
    EXPECT_FALSE(m.try_lock_for(1ms));
    EXPECT_FALSE(m.try_lock_until(std::chrono::steady_clock::now()));
    // A waiter blocked in lock() gets the lock once it is released.
    std::atomic<bool> got{false};
    std::thread waiter([&] {
        m.lock();
        got = true;
        m.unlock();
    });
    m.unlock();
    waiter.join();
    EXPECT_TRUE(got);
    std::lock_guard<zul::TimedMutex> g(m); // usable with the standard guards
    EXPECT_FALSE(m.try_lock());
}

} // namespace
