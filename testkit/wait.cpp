#include "testkit/wait.h"

#include <algorithm>
#include <string>
#include <thread>

namespace zul::testkit {

::testing::AssertionResult WaitUntil(const std::function<bool()>& condition, Bound bound,
                                     std::string_view what) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + bound;
    // Short slices first, for what follows at once; then longer ones: many
    // tests run at the same time, and each test of a condition (a window
    // search, a file read, a whole capture analysed) costs their CPU and the
    // wineserver's. A condition that holds is seen within 25 ms.
    std::chrono::milliseconds slice{2};
    while (Clock::now() < deadline) {
        if (condition()) return ::testing::AssertionSuccess();
        std::this_thread::sleep_for(slice);
        slice = std::min(slice * 3 / 2 + std::chrono::milliseconds(1), std::chrono::milliseconds(25));
    }
    if (condition()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << std::string(what) << " did not happen within " << bound.count() << " ms";
}

} // namespace zul::testkit
