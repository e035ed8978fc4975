#include "core/random_index.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <thread>
#include <vector>

namespace {

TEST(RandomIndex, FollowsTheRecurrenceAndReseedsAfterWrap) {
    int clockCalls = 0;
    int millis = 250; // low 8 bits: 250
    zul::RandomIndexGenerator g([&] {
        ++clockCalls;
        return millis;
    });

    // First call seeds from the clock: counter 250 -> 251.
    long double expected = 0.54321L;
    auto step = [&](int counter) {
        expected = (counter + expected) * 13.0L * (1.0L / 7.0L);
        expected -= std::trunc(expected);
    };
    step(251);
    const int first = g.Next(1000);
    EXPECT_EQ(clockCalls, 1);
    EXPECT_EQ(g.Counter(), 251);
    EXPECT_EQ(g.State(), expected);
    EXPECT_EQ(first, static_cast<int>(std::trunc(1000 * expected)));

    // 252..255, then the counter wraps to 0 without a clock read.
    for (int c = 252; c <= 256; ++c) {
        step(c & 0xFF);
        g.Next(10);
    }
    EXPECT_EQ(clockCalls, 1);
    EXPECT_EQ(g.Counter(), 0);
    EXPECT_EQ(g.State(), expected);

    // The call after the wrap reseeds: millis 1000+7 has low byte 0xEF.
    millis = 0x3EF;
    g.Next(10);
    EXPECT_EQ(clockCalls, 2);
    EXPECT_EQ(g.Counter(), 0xF0);
}

TEST(RandomIndex, StaysInRange) {
    for (int i = 0; i < 300; ++i)
        EXPECT_EQ(GetRandomIndex(1), 0);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int v = GetRandomIndex(7);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 7);
        seen.insert(v);
    }
    // A shuffle that never reaches some positions is broken.
    EXPECT_EQ(seen.size(), 7u);
}

// The player thread shuffles while the main thread's effects draw: every
// draw stays in range and the generator's state is never torn.
TEST(RandomIndex, ManyThreadsDrawAtOnce) {
    std::vector<std::thread> threads;
    std::vector<int> outOfRange(4, 0);
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t, &outOfRange] {
            for (int i = 0; i < 2000; ++i) {
                const int n = 1 + (i + t) % 50;
                const int v = GetRandomIndex(n);
                if (v < 0 || v >= n) ++outOfRange[static_cast<std::size_t>(t)];
            }
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(outOfRange, std::vector<int>(4, 0));
}

} // namespace
