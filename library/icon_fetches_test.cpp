#include "library/icon_fetches.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using zul::library::IconFetches;

bool WaitIdle(IconFetches& fetches) {
    for (int i = 0; i < 2000; ++i) {
        if (fetches.Idle()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

struct Log {
    std::mutex mutex;
    std::vector<std::string> fetched;
    std::map<std::string, std::string> reported;
    // The worker fetches nothing until the test opens the gate, so that what
    // the first asks answer does not hang on how soon the worker runs.
    std::condition_variable opened;
    bool open = false;

    void Open() {
        {
            const std::lock_guard lock(mutex);
            open = true;
        }
        opened.notify_all();
    }
};

TEST(IconFetches, EachIconIsFetchedOnceAndAFailedOneIsNeverAskedForAgain) {
    Log log;
    IconFetches fetches(
        [&](const std::string& name) {
            {
                std::unique_lock lock(log.mutex);
                log.opened.wait_for(lock, std::chrono::seconds(10), [&] { return log.open; });
                log.fetched.push_back(name);
            }
            IconFetches::Fetched f;
            if (name != "gone.bmp") {
                f.file = "local-" + name;
                f.keep = std::make_shared<int>(1);
            }
            return f;
        },
        [&](const std::string& name, IconFetches::Fetched f) {
            const std::lock_guard lock(log.mutex);
            log.reported[name] = f.file;
        });
    for (const char* name : {"a.bmp", "gone.bmp", "a.bmp", "b.ico", "gone.bmp"})
        EXPECT_EQ(fetches.Ask(name), IconFetches::State::kQueued) << name;
    log.Open();
    ASSERT_TRUE(WaitIdle(fetches));
    EXPECT_EQ(log.fetched, (std::vector<std::string>{"a.bmp", "gone.bmp", "b.ico"}));
    EXPECT_EQ(log.reported, (std::map<std::string, std::string>{
                                {"a.bmp", "local-a.bmp"}, {"gone.bmp", ""}, {"b.ico", "local-b.ico"}}));

    // Asked again: the failed one answers at once, the fetched ones are the owner's now.
    EXPECT_EQ(fetches.Ask("gone.bmp"), IconFetches::State::kFailed);
    EXPECT_TRUE(fetches.Failed("gone.bmp"));
    EXPECT_EQ(fetches.Ask("a.bmp"), IconFetches::State::kQueued);
    // A fetched file that was no picture is given up too.
    fetches.MarkFailed("b.ico");
    EXPECT_EQ(fetches.Ask("b.ico"), IconFetches::State::kFailed);
    ASSERT_TRUE(WaitIdle(fetches));
    EXPECT_EQ(log.fetched.size(), 3u) << "nothing was fetched twice";
    // Once the owner let go of a fetched icon, asking fetches it anew.
    fetches.Forget("a.bmp");
    EXPECT_EQ(fetches.Ask("a.bmp"), IconFetches::State::kQueued);
    ASSERT_TRUE(WaitIdle(fetches));
    EXPECT_EQ(log.fetched.size(), 4u);
}

TEST(IconFetches, GoingAwayCancelsTheFetchUnderWayAndReportsNothingMore) {
    std::mutex m;
    std::condition_variable cv;
    bool started = false, cancelled = false;
    std::vector<std::string> fetched, reported;
    {
        IconFetches fetches(
            [&](const std::string& name) {
                std::unique_lock lock(m);
                fetched.push_back(name);
                started = true;
                cv.notify_all();
                // A peer that does not answer: only the cancel ends the wait.
                EXPECT_TRUE(cv.wait_for(lock, std::chrono::seconds(20), [&] { return cancelled; }))
                    << "the fetch under way was cancelled";
                return IconFetches::Fetched{"late-" + name, nullptr};
            },
            [&](const std::string& name, IconFetches::Fetched) {
                const std::lock_guard lock(m);
                reported.push_back(name);
            },
            [&] {
                const std::lock_guard lock(m);
                cancelled = true;
                cv.notify_all();
            });
        (void)fetches.Ask("slow.bmp");
        (void)fetches.Ask("next.bmp");
        std::unique_lock lock(m);
        ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(20), [&] { return started; }));
    }
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(fetched, std::vector<std::string>{"slow.bmp"}) << "the queued icon was dropped";
    EXPECT_TRUE(reported.empty()) << "nothing reported after the owner went";
}

} // namespace
