#include <gtest/gtest.h>

#include <vector>

#include "audio/redirector_queue.h"

using zul::audio::RedirectorQueue;

TEST(RedirectorQueue, OutputStartsAtThreeBlocksThenGoesBlockByBlock) {
    RedirectorQueue q;
    std::vector<std::vector<int>> writes;
    for (int i = 0; i < 4; ++i) {
        const int slot = q.FreeSlot();
        ASSERT_EQ(slot, i);
        writes.push_back(q.Fill(slot));
    }
    EXPECT_TRUE(writes[0].empty());
    EXPECT_TRUE(writes[1].empty());
    EXPECT_EQ(writes[2], (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(writes[3], (std::vector<int>{3}));
    EXPECT_EQ(q.State(0), RedirectorQueue::kWritten);

    // The device gives block 0 back: its slot is the first free one again and
    // the next recorded block goes out at once.
    ASSERT_TRUE(q.Played(0));
    EXPECT_EQ(q.QueueLength(), 3);
    EXPECT_EQ(q.FreeSlot(), 0);
    EXPECT_EQ(q.Fill(0), (std::vector<int>{0}));
    EXPECT_FALSE(q.Played(8));
    EXPECT_FALSE(q.Played(-1));
}

TEST(RedirectorQueue, SixteenBlocksWithoutPlaybackFillEightSlotsOnly) {
    RedirectorQueue q;
    int played = 0, dropped = 0;
    for (int block = 0; block < 16; ++block) {
        const int slot = q.FreeSlot();
        if (slot < 0) {
            ++dropped; // analysed, not played
            continue;
        }
        played += static_cast<int>(q.Fill(slot).size());
    }
    EXPECT_EQ(played, 8);
    EXPECT_EQ(dropped, 8);
    EXPECT_EQ(q.QueueLength(), 8);
    for (int s = 0; s < RedirectorQueue::kSlots; ++s)
        EXPECT_EQ(q.State(s), RedirectorQueue::kWritten);
    // A filled slot cannot be filled twice; a reset frees everything.
    EXPECT_TRUE(q.Fill(3).empty());
    q.Reset();
    EXPECT_EQ(q.FreeSlot(), 0);
    EXPECT_EQ(q.QueueLength(), 0);
}

namespace {
struct Seen {
    std::int16_t* data = nullptr;
    std::int32_t count = 0, bytes = 0, channels = 0, bitRate = 0, rate = 0;
} seen;
std::int16_t other[4];
void Callback(std::int16_t** data, std::int32_t* count, std::int32_t bytes, std::int32_t channels,
              std::int32_t bitRate, std::int32_t rate) {
    seen = {*data, *count, bytes, channels, bitRate, rate};
    (*data)[0] = -(*data)[0]; // in place: the redirector plays what the callback made
    *data = other;            // ignored
    *count = 1;
}
} // namespace

TEST(RedirectorQueue, RecordedBlockReachesTheCallbackWithTheFixedFormat) {
    std::vector<std::int16_t> block(RedirectorQueue::kBlockSamples, 7);
    zul::audio::DeliverRecordedBlock(&Callback, block.data());
    EXPECT_EQ(seen.data, block.data());
    EXPECT_EQ(seen.count, 4000);
    EXPECT_EQ(seen.bytes, 2);
    EXPECT_EQ(seen.channels, 2);
    EXPECT_EQ(seen.bitRate, 1408);
    EXPECT_EQ(seen.rate, 44100);
    EXPECT_EQ(block[0], -7);
    zul::audio::DeliverRecordedBlock(nullptr, block.data()); // no callback: nothing
}
