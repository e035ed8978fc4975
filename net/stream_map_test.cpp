#include "net/stream_map.h"

#include <gtest/gtest.h>

#include <random>

using namespace zul::net;

namespace {
TIStreamMapBlock B(std::int32_t o, std::int32_t n) {
    return {o, n};
}
} // namespace

TEST(StreamMap, SubtractRangeCases) {
    struct Case {
        TIStreamMapBlock block, range;
        int result;
        TIStreamMapBlock first, second;
    } cases[] = {
        {B(0, 100), B(10, 20), 0, {}, {}},          // covered
        {B(0, 100), B(100, 0), 0, {}, {}},          // empty range at the edge
        {B(0, 100), B(50, 100), 1, B(100, 50), {}}, // starts inside
        {B(0, 100), B(100, 20), 1, B(100, 20), {}}, // touches the end: whole range
        {B(100, 50), B(80, 40), 1, B(80, 20), {}},  // ends inside
        {B(100, 50), B(80, 20), 1, B(80, 20), {}},  // touches the start
        {B(100, 50), B(50, 200), 2, B(50, 50), B(150, 100)},
        {B(100, 50), B(0, 20), 3, {}, {}},
    };
    for (const auto& c : cases) {
        TIStreamMapBlock f{-1, -1}, s{-1, -1};
        EXPECT_EQ(SubtractRange(c.block, c.range, f, s), c.result) << c.range.offset << "+" << c.range.length;
        if (c.result == 1 || c.result == 2) {
            EXPECT_EQ(f, c.first);
        }
        if (c.result == 2) {
            EXPECT_EQ(s, c.second);
        }
    }
}

TEST(StreamMap, WritesMergeTouchingAndBridgedBlocks) {
    TIStreamMap m;
    m.RecordWrite(0, 100);
    m.RecordWrite(100, 100);
    ASSERT_EQ(m.blocks.GetCount(), 1);
    EXPECT_EQ(m.blocks[0], B(0, 200));

    TIStreamMap n;
    n.RecordWrite(0, 100);
    n.RecordWrite(300, 100);
    n.RecordWrite(100, 200);
    ASSERT_EQ(n.blocks.GetCount(), 1);
    EXPECT_EQ(n.blocks[0], B(0, 400));

    TIStreamMap f;
    f.RecordWrite(50, -1); // a failed write records nothing
    f.RecordWrite(50, 0);
    EXPECT_TRUE(f.blocks.GetCount() == 0);
}

TEST(StreamMap, SequentialSearch) {
    { // gap after the first block first, whatever the cursor
        TIStreamMap m;
        m.fullSize = 1000000;
        m.RecordWrite(0, 1000);
        m.RecordWrite(500000, 1000);
        m.lastWriteMerged = m.cursorMerged = false;
        for (int cursor : {0, 1, 5}) {
            m.cursorBlock = cursor;
            TIStreamMapBlock r;
            bool cont;
            ASSERT_EQ(m.FindSequentialGap(r, cont), 0);
            EXPECT_EQ(r, B(1000, 20000));
        }
    }
    { // complete file
        TIStreamMap m;
        m.fullSize = 1000000;
        m.RecordWrite(0, 1000000);
        TIStreamMapBlock r;
        bool cont;
        EXPECT_EQ(m.GetNextBlockToLoad(r, cont), -1);
    }
    { // only the head is missing
        TIStreamMap m;
        m.fullSize = 1000000;
        m.RecordWrite(300000, 700000);
        TIStreamMapBlock r;
        bool cont = true;
        ASSERT_EQ(m.FindSequentialGap(r, cont), 0);
        EXPECT_EQ(r, B(0, 20000));
        EXPECT_FALSE(cont);
    }
    { // unknown size, nothing loaded
        TIStreamMap m;
        TIStreamMapBlock r;
        bool cont;
        EXPECT_EQ(m.GetNextBlockToLoad(r, cont), -1);
    }
}

TEST(StreamMap, ReaderRequestsComeFirstAndShrink) {
    TIStreamMap m;
    m.fullSize = 1000000;
    m.RecordWrite(0, 1000);
    m.AddReadRequest(450000, 10000);
    TIStreamMapBlock r;
    bool cont = true;
    // The last handed-out range is empty, so the request wins over the gap.
    ASSERT_EQ(m.GetNextBlockToLoad(r, cont), 0);
    EXPECT_EQ(r, B(450000, 10000));
    EXPECT_FALSE(cont);
    EXPECT_TRUE(m.requests.GetCount() == 0);

    // A request partly filled is cut to its missing piece; a filled one is dropped.
    TIStreamMap p;
    p.fullSize = 100000;
    p.RecordWrite(0, 1000);
    p.requests.Add({500, 1000, false});
    p.requests.Add({100, 200, false});
    p.lastWriteBlock = -1; // no unfinished range pending
    ASSERT_EQ(p.GetNextBlockToLoad(r, cont), 0);
    EXPECT_EQ(r, B(1000, 500));
    EXPECT_TRUE(p.requests.GetCount() == 0);

    // A request wholly inside the gap the peer is already sending is served by it.
    TIStreamMap s;
    s.fullSize = 1000000;
    s.RecordWrite(0, 1000);
    TIStreamMapBlock first;
    ASSERT_EQ(s.GetNextBlockToLoad(first, cont), 0);
    EXPECT_EQ(first, B(1000, 20000));
    EXPECT_TRUE(cont);
    s.RecordWrite(1000, 20000); // that range arrived
    s.AddReadRequest(25000, 1000);
    ASSERT_EQ(s.GetNextBlockToLoad(r, cont), 0);
    EXPECT_EQ(r, B(21000, 20000));
    EXPECT_TRUE(cont);
    // Requests past a known size are cut to it.
    TIStreamMap c;
    c.fullSize = 1000;
    c.AddReadRequest(900, 500);
    ASSERT_EQ(c.requests.GetCount(), 1);
    EXPECT_EQ(c.requests[0].length, 100);
    c.AddReadRequest(1000, 10);
    EXPECT_EQ(c.requests.GetCount(), 1);
}

TEST(StreamMap, TruncateCutsAndDrops) {
    TIStreamMap m;
    m.RecordWrite(0, 100);
    m.RecordWrite(200, 100);
    m.RecordWrite(400, 100);
    m.Truncate(250);
    ASSERT_EQ(m.blocks.GetCount(), 2);
    EXPECT_EQ(m.blocks[1], B(200, 50));
    EXPECT_EQ(m.LoadedSize(), 150);
}

// The map against a bitmap of filled bytes: after any sequence of writes the
// blocks are sorted, apart and exactly the filled bytes; IsRangeLoaded and the
// missing-byte answers agree with the bitmap; and a downloader that always
// fetches what GetNextBlockToLoad hands out (sometimes only part of it, with
// reader requests mixed in) completes the file and then gets -1.
TEST(StreamMap, PropertyAgainstBitmap) {
    std::mt19937 rng(12345);
    for (int round = 0; round < 300; ++round) {
        const int size = 1 + static_cast<int>(rng() % 90000);
        std::vector<bool> bits(static_cast<size_t>(size), false);
        TIStreamMap m;
        m.fullSize = size;
        auto check = [&] {
            std::vector<bool> seen(static_cast<size_t>(size), false);
            for (std::int32_t i = 0; i < m.blocks.GetCount(); ++i) {
                const auto& b = m.blocks[i];
                ASSERT_GT(b.length, 0);
                if (i > 0) {
                    ASSERT_GT(b.offset, m.blocks[i - 1].End()) << "blocks touch or overlap";
                }
                for (int k = b.offset; k < b.End(); ++k)
                    seen[static_cast<size_t>(k)] = true;
            }
            ASSERT_EQ(seen, bits);
            int filled = 0;
            for (bool x : bits)
                filled += x;
            ASSERT_EQ(m.LoadedSize(), filled);
            int first = 0;
            while (first < size && bits[static_cast<size_t>(first)])
                ++first;
            ASSERT_EQ(m.FirstMissingByte(), first);
            for (int t = 0; t < 5; ++t) {
                int o = static_cast<int>(rng() % static_cast<unsigned>(size));
                int n = static_cast<int>(rng() % 3000);
                if (o + n > size) n = size - o;
                bool all = true;
                for (int k = o; k < o + n; ++k)
                    all = all && bits[static_cast<size_t>(k)];
                ASSERT_EQ(m.IsRangeLoaded(o, n), all) << o << "+" << n;
            }
        };
        auto write = [&](int o, int n) {
            if (o >= size) return;
            n = std::min(n, size - o);
            m.RecordWrite(o, n);
            for (int k = o; k < o + n; ++k)
                bits[static_cast<size_t>(k)] = true;
        };
        for (int w = 0, nw = static_cast<int>(rng() % 12); w < nw; ++w)
            write(static_cast<int>(rng() % static_cast<unsigned>(size)), 1 + static_cast<int>(rng() % 15000));
        check();
        int steps = 0;
        for (;;) {
            if (rng() % 4 == 0)
                m.AddReadRequest(static_cast<int>(rng() % static_cast<unsigned>(size)),
                                 1 + static_cast<int>(rng() % 8000));
            TIStreamMapBlock r;
            bool cont;
            int res = m.GetNextBlockToLoad(r, cont);
            bool complete = m.LoadedSize() == size;
            if (res == -1) {
                std::string desc;
                for (const auto& b : m.blocks)
                    desc += " [" + std::to_string(b.offset) + "," + std::to_string(b.End()) + ")";
                ASSERT_TRUE(complete) << "gave up with bytes missing, round " << round << " size " << size
                                      << " blocks" << desc << " cursor " << m.cursorBlock;
                break;
            }
            ASSERT_GE(r.offset, 0);
            ASSERT_GT(r.length, 0);
            ASSERT_LE(r.End(), size);
            int part =
                (rng() % 3 == 0) ? 1 + static_cast<int>(rng() % static_cast<unsigned>(r.length)) : r.length;
            write(r.offset, part);
            ASSERT_LT(++steps, 20000) << "no progress, round " << round;
        }
        check();
    }
}
