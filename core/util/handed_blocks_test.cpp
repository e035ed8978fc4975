// Blocks handed out through messages: only those this process handed out,
// and each only once, are freed.

#include "core/util/handed_blocks.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {

TEST(HandedBlocks, OnlyBlocksHandedOutAreTakenBackOnce) {
    char* text = zul::HandOutText("new name");
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "new name");
    const int rect[4] = {1, 2, 30, 40};
    void* block = zul::HandOutBlock(rect, sizeof rect);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(std::memcmp(block, rect, sizeof rect), 0);

    void* foreign = std::malloc(8);
    int local = 0;
    struct Case {
        void* block;
        bool handed, takenBack;
    } cases[] = {
        {text, true, true},     {text, false, false},    // a second time: nothing
        {block, true, true},    {foreign, false, false}, // never handed out
        {&local, false, false}, {nullptr, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(zul::IsHandedOut(c.block), c.handed);
        EXPECT_EQ(zul::TakeBackBlock(c.block), c.takenBack);
    }
    std::free(foreign);
}

} // namespace
