#include "library/status_time.h"

namespace zul::library {

namespace {

std::string TwoDigits(int n) {
    std::string s = std::to_string(n);
    return s.size() == 1 ? "0" + s : s;
}

} // namespace

std::string RemainingTimeText(const StatusPlayTime& length, const StatusPlayTime& position) {
    const int borrow = length[2] < position[2] ? 1 : 0;
    const int minutes = (length[0] * 60 + length[1]) - (position[0] * 60 + position[1]) - borrow;
    const int seconds = length[2] - position[2] + 60 * borrow;
    return " - " + TwoDigits(minutes) + ":" + TwoDigits(seconds);
}

} // namespace zul::library
