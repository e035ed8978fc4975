#include "site/figure/tip_balloon.h"

#include <gtest/gtest.h>

namespace zul::figure {
namespace {

TEST(TipBalloon, HexTextsDecode) {
    const struct {
        const char* hex;
        std::string text;
    } cases[] = {
        {"616263", "abc"},
        {"", ""},
        {"4869", "Hi"},
        {"6", "\x06"},
        {"610062", "a"},
        {"6G41", "\x06"
                 "A"},
        {"zz41", ""},
        {"4a4B", "JK"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecodeHexText(c.hex), c.text) << c.hex;
}

TEST(TipBalloon, TipsWrapAndCountTheirLoops) {
    const struct {
        TipSection s;
        int shown, written;
        std::optional<int> loops;
    } cases[] = {
        {{0, 0, 3}, 0, 1, std::nullopt},
        {{0, 2, 3}, 2, 0, 1}, // the last tip: back to the first, one more loop
        {{4, 2, 3}, 2, 0, 5},
        {{5, 2, 3}, 2, 0, std::nullopt}, // loops stop counting at 5
        {{0, 0, 0}, 0, 0, 1},            // no tips at all
    };
    for (const auto& c : cases) {
        const TipStep step = NextTip(c.s);
        EXPECT_EQ(step.shown, c.shown);
        EXPECT_EQ(step.messageNumWritten, c.written);
        EXPECT_EQ(step.loopCountWritten, c.loops);
    }
}

TEST(TipBalloon, PagingForwardAndBack) {
    const TipSection three{0, 2, 3};
    EXPECT_EQ(ForwardTip(three).shown, 2);
    EXPECT_EQ(ForwardTip(three).messageNumWritten, 0);
    EXPECT_EQ(ForwardTip({0, 1, 3}).messageNumWritten, 2);
    // "<<" on tip 0 of three shows tip 2 and writes 0.
    EXPECT_EQ(BackTip(three, 0).shown, 2);
    EXPECT_EQ(BackTip(three, 0).messageNumWritten, 0);
    EXPECT_EQ(BackTip(three, 2).shown, 1);
    EXPECT_EQ(BackTip(three, 2).messageNumWritten, 2);
    EXPECT_FALSE(ForwardTip(three).loopCountWritten);
}

TEST(TipBalloon, TheBalloonKeepsOnTheScreen) {
    const struct {
        int x, y;
        BalloonPlace place;
    } cases[] = {
        {300, 400, {270, 225, false, false}}, // above the point, opening right
        {300, 100, {285, 105, true, false}},  // near the top: below, shifted by 15
        {700, 400, {526, 225, false, true}},  // near the right edge: to the left
        {700, 100, {511, 105, true, true}},   {300, 175, {270, 0, false, false}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlaceBalloon(c.x, c.y, 800), c.place) << c.x << "," << c.y;
    EXPECT_EQ(DragStep(4), 0);
    EXPECT_EQ(DragStep(-4), 0);
    EXPECT_EQ(DragStep(5), 5);
    EXPECT_EQ(DragStep(-12), -12);
}

} // namespace
} // namespace zul::figure
