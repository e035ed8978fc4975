#include "hook/shared_block.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

using namespace hook;

constexpr std::uint32_t kSizable = 0x00CF0000; // overlapped window: caption, system menu, frame, boxes
constexpr std::uint32_t kDialog = 0x00C20000;  // caption and minimise box only
constexpr std::uint32_t kWindowEdge = 0x100, kToolWindow = 0x80;

std::unique_ptr<SharedBlock> Block() {
    auto b = std::make_unique<SharedBlock>();
    std::memset(b.get(), 0xAB, sizeof *b); // what an earlier run may have left
    InitNewBlock(*b, true, true, 0xC001, 0xC002);
    for (auto& button : b->buttons)
        button.collapse = 0; // a new block's zeroed bytes
    WriteDefaultButtons(*b, "ZUL Player Window Class");
    WriteMetrics(*b, {18, 18, 4, 4, 3, 3});
    return b;
}

TEST(HookBlock, ANewBlockHasNoHooksEmptyListsAndTheDefaultTable) {
    auto b = Block();
    EXPECT_EQ(b->options[0], 1);
    EXPECT_EQ(b->options[1], 1);
    EXPECT_EQ(b->options[2], 0);
    EXPECT_EQ(b->options[3], 0);
    EXPECT_EQ(b->menuWindowCount, 0u);
    EXPECT_EQ(b->multiplexMessage, 0xC002u);
    for (int kind : {1, 2, 3, 4})
        EXPECT_EQ(GetHook(*b, kind), 0u);
    struct Row {
        const char* cls;
        std::uint32_t message, wParam, command;
    } rows[6] = {
        {"TPluginsManagerWindow", 0x111, 40044, 0xF320}, {"TPluginsManagerWindow", 0x111, 40045, 0xF330},
        {"TPluginsManagerWindow", 0x111, 40046, 0xF340}, {"TPluginsManagerWindow", 0x111, 40047, 0xF350},
        {"TPluginsManagerWindow", 0x111, 40048, 0xF360}, {"ZUL Player Window Class", 1579, 0, 0xF370}};
    for (int n = 0; n < 6; ++n) {
        const CaptionButton& c = b->buttons[n];
        EXPECT_STREQ(c.targetClass, rows[n].cls) << n;
        EXPECT_EQ(c.targetKind, 1u);
        EXPECT_EQ(c.message, rows[n].message) << n;
        EXPECT_EQ(c.wParam, rows[n].wParam) << n;
        EXPECT_EQ(c.command, rows[n].command) << n;
        EXPECT_TRUE(c.visible && c.activeWindowOnly && c.foregroundOnly && !c.twoFaces) << n;
    }
    for (int n : {6, 7})
        EXPECT_TRUE(!b->buttons[n].visible && !b->buttons[n].collapse && !b->buttons[n].command) << n;
}

TEST(HookBlock, HookHandlesOnlyForKindsOneToFour) {
    auto b = Block();
    for (int kind : {0, 5, -1})
        SetHook(*b, kind, 77);
    for (int kind : {0, 5, -1, 1, 2, 3, 4})
        EXPECT_EQ(GetHook(*b, kind), 0u) << kind;
    SetHook(*b, 3, 0x1234);
    EXPECT_EQ(GetHook(*b, 3), 0x1234u);
    EXPECT_EQ(b->hooks[2], 0x1234u);
}

TEST(HookBlock, WhichWindowsGetAStrip) {
    auto b = Block();
    struct Case {
        const char* what;
        WindowFacts facts;
        bool strip;
    } cases[] = {
        {"sizable with a system menu", {kSizable, kWindowEdge, false, false, 400}, true},
        {"as wide as 12 buttons", {kSizable, kWindowEdge, false, false, 12 * 18}, false},
        {"one pixel wider", {kSizable, kWindowEdge, false, false, 12 * 18 + 1}, true},
        {"a child window", {kSizable, kWindowEdge, true, false, 400}, false},
        {"a dialog frame with edge", {kDialog, kWindowEdge, false, false, 400}, true},
        {"a tool window", {kDialog, kWindowEdge | kToolWindow, false, false, 400}, false},
        {"no minimise box", {0x00CD0000, kWindowEdge, false, false, 400}, false},
        {"the excluded class", {kSizable, kWindowEdge, false, true, 400}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ButtonStrip(*b, c.facts).has_value(), c.strip) << c.what;
    // Eight places (two gaps by the standard buttons), left of the three standard buttons.
    auto s = ButtonStrip(*b, {kSizable, kWindowEdge, false, false, 400});
    ASSERT_TRUE(s);
    EXPECT_EQ(s->left, 400 - 11 * 18 - 4);
    EXPECT_EQ(s->right, 400 - 3 * 18 - 4);
    EXPECT_EQ(s->top, 4);
    EXPECT_EQ(s->bottom, 22);
    auto d = ButtonStrip(*b, {kDialog, kWindowEdge, false, false, 400});
    ASSERT_TRUE(d);
    EXPECT_EQ(d->left, 400 - 11 * 18 - 3);
}

TEST(HookBlock, HitTestSkipsCollapsedSlots) {
    auto b = Block();
    const Strip strip{100, 4, 100 + 8 * 18, 22};
    EXPECT_EQ(HitTest(*b, strip, 10, 20, 10 + 100, 20 + 4), 0);
    EXPECT_EQ(HitTest(*b, strip, 10, 20, 10 + 100 + 18 + 17, 20 + 21), 1);
    EXPECT_EQ(HitTest(*b, strip, 10, 20, 10 + 100 + 7 * 18, 20 + 10), 7); // a gap: no button there
    EXPECT_EQ(HitTest(*b, strip, 10, 20, 10 + 99, 20 + 10), -1);
    EXPECT_EQ(HitTest(*b, strip, 10, 20, 10 + 100, 20 + 22), -1);
    EXPECT_FALSE(PressCounts(*b, 7, true));
    // Slot 1 hidden and collapsed: slot 2 takes its place and everything after moves left.
    b->buttons[1].visible = 0;
    b->buttons[1].collapse = 1;
    EXPECT_EQ(HitTest(*b, strip, 0, 0, 100 + 18, 10), 2);
    EXPECT_EQ(PlaceOf(*b, 2), 1);
    EXPECT_EQ(ButtonRect(*b, strip, 2).left, 100 + 18 + 2);
    auto s = ButtonStrip(*b, {kSizable, kWindowEdge, false, false, 400});
    ASSERT_TRUE(s);
    EXPECT_EQ(s->left, 400 - 10 * 18 - 4);
}

TEST(HookBlock, PressesOfActiveOnlyButtonsCountOnTheForegroundWindow) {
    auto b = Block();
    EXPECT_TRUE(PressCounts(*b, 1, true));
    EXPECT_FALSE(PressCounts(*b, 1, false));
    b->buttons[1].foregroundOnly = 0;
    EXPECT_TRUE(PressCounts(*b, 1, false));
}

TEST(HookBlock, TheMenuWindowListKeepsEachWindowOnceAndForgetsByWindowOrProcess) {
    auto b = Block();
    EXPECT_TRUE(AddMenuWindow(*b, 10, 1));
    EXPECT_TRUE(AddMenuWindow(*b, 10, 1));
    EXPECT_TRUE(AddMenuWindow(*b, 20, 2));
    EXPECT_TRUE(AddMenuWindow(*b, 30, 1));
    EXPECT_TRUE(AddMenuWindow(*b, 40, 1));
    EXPECT_EQ(b->menuWindowCount, 4u);
    EXPECT_EQ(TakeMenuWindows(*b, 20u, 9), std::vector<std::uint32_t>{20});
    // The last entry moved into a taken place is examined there too.
    auto taken = TakeMenuWindows(*b, std::nullopt, 1);
    std::sort(taken.begin(), taken.end());
    EXPECT_EQ(taken, (std::vector<std::uint32_t>{10, 30, 40}));
    EXPECT_EQ(b->menuWindowCount, 0u);
    for (std::uint32_t w = 1; w <= kMenuWindowMax; ++w)
        ASSERT_TRUE(AddMenuWindow(*b, w, 5));
    EXPECT_FALSE(AddMenuWindow(*b, 999, 5));
    EXPECT_EQ(b->menuWindowCount, kMenuWindowMax);
}

} // namespace
