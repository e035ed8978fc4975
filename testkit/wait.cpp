#include "testkit/wait.h"

#include <string>
#include <thread>

namespace zul::testkit {

::testing::AssertionResult WaitUntil(const std::function<bool()>& condition, Bound bound,
                                     std::string_view what) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + bound;
    while (Clock::now() < deadline) {
        if (condition()) return ::testing::AssertionSuccess();
        // A short slice: the conditions are cheap (a file, a name, a window).
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (condition()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << std::string(what) << " did not happen within " << bound.count() << " ms";
}

} // namespace zul::testkit
