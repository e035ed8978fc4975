// The bounded history: pushing out, going back and adding, removing around
// the current entry, and who frees what.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/stream_cache.h"

namespace {

// Counts live objects, so a test sees every free.
struct Item {
    explicit Item(int id) : id(id) { ++live; }
    ~Item() { --live; }
    int id;
    static int live;
};
int Item::live = 0;

std::vector<int> Ids(QuorArrays::TIPArray<Item>& a) {
    std::vector<int> out;
    for (std::int32_t i = 0; i < a.GetCount(); ++i)
        out.push_back(a[i]->id);
    return out;
}

class StreamCache : public ::testing::Test {
  protected:
    void TearDown() override { EXPECT_EQ(Item::live, 0); }
};

TEST_F(StreamCache, FullHistoryPushesOutTheOldest) {
    {
        TIPCache<Item> c(10);
        for (int i = 1; i <= 10; ++i)
            EXPECT_EQ(c.Add(new Item(i), true), nullptr);
        Item* out = c.Add(new Item(11), true);
        ASSERT_NE(out, nullptr);
        EXPECT_EQ(out->id, 1);
        delete out;
        EXPECT_EQ(c.GetCount(), 10);
        EXPECT_EQ(c.GetCurrent()->id, 11);
        // Without the flag the oldest is freed.
        EXPECT_EQ(c.Add(new Item(12), false), nullptr);
        EXPECT_EQ(Item::live, 10);
        EXPECT_EQ(Ids(c).back(), 3);
    }
}

TEST_F(StreamCache, AddingAfterGoingBackFlushesTheNewerEntries) {
    TIPCache<Item> c(10);
    for (int i = 1; i <= 4; ++i)
        c.Add(new Item(i), false); // history 4 3 2 1
    c.CurrentIndex = 2;            // back twice: 2 is current
    c.Add(new Item(5), false);
    EXPECT_EQ(Ids(c), (std::vector<int>{5, 2, 1}));
    EXPECT_EQ(Ids(c.FlushBuffer), (std::vector<int>{4, 3})); // the newest first
    EXPECT_EQ(c.CurrentIndex, 0);
    EXPECT_EQ(Item::live, 5); // flushed, not freed

    // Clear without freeing the history still frees the flush buffer.
    std::vector<Item*> kept;
    for (std::int32_t i = 0; i < c.GetCount(); ++i)
        kept.push_back(c[i]);
    c.Clear(false);
    EXPECT_EQ(c.GetCount(), 0);
    EXPECT_EQ(c.FlushBuffer.GetCount(), 0);
    EXPECT_EQ(c.CurrentIndex, -1);
    EXPECT_EQ(c.GetCurrent(), nullptr);
    EXPECT_EQ(Item::live, 3);
    for (Item* k : kept)
        delete k;
}

TEST_F(StreamCache, RemovingKeepsTheCurrentEntryWhereItCan) {
    struct Case {
        const char* what;
        int count, current, remove;
        int currentAfter;   // index
        int currentIdAfter; // -1: none
    } cases[] = {
        {"only entry", 1, 0, 0, -1, -1},
        {"current at 0 of two", 2, 0, 0, 0, 1},  // history 2 1: 1 becomes current
        {"current further back", 3, 1, 1, 0, 3}, // 3 2 1, current 2: the newer 3 takes over
        {"before the current", 3, 2, 0, 1, 1},   // current 1 stays current
        {"after the current", 3, 0, 2, 0, 3},
    };
    for (const auto& k : cases) {
        TIPCache<Item> c(10);
        for (int i = 1; i <= k.count; ++i)
            c.Add(new Item(i), false);
        c.CurrentIndex = k.current;
        Item* taken = c[k.remove];
        c.RemoveAt(k.remove);
        delete taken;
        EXPECT_EQ(c.CurrentIndex, k.currentAfter) << k.what;
        EXPECT_EQ(c.GetCurrent() ? c.GetCurrent()->id : -1, k.currentIdAfter) << k.what;
    }
    // DeleteAt frees the entry and follows the same rule.
    TIPCache<Item> c(10);
    for (int i = 1; i <= 3; ++i)
        c.Add(new Item(i), false);
    c.CurrentIndex = 2;
    c.DeleteAt(0);
    EXPECT_EQ(c.CurrentIndex, 1);
    EXPECT_EQ(c.GetCurrent()->id, 1);
    EXPECT_EQ(Item::live, 2);
    // A bad index throws 0, as everywhere in the containers.
    try {
        c.RemoveAt(5);
        ADD_FAILURE() << "no throw";
    } catch (int e) {
        EXPECT_EQ(e, 0);
    }
}

TEST_F(StreamCache, DestructionFreesHistoryAndFlushBuffer) {
    {
        TIPCache<Item> c(3);
        for (int i = 1; i <= 3; ++i)
            c.Add(new Item(i), false);
        c.CurrentIndex = 1;
        c.Add(new Item(4), false);
        EXPECT_EQ(c.FlushBuffer.GetCount(), 1);
        EXPECT_EQ(Item::live, 4);
    }
}

} // namespace
