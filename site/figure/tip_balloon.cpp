#include "site/figure/tip_balloon.h"

#include <cctype>
#include <cstdlib>

namespace zul::figure {

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

std::string DecodeHexText(const std::string& hex) {
    std::string out;
    const std::size_t bytes = (hex.size() + 1) / 2;
    for (std::size_t i = 0; i < bytes; ++i) {
        // As "%X" reads a pair: the leading hex digits.
        int value = 0;
        for (std::size_t j = 2 * i; j < std::min(hex.size(), 2 * i + 2); ++j) {
            const int d = HexDigit(hex[j]);
            if (d < 0) break;
            value = value * 16 + d;
        }
        if (value == 0) break;
        out.push_back(static_cast<char>(value));
    }
    return out;
}

TipStep NextTip(const TipSection& s) {
    TipStep step;
    step.shown = s.messageNum;
    int next = s.messageNum + 1;
    if (next >= s.messageCount) {
        next = 0;
        if (s.loopCount + 1 <= kMaxLoopCount) step.loopCountWritten = s.loopCount + 1;
    }
    step.messageNumWritten = next;
    return step;
}

TipStep ForwardTip(const TipSection& s) {
    TipStep step;
    step.shown = s.messageNum;
    step.messageNumWritten = s.messageNum + 1 >= s.messageCount ? 0 : s.messageNum + 1;
    return step;
}

TipStep BackTip(const TipSection& s, int shown) {
    TipStep step;
    step.shown = shown - 1 < 0 ? s.messageCount - 1 : shown - 1;
    step.messageNumWritten = step.shown + 1 >= s.messageCount ? 0 : step.shown + 1;
    return step;
}

BalloonPlace PlaceBalloon(int x, int y, int screenWidth) {
    BalloonPlace p;
    int k = 0;
    if (y - kBalloonHeight < 0) {
        p.below = true;
        p.top = y + 5;
        k = 15;
    } else {
        p.top = y - kBalloonHeight;
    }
    if (x + kBalloonWidth - 30 > screenWidth) {
        p.toTheLeft = true;
        p.left = x - kBalloonWidth + 30 - k;
    } else {
        p.left = x + k - 30;
    }
    return p;
}

int DragStep(int offset) {
    return std::abs(offset) >= 5 ? offset : 0;
}

} // namespace zul::figure
