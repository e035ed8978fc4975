#include "library/status_time.h"

#include <gtest/gtest.h>

namespace {

using zul::library::RemainingTimeText;
using zul::library::StatusPlayTime;

TEST(StatusTime, RemainingTimeTexts) {
    struct Case {
        StatusPlayTime length, position;
        const char* text;
    };
    const Case cases[] = {
        {{0, 3, 20}, {0, 0, 0}, " - 03:20"},
        {{0, 3, 20}, {0, 1, 5}, " - 02:15"},
        {{0, 3, 20}, {0, 1, 45}, " - 01:35"}, // seconds borrow a minute
        {{0, 3, 20}, {0, 3, 20}, " - 00:00"},
        {{1, 2, 3}, {0, 0, 4}, " - 61:59"},  // hours fold into the minutes
        {{0, 12, 0}, {0, 1, 0}, " - 11:00"}, // two digits stay as they are
        {{0, 1, 0}, {0, 2, 30}, " - -2:30"}, // past the end: shown as computed
        {{0, 0, 5}, {0, 0, 9}, " - -1:56"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RemainingTimeText(c.length, c.position), c.text)
            << int(c.length[1]) << ":" << int(c.length[2]) << " at " << int(c.position[1]) << ":"
            << int(c.position[2]);
}

} // namespace
