// Bounded waits. Every wait of a test names what it waits for and how long that
// may take; a time-out is a failure that says both. The bounds are generous on
// purpose: they say when something is broken, not how fast it should be (speed
// goals live in bench/).
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string_view>

namespace zul::testkit {

using Bound = std::chrono::milliseconds;

// A program under Wine reaches a state it announces (a window, a mutex, a log
// line): the first start in a busy prefix, with other tests' programs starting
// meanwhile, can take well over 10 s.
inline constexpr Bound kStepBound{30000};
// A program asked to end has ended.
inline constexpr Bound kExitBound{20000};

// Tests the condition until it holds or the bound has passed, at first every
// few milliseconds, then every 25; the condition is tested once more at the end. Fails with
// "<what> did not happen within <bound>".
[[nodiscard]] ::testing::AssertionResult WaitUntil(const std::function<bool()>& condition,
                                                   Bound bound = kStepBound,
                                                   std::string_view what = "the awaited condition");

} // namespace zul::testkit
