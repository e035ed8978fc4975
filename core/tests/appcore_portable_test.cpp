// Portable logic of the application core: status texts, the timer thread's pass
// arithmetic, the message box's layout and its numbered messages.
#include "core/message_layout.h"
#include "core/status_text.h"
#include "core/timer_pass.h"

#include <gtest/gtest.h>

#include <map>

using namespace zul;

namespace {

status::ValueLookup Values(std::map<std::string, std::string> v) {
    auto shared = std::make_shared<std::map<std::string, std::string>>(std::move(v));
    return [shared](const std::string& name) -> const char* {
        auto it = shared->find(name);
        return it == shared->end() ? nullptr : it->second.c_str();
    };
}

} // namespace

TEST(StatusText, TemplatesFilledFromValuesAndCodes) {
    auto all = Values({{"host", "h.example"}, {"perc", "40"}, {"length", "1000"}, {"speed", "12"},
                       {"song", "Song"}, {"PlayLength", "3:10"}});
    struct Case {
        int code;
        status::ValueLookup values;
        const char* want;
    } cases[] = {
        {1, all, "Connecting to h.example"},
        // An exact template wins over the pieces of its bits (10 = 8 | 2).
        {10, all, "[3:10] Song (h.example connected at 12 kBps) *** "},
        // No exact template: the single-bit pieces in table order, each closed by ". ".
        {6, all, "Received 40% of 1000 at 12. Receiving from h.example at 12 kBps. "},
        {3, all, "Connecting to h.example. Received 40% of 1000 at 12. "},
        {14, all, "Received 40% of 1000 at 12. Receiving from h.example at 12 kBps. Song *** [3:10]. "},
        // An unset field is replaced by nothing; the text around it stays.
        {4, Values({{"host", "x"}}), "Receiving from x at  kBps"},
        {64, all, ""},
        {0, all, ""},
        {32, Values({}), "Disconnecting"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(status::BuildStatusText(c.code, status::kStatusTemplates, c.values), c.want) << c.code;
}

TEST(StatusText, ValuesAreInsertedVerbatim) {
    // A '#' in a value is text, and names are matched case-sensitively.
    EXPECT_EQ(status::FillTemplate("a #host# b #Host#", Values({{"host", "#x#"}})), "a #x# b ");
    EXPECT_EQ(status::FillTemplate("no markers", Values({})), "no markers");
    EXPECT_EQ(status::FillTemplate("50# left", Values({})), "50# left");
}

TEST(TimerPass, SleepTuningAndTicks) {
    EXPECT_EQ(timers::TuneSleepPeriod(25, 30, 25), 24);
    EXPECT_EQ(timers::TuneSleepPeriod(25, 25, 25), 26);
    EXPECT_EQ(timers::TuneSleepPeriod(0, 40, 25), 5);
    EXPECT_EQ(timers::TuneSleepPeriod(20000, 1, 25), 20000);

    // A 100 ms timer ticks on the first pass whose sum reaches 95 ms; the excess
    // is dropped.
    std::int32_t acc = 0;
    const auto tol = timers::TickTolerance(100);
    EXPECT_EQ(tol, 5u);
    int ticks = 0, passes = 0;
    while (!timers::AccumulateTick(acc, 100, tol, 24)) ++passes;
    ++ticks;
    EXPECT_EQ(passes, 3); // 24, 48, 72 then 96 ticks
    EXPECT_EQ(acc, 0);
    EXPECT_FALSE(timers::AccumulateTick(acc, 100, tol, 94));
    EXPECT_TRUE(timers::AccumulateTick(acc, 100, tol, 1));
}

TEST(MessageLayout, FlagsChooseButtonsIconAndDefault) {
    using B = msgbox::Button;
    EXPECT_EQ(msgbox::ButtonSet(0), (std::vector<B>{B::Ok}));
    EXPECT_EQ(msgbox::ButtonSet(2), (std::vector<B>{B::Abort, B::Retry, B::Ignore}));
    EXPECT_EQ(msgbox::ButtonSet(3), (std::vector<B>{B::Yes, B::No, B::Cancel}));
    EXPECT_EQ(msgbox::ButtonSet(5), (std::vector<B>{B::Retry, B::Cancel}));
    EXPECT_EQ(msgbox::ButtonSet(7), (std::vector<B>{B::Ok}));
    EXPECT_EQ(msgbox::IconOf(0x30), msgbox::Icon::Exclamation);
    EXPECT_EQ(msgbox::IconOf(0x50), msgbox::Icon::Animated);
    EXPECT_EQ(msgbox::IconOf(0x90), msgbox::Icon::Question);
    // Yes/No with default bits 1: No; default bits 3 with two buttons: the second.
    EXPECT_EQ(msgbox::DefaultButtonIndex(4 | 0x100, 2), 1);
    EXPECT_EQ(msgbox::DefaultButtonIndex(4 | 0x300, 2), 1);
    EXPECT_EQ(msgbox::DefaultButtonIndex(3 | 0x200, 3), 2);
}

TEST(MessageLayout, SizesAroundTheText) {
    msgbox::TextMetrics shortText{100, 13, [](int) { return 13; }};
    auto l = msgbox::ComputeLayout(0x40 | 1, shortText, 18, false);
    EXPECT_TRUE(l.iconShown);
    EXPECT_EQ(l.label.left, 52);
    EXPECT_FALSE(l.wrap);
    // Label 52 + 100 + 20 = 172; the Ok/Cancel row (160) + 40 = 200 widens it.
    EXPECT_EQ(l.formWidth, 200);
    ASSERT_EQ(l.buttons.size(), 2u);
    EXPECT_EQ(l.buttons[0].left, 19);
    EXPECT_EQ(l.buttons[1].left, 104);
    EXPECT_EQ(l.buttons[0].top, 11 + 13 + 25);
    EXPECT_EQ(l.formHeight, 49 + 25 + 18 + 15);

    // Too wide for 450 - left: wraps at 500 - left and grows in height.
    msgbox::TextMetrics longText{900, 13, [](int w) { return w == 480 ? 39 : -1; }};
    auto w = msgbox::ComputeLayout(0, longText, 18, true);
    EXPECT_FALSE(w.iconShown);
    EXPECT_EQ(w.label.left, 20);
    EXPECT_TRUE(w.wrap);
    EXPECT_EQ(w.label.width, 480);
    EXPECT_EQ(w.label.height, 39);
    EXPECT_EQ(w.formWidth, 520);
    EXPECT_EQ(w.checkBox.top, 11 + 39 + 25 + 25 + 7);
    EXPECT_EQ(w.formHeight, 18 + w.checkBox.top + 17 + 9);
}

TEST(MessageLayout, NumberedMessagesFromIni) {
    std::map<std::pair<std::string, std::string>, std::string> ini = {
        {{"7", "Caption"}, "Title"}, {{"7", "Line0"}, "one"},  {{"7", "Line1"}, "two"},
        {{"7", "Line3"}, "gap"},      {{"8", "Line0"}, "x"},    {{"8", "Line1"}, "No Line"},
        {{"8", "Line2"}, "hidden"},   {{"8", "ShowChB"}, "1"},  {{"8", "ShowNextTime"}, "0"},
        {{"9", "ShowChB"}, "abc"},    {{"9", "ShowNextTime"}, "0"},
    };
    auto read = [&](const std::string& s, const std::string& k, const std::string& def) {
        auto it = ini.find({s, k});
        return it == ini.end() ? def : it->second;
    };
    auto m7 = msgbox::ReadNumberedMessage(7, read);
    EXPECT_EQ(m7.caption, "Title");
    EXPECT_EQ(m7.text, "one\r\ntwo"); // the first missing line ends the text
    EXPECT_FALSE(m7.suppressed);
    auto m8 = msgbox::ReadNumberedMessage(8, read);
    EXPECT_EQ(m8.text, "x"); // "No Line" ends it like a missing line
    EXPECT_TRUE(m8.hasCheckBox);
    EXPECT_TRUE(m8.suppressed);
    // A ShowChB that is not a number counts as 0: never suppressed.
    auto m9 = msgbox::ReadNumberedMessage(9, read);
    EXPECT_FALSE(m9.hasCheckBox);
    EXPECT_FALSE(m9.suppressed);
    auto none = msgbox::ReadNumberedMessage(0, read);
    EXPECT_EQ(none.caption, "");
    EXPECT_EQ(none.text, "");
}
