// Portable logic of the application core: status texts, the timer thread's pass
// arithmetic, the message box's layout and its numbered messages.
#include "core/message_layout.h"
#include "core/status_text.h"
#include "core/timer_pass.h"

#include <gtest/gtest.h>

#include <algorithm>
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
    auto all = Values({{"host", "h.example"},
                       {"perc", "40"},
                       {"length", "1000"},
                       {"speed", "12"},
                       {"song", "Song"},
                       {"PlayLength", "3:10"}});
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
    while (!timers::AccumulateTick(acc, 100, tol, 24))
        ++passes;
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
        {{"7", "Caption"}, "Title"}, {{"7", "Line0"}, "one"},      {{"7", "Line1"}, "two"},
        {{"7", "Line3"}, "gap"},     {{"8", "Line0"}, "x"},        {{"8", "Line1"}, "No Line"},
        {{"8", "Line2"}, "hidden"},  {{"8", "ShowChB"}, "1"},      {{"8", "ShowNextTime"}, "0"},
        {{"9", "ShowChB"}, "abc"},   {{"9", "ShowNextTime"}, "0"},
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

// ------------------------------------------------------------ named-value bag
#include "core/param_exchange.h"

#include <cstdlib>

namespace {
std::string Take(char* s) {
    if (!s) return "<null>";
    std::string r = s;
    std::free(s);
    return r;
}
} // namespace

TEST(ParamExchange, NamesAreUniqueAndExact) {
    TParamExchange bag;
    bag.SetString("host", "a");
    bag.SetString("speed", "1");
    bag.SetString("host", "b"); // replaces in place
    bag.SetString("Host", "c"); // another name
    ASSERT_EQ(bag.GetCount(), 3);
    EXPECT_EQ(bag.Find("host"), 0);
    EXPECT_EQ(Take(bag.GetString("host")), "b");
    EXPECT_EQ(Take(bag.GetString("Host")), "c");
    EXPECT_EQ(Take(bag.GetNameAt(2)), "Host");
    EXPECT_EQ(Take(bag.GetStringAt(1)), "1");
    EXPECT_EQ(Take(bag.GetString("none")), "<null>");
    EXPECT_EQ(Take(bag.GetStringAt(3)), "<null>");
    EXPECT_EQ(bag.Find("none"), -1);
    EXPECT_THROW((void)bag.GetNameAt(3), int);
    bag.Clear();
    EXPECT_EQ(bag.GetCount(), 0);
}

TEST(ParamExchange, CopiesAreIndependent) {
    TParamExchange bag;
    bag.SetString("e", "");
    TIByteArray v;
    ASSERT_TRUE(bag.GetValue("e", v));
    EXPECT_EQ(v.GetSize(), 1); // the empty text is one zero byte
    EXPECT_EQ(Take(bag.GetString("e")), "");

    bag.SetString("t", "text");
    char* first = bag.GetString("t");
    first[0] = 'X';
    std::free(first);
    EXPECT_EQ(Take(bag.GetString("t")), "text");

    TIByteArray out("old");
    EXPECT_FALSE(bag.GetValue("absent", out));
    EXPECT_STREQ(out.GetData(), "old");
    EXPECT_FALSE(bag.GetValueAt(-1, out));
    ASSERT_TRUE(bag.GetValueAt(1, out));
    EXPECT_STREQ(out.GetData(), "text");
}

// ------------------------------------------------------------ site settings
#include "core/site_settings.h"

TEST(SiteSettings, DefaultsAndLimits) {
    std::map<std::string, std::string> ini = {{"SnapSize", "250"},
                                              {"HomePageName", "Interface,PlayList"},
                                              {"MultiplePagesMode", "2"},
                                              {"DockingPagesMode", "x"},
                                              {"ShortCutPlay", "Ctrl+Alt+P"},
                                              {"ExecBrowserShortCut", "Shift+F5"}};
    auto read = [&](const std::string& k) {
        auto it = ini.find(k);
        return it == ini.end() ? std::string("??") : it->second;
    };
    auto s = zul::ReadSiteAppSettings(read);
    EXPECT_EQ(s.snapSize, 100);
    EXPECT_EQ(s.openMode, 1);
    EXPECT_EQ(s.homePageName, "Interface,PlayList");
    EXPECT_EQ(s.defBackDesktop, "None");
    EXPECT_TRUE(s.multiplePagesMode);
    EXPECT_TRUE(s.dockingPagesMode); // not a number: its default
    EXPECT_EQ(s.globalHotKeys[0], "Ctrl+Alt+P");
    EXPECT_EQ(s.localHotKeys[0], "None");
    EXPECT_EQ(s.execPlayerShortCut, zul::kScCtrl | '1');
    EXPECT_EQ(s.execBrowserShortCut, zul::kScShift | 0x74);

    ini = {{"SnapSize", "abc"}, {"OpenMode", "0"}};
    auto t = zul::ReadSiteAppSettings(read);
    EXPECT_EQ(t.snapSize, 10);
    EXPECT_EQ(t.openMode, 0);
}

TEST(SiteSettings, ShortCutTexts) {
    struct {
        const char* text;
        std::uint16_t sc;
        std::uint32_t bits;
    } cases[] = {
        {"Ctrl+Alt+P", zul::kScCtrl | zul::kScAlt | 'P', 3},
        {"Shift+Ctrl+Right", zul::kScShift | zul::kScCtrl | 0x27, 6},
        {"F12", 0x7B, 0},
        {"Alt+Num +", zul::kScAlt | 0x6B, 1},
        {"ctrl+q", zul::kScCtrl | 'Q', 2},
        {"Ctrl+", 0, 0},
        {"Hyper+X", 0, 0},
        {"None", 0, 0},
        {"", 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(zul::TextToShortCut(c.text), c.sc) << c.text;
        EXPECT_EQ(zul::ModifierBits(zul::TextToShortCut(c.text)), c.bits) << c.text;
    }
}

// ------------------------------------------------------------ ini files written at once
#include "core/ini_file.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace {
std::string Slurp(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}
} // namespace

TEST(IniFile, WritesKeepWhatOthersStoredMeanwhile) {
    const std::string path = ::testing::TempDir() + "appcore_ini_file_test.ini";
    std::remove(path.c_str());
    TIniFile a(path); // a missing file reads as empty
    EXPECT_EQ(a.ReadString("7", "ShowNextTime", "1"), "1");
    ASSERT_TRUE(a.WriteString("7", "ShowNextTime", "0"));
    // Another writer changes the file after `a` was read: `a`'s next write keeps it.
    {
        std::ofstream f(path, std::ios::binary | std::ios::app);
        f << "[8]\r\nCaption=Other\r\n";
    }
    ASSERT_TRUE(a.WriteInteger("7", "ShowChB", 1));
    const std::string text = Slurp(path);
    EXPECT_NE(text.find("ShowNextTime=0"), std::string::npos) << text;
    EXPECT_NE(text.find("Caption=Other"), std::string::npos) << text;
    EXPECT_NE(text.find("ShowChB=1"), std::string::npos) << text;
    TIniFile b(path);
    EXPECT_EQ(b.ReadString("8", "Caption", ""), "Other");
    EXPECT_EQ(b.ReadInteger("7", "ShowChB", 0), 1);
    // A file that cannot be written reports it; the value stays in the image.
    TIniFile c(::testing::TempDir() + "no-such-dir/x.ini");
    EXPECT_FALSE(c.WriteString("S", "K", "V"));
    EXPECT_EQ(c.ReadString("S", "K", ""), "V");
    std::remove(path.c_str());
}

// ------------------------------------------------------------ busy indicator pixels
#include "core/busy_pixels.h"

#include <vector>

TEST(BusyPixels, GlowColumnsAndBlend) {
    using busy::GlowChannel;
    // Direction 0: from the position to column 49, dark at the position.
    EXPECT_EQ(GlowChannel(9, 10, 0, 200, 100), -1);
    EXPECT_EQ(GlowChannel(10, 10, 0, 200, 100), 100);
    EXPECT_EQ(GlowChannel(30, 10, 0, 200, 100), 150);
    EXPECT_EQ(GlowChannel(49, 10, 0, 200, 100), 197); // 39 * 100 / 40 + 100 = 197.5
    EXPECT_EQ(GlowChannel(50, 10, 0, 200, 100), -1);
    // Direction 1: from the position down to column 1, light at the position.
    EXPECT_EQ(GlowChannel(20, 20, 1, 200, 100), 200);
    EXPECT_EQ(GlowChannel(1, 20, 1, 200, 100), 105); // 200 - 19 * 100 / 20
    EXPECT_EQ(GlowChannel(0, 20, 1, 200, 100), -1);
    EXPECT_EQ(GlowChannel(21, 20, 1, 200, 100), -1);
    // A light colour darker than the dark one: the fraction is truncated whole.
    EXPECT_EQ(GlowChannel(11, 10, 0, 0, 100), 97); // 100 - 2.5 -> 97
    EXPECT_EQ(GlowChannel(12, 12, 1, 10, 0), 10);

    // Blended half and half with the background pixel under it, every row.
    const int w = 60, h = 3, stride = w * 3;
    std::vector<std::uint8_t> bg(stride * h), out(stride * h, 7);
    for (int i = 0; i < stride * h; ++i)
        bg[i] = static_cast<std::uint8_t>(i % 3 == 2 ? 40 : 20); // b,g 20; r 40
    busy::DrawGlow({out.data(), w, h, stride}, {bg.data(), w, h, stride}, 0, 0, 10, 0, {200, 120, 80},
                   {100, 60, 40});
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* px = &out[y * stride + 3 * 30];
        EXPECT_EQ(px[2], (40 + 150) / 2);       // red
        EXPECT_EQ(px[1], (20 + 90) / 2);        // green: (20 * 60 / 40) + 60 = 90
        EXPECT_EQ(px[0], (20 + 60) / 2);        // blue: (20 * 40 / 40) + 40 = 60
        EXPECT_EQ(out[y * stride + 3 * 5], 7);  // before the position: untouched
        EXPECT_EQ(out[y * stride + 3 * 55], 7); // beyond the glow zone: untouched
    }
}

TEST(BusyPixels, SeparatorBand) {
    const int w = 150, h = 2, stride = w * 3;
    std::vector<std::uint8_t> bg(stride * h, 60), out(stride * h, 1);
    busy::DrawSeparator({out.data(), w, h, stride}, w, {bg.data(), w, h, stride}, 0, 0);
    const int b0 = (3 * w - 150) / 2 + 150; // 300: the first byte of pixel 100
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* row = &out[y * stride];
        EXPECT_EQ(row[b0 - 1], 1);
        for (int i = b0; i <= b0 + 9; ++i)
            EXPECT_EQ(row[i], 50) << i;
        for (int i = b0 + 10; i <= b0 + 16; ++i)
            EXPECT_EQ(row[i], 60) << i;
        EXPECT_EQ(row[b0 + 17], 1);
    }
    // A background that does not reach the band leaves the row alone.
    std::vector<std::uint8_t> small(3 * 90 * h, 60), out2(stride * h, 1);
    busy::DrawSeparator({out2.data(), w, h, stride}, w, {small.data(), 90, h, 3 * 90}, 0, 0);
    EXPECT_EQ(out2[b0], 1);
}

TEST(BusyPixels, GlowAndTextsMove) {
    busy::Glow g; // position 2, step 1, direction 1
    int turns = 0, steps = 0;
    while (g.direction == 1 && steps < 100) {
        turns += busy::MoveGlow(g);
        ++steps;
    }
    EXPECT_EQ(steps, 48); // 2 -> 50: over 49, turns back with step -2
    EXPECT_EQ(turns, 1);
    EXPECT_EQ(g.step, -2);
    while (g.direction == 0)
        busy::MoveGlow(g);
    EXPECT_EQ(g.position, -1); // ... 2, 0 read as 1, then -1: below 1, it turns
    EXPECT_EQ(g.step, 2);

    // Text 1: a text that fits stands at 1; a wider one moves 7 left and comes back from the right.
    EXPECT_EQ(busy::ScrollText1(-20, 80, 100), 1);
    EXPECT_EQ(busy::ScrollText1(1, 150, 100), -6);
    EXPECT_EQ(busy::ScrollText1(-145, 150, 100), 100);

    // Text 2 narrower than 0.66 of its bitmap bounces between text 3 and the right edge.
    int offset = 0, step = 7;
    std::vector<int> seen;
    for (int i = 0; i < 12; ++i) {
        busy::StepText2(offset, step, 40, 100, 10);
        seen.push_back(offset);
        EXPECT_GE(offset, 0);
        EXPECT_LE(10 + offset + 40, 100);
    }
    EXPECT_EQ(seen[0], 7);
    EXPECT_EQ(seen[6], 49);
    EXPECT_EQ(seen[7], 42); // 10 + 49 + 40 + 7 reaches 100: turned left
    EXPECT_EQ(*std::min_element(seen.begin(), seen.end()), 7);
    // A wide text 2 scrolls and re-enters at the bitmap width less text 3's.
    offset = -75;
    step = 7;
    busy::StepText2(offset, step, 70, 100, 10);
    EXPECT_EQ(offset, 90);
}

TEST(BusyPixels, SmallBarSweepsAndShades) {
    // 50 pixels wide from position 1: right by 2 until past 49, where it turns
    // (erase), left by 2 until below 1, where it turns again.
    busy::Bar b;
    std::vector<int> turnsAt;
    std::vector<int> positions;
    for (int i = 0; i < 60; ++i) {
        if (busy::StepBar(b, 50)) turnsAt.push_back(b.position);
        positions.push_back(b.position);
    }
    ASSERT_EQ(turnsAt.size(), 2u);
    EXPECT_EQ(turnsAt[0], 51);    // 1, 3, ... 49, 51: over 49
    EXPECT_EQ(positions[25], 49); // then back by 2
    EXPECT_EQ(turnsAt[1], -1);    // ... 3, 1, -1: below 1
    EXPECT_EQ(positions[51], 1);  // -1 + 2: right again
    EXPECT_EQ(*std::max_element(positions.begin(), positions.end()), 51);

    struct Case {
        int x, position, direction, want;
    };
    // Width 50, light 200, dark 100.
    const Case cases[] = {
        {9, 10, 0, -1},   // left of the position: no line
        {10, 10, 0, 100}, // the dark end at the position
        {30, 10, 0, 150}, // 20 * 100 / 40 + 100
        {49, 10, 0, 197}, // 39 * 100 / 40 + 100 = 197.5, truncated
        {50, 10, 0, -1},  // past the bar
        {0, 20, 1, 200},  // the light end at column 0
        {19, 20, 1, 105}, // 200 - 19 * 100 / 20
        {20, 20, 1, -1},  // the position itself is not drawn
        {0, -1, 1, -1},   // a position below 1 draws nothing
    };
    for (const Case& c : cases) {
        busy::Bar at{c.position, c.direction};
        EXPECT_EQ(busy::BarChannel(c.x, at, 50, 200, 100), c.want) << c.x << " at " << c.position;
    }
    // Light darker than dark: still between the two.
    busy::Bar at{10, 0};
    EXPECT_EQ(busy::BarChannel(11, at, 50, 0, 100), 97); // 100 - 2.5, truncated
}

// The numbered messages the program ships: every one the program's parts ask
// for by number reads as a caption and a text from the shipped file.
TEST(MessageLayout, ShippedNumberedMessagesHaveTexts) {
    const char* source = std::getenv("ZUL_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    TIniFile ini(std::string(source) + "/core/defaults/Data/ZulMessages.ini");
    auto read = [&ini](const std::string& s, const std::string& k, const std::string& d) {
        return ini.ReadString(s, k, d);
    };
    for (int n : {1,  3,    4,    5,    6,    7,    8,    9,    11,   12,   13,   14,   15,   16,
                  17, 19,   20,   21,   22,   25,   26,   27,   28,   29,   30,   31,   32,   33,
                  35, 1001, 1002, 1003, 1004, 1006, 1007, 1008, 1009, 1010, 1011, 1012, 1013, 2000}) {
        auto m = msgbox::ReadNumberedMessage(n, read);
        EXPECT_FALSE(m.caption.empty()) << n;
        EXPECT_FALSE(m.text.empty()) << n;
        EXPECT_FALSE(m.suppressed) << n;
    }
}
