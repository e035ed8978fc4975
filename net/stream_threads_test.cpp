// The streams as the program uses them from several threads at once: a
// transfer writing while the player reads and the user interface asks how
// far it got; a read-ahead thread filling while its reader seeks about.
// The native ThreadSanitizer run sees every access these make.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

#include "net/buffered_stream.h"
#include "net/sparse_stream.h"
#include "testkit/files.h"

using namespace zul::net;
using zul::testkit::Pattern;
using zul::testkit::ScratchDir;
using namespace std::chrono_literals;

namespace {

// Writers fill interleaved blocks from the end backwards while one reader
// waits its way through from the start and another thread watches the map.
TEST(StreamThreads, SparseStreamWritersReaderAndWatcherAtOnce) {
    ScratchDir dir("sparse-threads");
    constexpr int kSize = 400000, kBlock = 5000, kWriters = 4;
    const auto data = Pattern(kSize, 11);
    TIMapedMemStream s(dir.str(), "", true);
    s.SetFullSize(kSize);
    s.SetTransferFinished(false);

    std::vector<unsigned char> got(kSize);
    std::atomic<int> readFailures{0};
    std::thread reader([&] {
        std::int64_t at = 0;
        s.SetReadPosition(0);
        while (at < kSize) {
            const int n = s.Read(got.data() + at, static_cast<int>(std::min<std::int64_t>(7000, kSize - at)));
            if (n <= 0) {
                ++readFailures;
                return;
            }
            at += n;
        }
    });
    std::atomic<bool> done{false};
    std::atomic<std::int64_t> mostLoaded{0};
    std::thread watcher([&] {
        while (!done) {
            const std::int64_t loaded = s.GetLoadedSize();
            ASSERT_LE(loaded, kSize);
            mostLoaded = std::max(mostLoaded.load(), loaded);
            (void)s.IsRangeLoaded(0, kBlock);
            (void)s.FirstMissingByte();
            const TIStreamMap map = s.SnapshotMap();
            for (std::int32_t i = 1; i < map.blocks.GetCount(); ++i)
                ASSERT_LT(map.blocks[i - 1].offset + map.blocks[i - 1].length, map.blocks[i].offset)
                    << "blocks of the map overlap or touch";
        }
    });
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w)
        writers.emplace_back([&, w] {
            for (int b = kSize / kBlock - 1 - w; b >= 0; b -= kWriters)
                ASSERT_EQ(s.SeekAndWrite(std::int64_t{b} * kBlock, soFromBeginning, data.data() + b * kBlock,
                                         kBlock),
                          kBlock);
        });
    for (std::thread& t : writers)
        t.join();
    s.SetTransferFinished(true);
    reader.join();
    done = true;
    watcher.join();
    EXPECT_EQ(readFailures.load(), 0);
    EXPECT_TRUE(got == data) << "the reader got other bytes than were written";
    EXPECT_EQ(s.GetLoadedSize(), kSize);
    EXPECT_EQ(s.FirstMissingByte(), kSize);
}

// A stop from another thread (the user, or the program's end) ends a read
// that waits for bytes that will never come.
TEST(StreamThreads, AStopFromAnotherThreadEndsAWaitingRead) {
    ScratchDir dir("sparse-stop");
    TIMapedMemStream s(dir.str(), "", true);
    s.SetFullSize(100000);
    s.SetTransferFinished(false);
    const auto data = Pattern(1000, 2);
    ASSERT_EQ(s.SeekAndWrite(0, soFromBeginning, data.data(), 1000), 1000);
    std::atomic<int> result{-99};
    std::thread reader([&] {
        std::vector<unsigned char> b(5000);
        s.SetReadPosition(50000);
        result = s.Read(b.data(), 5000);
    });
    // The read announces its range before it waits.
    for (int i = 0; i < 400 && s.SnapshotMap().requests.GetCount() == 0; ++i)
        s.WaitForChange(s.ChangeCount(), 50ms);
    ASSERT_NE(s.SnapshotMap().requests.GetCount(), 0);
    std::thread stopper([&] { (void)s.StopStream(); });
    stopper.join();
    reader.join();
    EXPECT_EQ(result.load(), -1) << "nothing at the reader's place";
    EXPECT_TRUE(s.IsStopped());
}

// The read-ahead thread fills while the reader seeks about the file and
// another thread asks where the window is; streams also go while their
// threads are mid-fill.
TEST(StreamThreads, BufferedStreamReaderAndReadAheadAtOnce) {
    ScratchDir dir("buffered-threads");
    constexpr int kSize = 600000;
    const auto data = Pattern(kSize, 5);
    zul::testkit::WriteFile(dir.file("song.bin"), data);
    TIBufferedFileStream s(dir.file("song.bin"));
    ASSERT_TRUE(s.IsOpen());
    std::atomic<bool> done{false};
    std::thread watcher([&] {
        while (!done) {
            const std::int64_t w = s.WindowOffset();
            ASSERT_GE(w, 0);
            ASSERT_LT(w, kSize);
        }
    });
    std::mt19937 random(3);
    std::vector<unsigned char> b(9000);
    for (int i = 0; i < 400; ++i) {
        // Mostly on from where the last read ended, now and then elsewhere.
        if (i % 25 == 0) s.Seek(static_cast<std::int64_t>(random() % kSize), soFromBeginning);
        const std::int64_t at = s.Position();
        const int n = s.Read(b.data(), static_cast<int>(b.size()));
        ASSERT_GE(n, 0);
        ASSERT_EQ(n, static_cast<int>(std::min<std::int64_t>(b.size(), kSize - at)));
        ASSERT_EQ(0, std::memcmp(b.data(), data.data() + at, static_cast<std::size_t>(n))) << "at " << at;
        if (n == 0) s.Seek(0, soFromBeginning);
    }
    done = true;
    watcher.join();

    for (int i = 0; i < 20; ++i) {
        TIBufferedFileStream brief(dir.file("song.bin"));
        ASSERT_EQ(brief.Read(b.data(), 100), 100);
    }
}

} // namespace
