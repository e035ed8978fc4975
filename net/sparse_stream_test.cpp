#include "net/sparse_stream.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <future>
#include <thread>

#include "testkit/files.h"
#include "testkit/wait.h"

using namespace zul::net;
using zul::testkit::Pattern;
using zul::testkit::ScratchDir;
using namespace std::chrono_literals;

TEST(SparseStream, OutOfOrderFillWithWaitingReader) {
    ScratchDir dir("sparse");
    const int size = 300000;
    auto data = Pattern(size, 3);
    TIMapedMemStream s(dir.str(), "", true);
    s.SetFullSize(size);
    s.SetTransferFinished(false);

    std::vector<unsigned char> tail(5000);
    std::atomic<int> tailGot{-9};
    TIMapedMemStream* ps = &s;
    std::thread tReader([&] {
        // Read at the end first: the downloader will be asked for it.
        std::vector<unsigned char> b(5000);
        ps->SetReadPosition(size - 5000);
        tailGot = ps->Read(b.data(), 5000);
        tail = b;
    });
    // Let the reader announce its range before the downloader starts.
    ASSERT_TRUE(zul::testkit::WaitUntil([&] { return s.SnapshotMap().requests.GetCount() != 0; }, 5s,
                                        "the reader announcing its range"));

    // The downloader: always fetch what the stream hands out.
    int fetches = 0;
    bool servedTailEarly = false;
    for (;;) {
        std::int32_t off = 0, len = 0;
        bool cont = false;
        if (s.GetNextBlockToLoad(off, len, cont) != 0) break;
        if (fetches < 2 && off == size - 5000) servedTailEarly = true;
        ASSERT_EQ(s.SeekAndWrite(off, soFromBeginning, data.data() + off, len), len);
        ++fetches;
    }
    tReader.join();
    EXPECT_TRUE(servedTailEarly) << "the reader's range was not fetched first";
    EXPECT_EQ(tailGot.load(), 5000);
    EXPECT_EQ(0, memcmp(tail.data(), data.data() + size - 5000, 5000));
    EXPECT_EQ(s.GetLoadedSize(), size);

    // Every byte landed at its own offset.
    std::vector<unsigned char> all(size);
    s.SetReadPosition(0);
    ASSERT_EQ(s.Read(all.data(), size), size);
    EXPECT_EQ(all, data);
}

TEST(SparseStream, ShortReadAtTheEndAndReadAvailable) {
    ScratchDir dir("short");
    auto data = Pattern(10000, 5);
    TIMapedMemStream s(dir.str(), "", true);
    s.SetFullSize(10000);
    ASSERT_EQ(s.SeekAndWrite(0, soFromBeginning, data.data(), 10000), 10000);
    std::vector<unsigned char> b(4096);
    s.SetReadPosition(9000);
    EXPECT_EQ(s.Read(b.data(), 4096), 1000); // the tail is not lost
    EXPECT_EQ(0, memcmp(b.data(), data.data() + 9000, 1000));
    EXPECT_EQ(s.Read(b.data(), 4096), 0); // at the end

    TIMapedMemStream a(dir.str(), "", true);
    ASSERT_EQ(a.SeekAndWrite(1000, soFromBeginning, data.data(), 4000), 4000);
    a.SetReadPosition(3000);
    EXPECT_EQ(a.ReadAvailable(b.data(), 4000), 2000);
    a.SetReadPosition(500);
    EXPECT_EQ(a.ReadAvailable(b.data(), 4000), 0); // the block starts after P
}

TEST(SparseStream, WaitingReaderEndsWhenTransferStopsFailsOrRangeIsPastSize) {
    ScratchDir dir("wait");
    auto data = Pattern(1000, 9);
    struct Case {
        const char* name;
        void (*end)(TIMapedMemStream&);
        int readPos;
        int expect;
    } cases[] = {
        {"stop", [](TIMapedMemStream& s) { (void)s.StopStream(); }, 0, 500},
        {"transfer ended", [](TIMapedMemStream& s) { s.SetTransferFinished(true); }, 0, 500},
        {"nothing at position", [](TIMapedMemStream& s) { s.SetTransferFinished(true); }, 700, -1},
        {"past size", [](TIMapedMemStream& s) { s.SetFullSize(600); }, 700, 0},
    };
    for (const auto& c : cases) {
        TIMapedMemStream s(dir.str(), "", true);
        s.SetTransferFinished(false);
        ASSERT_EQ(s.SeekAndWrite(0, soFromBeginning, data.data(), 500), 500);
        s.SetReadPosition(c.readPos);
        auto result = std::async(std::launch::async, [&] {
            std::vector<unsigned char> b(1000);
            return s.Read(b.data(), 1000);
        });
        EXPECT_EQ(result.wait_for(300ms), std::future_status::timeout) << c.name << ": did not wait";
        c.end(s);
        ASSERT_EQ(result.wait_for(5s), std::future_status::ready) << c.name << ": wait did not end";
        EXPECT_EQ(result.get(), c.expect) << c.name;
    }
}

TEST(SparseStream, NamedFileCountsAsFilledAndAssignCopies) {
    ScratchDir dir("assign");
    auto data = Pattern(5000, 11);
    zul::testkit::WriteFile(dir.file("have.bin"), data);
    TIMapedMemStream named(dir.str(), dir.file("have.bin"), true);
    EXPECT_EQ(named.GetLoadedSize(), 5000);
    EXPECT_TRUE(named.IsRangeLoaded(0, 5000));

    TIMapedMemStream src(dir.str(), "", true);
    src.SetFullSize(9000);
    ASSERT_EQ(src.SeekAndWrite(2000, soFromBeginning, data.data(), 3000), 3000);
    TIMapedMemStream copy(dir.str(), "", true);
    ASSERT_EQ(copy.Assign(&src), 0);
    EXPECT_EQ(copy.GetFullSize(), 9000);
    EXPECT_TRUE(copy.IsRangeLoaded(2000, 3000));
    EXPECT_FALSE(copy.IsRangeLoaded(0, 10));
    std::vector<unsigned char> b(3000);
    copy.SetReadPosition(2000);
    ASSERT_EQ(copy.Read(b.data(), 3000), 3000);
    EXPECT_EQ(0, memcmp(b.data(), data.data(), 3000));

    copy.Truncate(3000);
    EXPECT_EQ(copy.GetLoadedSize(), 1000);
    EXPECT_EQ(copy.GetFileLength(), 3000);
}

// An answer without a length: the size follows what came so far and is no end
// for a reader that caught up with the writer until the transfer is over.
TEST(SparseStream, SizeOfWhatCameSoFarEndsReadsOnlyAfterTheTransfer) {
    ScratchDir dir("provisional");
    auto data = Pattern(600, 4);
    TIMapedMemStream s(dir.str(), "", true);
    s.SetTransferFinished(false);
    ASSERT_EQ(s.SeekAndWrite(0, soFromBeginning, data.data(), 500), 500);
    s.SetFullSize(500, true);
    s.SetReadPosition(500);
    auto read = [&] {
        return std::async(std::launch::async, [&] {
            std::vector<unsigned char> b(100);
            int got = s.Read(b.data(), 100);
            if (got == 100) {
                EXPECT_EQ(0, memcmp(b.data(), data.data() + 500, 100));
            }
            return got;
        });
    };
    auto first = read();
    EXPECT_EQ(first.wait_for(300ms), std::future_status::timeout)
        << "a caught-up reader took the size as the end";
    ASSERT_EQ(s.SeekAndWrite(500, soFromBeginning, data.data() + 500, 100), 100);
    s.SetFullSize(600, true);
    ASSERT_EQ(first.wait_for(5s), std::future_status::ready);
    EXPECT_EQ(first.get(), 100);
    auto second = read();
    EXPECT_EQ(second.wait_for(300ms), std::future_status::timeout);
    s.SetTransferFinished(true);
    ASSERT_EQ(second.wait_for(5s), std::future_status::ready);
    EXPECT_EQ(second.get(), 0); // now the size is the end
}

// Sizes, offsets, the map and the next range past 4 GB, in a sparse temporary
// file: 32-bit arithmetic would wrap these offsets onto the first bytes.
TEST(SparseStream, OffsetsAndSizesPastFourGigabytes) {
    ScratchDir dir("huge");
    const std::int64_t gb = std::int64_t{1} << 30;
    const std::int64_t size = 5 * gb + 123;
    const std::int64_t beyond = 4 * gb + 500000;
    auto data = Pattern(70000, 21);
    TIMapedMemStream s(dir.str(), "", true);
    s.SetFullSize(size);
    ASSERT_EQ(s.SeekAndWrite(0, soFromBeginning, data.data(), 1000), 1000);
    ASSERT_EQ(s.SeekAndWrite(beyond, soFromBeginning, data.data(), 70000), 70000);
    EXPECT_EQ(s.GetFullSize(), size);
    EXPECT_EQ(s.GetLoadedSize(), 71000);
    EXPECT_EQ(s.GetFileLength(), beyond + 70000);
    EXPECT_TRUE(s.IsRangeLoaded(beyond + 10, 60000));
    EXPECT_FALSE(s.IsRangeLoaded(500000, 10));
    auto map = s.SnapshotMap();
    ASSERT_EQ(map.blocks.GetCount(), 2);
    EXPECT_EQ(map.blocks[1], (TIStreamMapBlock{beyond, 70000}));

    std::vector<unsigned char> b(1000);
    s.SetReadPosition(beyond + 100);
    ASSERT_EQ(s.Read(b.data(), 1000), 1000);
    EXPECT_EQ(0, memcmp(b.data(), data.data() + 100, 1000));
    EXPECT_EQ(s.GetReadPosition(), beyond + 1100);

    // The tail: a reader's range past 4 GB is handed out first, cut at the size.
    s.AddReadRequest(size - 100, 1000);
    std::int64_t off = 0, len = 0;
    bool cont = true;
    ASSERT_EQ(s.GetNextBlockToLoad(off, len, cont), 0);
    EXPECT_EQ(off, size - 100);
    EXPECT_EQ(len, 100);
    EXPECT_FALSE(cont);
    // The peer protocol's 32-bit form refuses a range it cannot carry.
    std::int32_t off32 = 0, len32 = 0;
    EXPECT_EQ(s.GetNextBlockToLoad(off32, len32, cont), -1);
    ASSERT_EQ(s.SeekAndWrite(size - 100, soFromBeginning, data.data(), 100), 100);
    s.SetReadPosition(size - 100);
    EXPECT_EQ(s.Read(b.data(), 1000), 100); // a short read at the end, not a lost tail
    EXPECT_EQ(0, memcmp(b.data(), data.data(), 100));

    s.Truncate(beyond + 100);
    EXPECT_EQ(s.GetLoadedSize(), 1100);
    EXPECT_EQ(s.GetFileLength(), beyond + 100);
    EXPECT_EQ(s.FirstMissingByte(), 1000);
}

// A ring gives a reader the bytes of its position or fails the read: never
// the bytes of another place. A reader ahead of the writer lets go of what it
// skips, so the writer gets room instead of both waiting for ever.
TEST(SparseStream, RingReadsServeTheirOwnBytesOrFail) {
    ScratchDir dir("ring");
    const int ring = TIAPIFileStream::kRingCapacity;
    auto data = Pattern(3 * ring, 23);
    TIMapedMemStream s(dir.str(), "", true);
    s.SetRingMode(1);
    s.SetTransferFinished(false);
    std::int64_t written = 0;
    auto write = [&](int n) {
        ASSERT_EQ(s.SeekAndWrite(written, soFromBeginning, data.data() + written, n), n);
        written += n;
    };
    std::vector<unsigned char> b(4096);
    auto readAt = [&](std::int64_t at, int n) {
        s.SetReadPosition(at);
        return s.Read(b.data(), n);
    };
    write(ring);
    ASSERT_EQ(readAt(0, 4096), 4096);
    ASSERT_EQ(readAt(ring - 4096, 4096), 4096); // forward over unread bytes
    EXPECT_EQ(0, memcmp(b.data(), data.data() + ring - 4096, 4096));
    write(ring / 2); // reuses the first half of the ring
    EXPECT_EQ(readAt(1000, 100), -1) << "reused bytes were served";
    ASSERT_EQ(readAt(ring / 2 + 7, 100), 100); // still held
    EXPECT_EQ(0, memcmp(b.data(), data.data() + ring / 2 + 7, 100));

    // Far ahead of a full ring: the writer can go on only because the reader
    // lets go of the bytes before its position.
    write(107); // the ring is full again (the reader is 107 bytes past its half)
    const std::int64_t ahead = written + ring + 12345;
    auto r = std::async(std::launch::async, [&] { return readAt(ahead, 100); });
    while (written < ahead + 100) {
        const int n =
            static_cast<int>(std::min<std::int64_t>(50000, static_cast<std::int64_t>(data.size()) - written));
        ASSERT_GT(n, 0);
        int put = 0;
        for (int tries = 0; tries < 500 && put <= 0; ++tries) {
            put = s.SeekAndWrite(written, soFromBeginning, data.data() + written, n);
            if (put <= 0) std::this_thread::sleep_for(10ms);
        }
        ASSERT_GT(put, 0) << "the writer found no room at " << written;
        written += put;
    }
    ASSERT_EQ(r.wait_for(10s), std::future_status::ready);
    EXPECT_EQ(r.get(), 100);
    EXPECT_EQ(0, memcmp(b.data(), data.data() + ahead, 100));
}
