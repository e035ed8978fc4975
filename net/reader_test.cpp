#include <gtest/gtest.h>

#include <cstring>
#include <future>

#include "net/buffered_stream.h"
#include "net/reader_handle.h"
#include "testkit/files.h"
#include "testkit/wait.h"

using namespace zul::net;
using zul::testkit::Pattern;
using zul::testkit::ScratchDir;
using namespace std::chrono_literals;

TEST(BufferedStream, ReadsWholeFileInPiecesWindowFollowsAndTailIsKept) {
    ScratchDir dir("buffered");
    auto data = Pattern(200000, 21);
    zul::testkit::WriteFile(dir.file("a.bin"), data);
    TIBufferedFileStream s(dir.file("a.bin"));
    ASSERT_TRUE(s.IsOpen());
    EXPECT_EQ(s.GetSize(), 200000);
    std::vector<unsigned char> out;
    std::vector<unsigned char> buf(4096);
    bool moved = false;
    for (;;) {
        int n = s.Read(buf.data(), 4096);
        ASSERT_GE(n, 0);
        if (n == 0) break;
        out.insert(out.end(), buf.begin(), buf.begin() + n);
        if (s.WindowOffset() > 0) moved = true;
    }
    EXPECT_EQ(out, data); // the last read of 3392 bytes was not lost
    EXPECT_TRUE(moved);
    // A seek back before the window is served after the refill.
    s.Seek(10, soFromBeginning);
    ASSERT_EQ(s.Read(buf.data(), 100), 100);
    EXPECT_EQ(0, memcmp(buf.data(), data.data() + 10, 100));
    s.Seek(98000 + 100000, soFromBeginning);
    EXPECT_EQ(s.Read(buf.data(), 4096), 2000);
    // A read larger than the window gives a window's worth, not a failure.
    std::vector<unsigned char> big(150000);
    s.Seek(1000, soFromBeginning);
    ASSERT_EQ(s.Read(big.data(), 150000), TIBufferedFileStream::kWindow);
    EXPECT_EQ(0, memcmp(big.data(), data.data() + 1000, TIBufferedFileStream::kWindow));

    // A large read that runs past the window while a quarter of it is still
    // ahead (so a fill by the quarter rule alone would not move it).
    s.Seek(0, soFromBeginning);
    ASSERT_EQ(s.Read(big.data(), 30000), 30000);
    ASSERT_EQ(s.Read(big.data(), 50000), 50000);
    EXPECT_EQ(0, memcmp(big.data(), data.data() + 30000, 50000));

    TIBufferedFileStream missing(dir.file("none.bin"));
    EXPECT_FALSE(missing.IsOpen());
    EXPECT_EQ(missing.Read(buf.data(), 10), -1);
}

namespace {
struct FakeOwner : TMFileStreamOwner {
    const TIMapedMemStream* current = nullptr;
    int stops = 0, clears = 0;
    bool IsCurrentStream(const TIMapedMemStream* s) override { return s == current; }
    void ClearCurrentStream() override { ++clears; }
    int StopOnMainThread(TIMapedMemStream* s) override {
        ++stops;
        return s->StopStream();
    }
};
} // namespace

TEST(ReaderHandle, NetworkReadsEndSeekAnnouncesStopAndSize) {
    ScratchDir dir("handle");
    auto data = Pattern(1000, 4);
    FakeOwner owner;
    auto net = std::make_shared<TIMapedMemStream>(dir.str(), "", true);
    net->SetTransferFinished(false);
    ASSERT_EQ(net->SeekAndWrite(0, soFromBeginning, data.data(), 1000), 1000);
    {
        TMFileStream h(&owner);
        h.AttachNetwork(net, 1000);
        std::vector<unsigned char> buf(4096);
        EXPECT_EQ(h.Seek(900, soFromBeginning), 900);
        EXPECT_EQ(h.Read(4096, buf.data()), 100); // the remaining bytes, not 0
        EXPECT_EQ(0, memcmp(buf.data(), data.data() + 900, 100));
        EXPECT_EQ(h.Read(4096, buf.data()), 0);
    }
    { // size unknown: GetSize waits until the transfer sets it
        auto s2 = std::make_shared<TIMapedMemStream>(dir.str(), "", true);
        s2->SetTransferFinished(false);
        TMFileStream h(&owner);
        h.AttachNetwork(s2, 0);
        auto size = std::async(std::launch::async, [&] { return h.GetSize(); });
        EXPECT_EQ(size.wait_for(200ms), std::future_status::timeout);
        s2->SetFullSize(500000);
        ASSERT_EQ(size.wait_for(5s), std::future_status::ready);
        EXPECT_EQ(size.get(), 500000);
        // After a seek the next read announces its range before it waits; Stop ends the wait.
        h.Seek(400000, soFromBeginning);
        std::vector<unsigned char> buf(1000);
        auto r = std::async(std::launch::async, [&] { return h.Read(1000, buf.data()); });
        EXPECT_TRUE(zul::testkit::WaitUntil([&] { return s2->SnapshotMap().requests.GetCount() != 0; }, 5s,
                                            "the read announcing its range"));
        auto reqs = s2->SnapshotMap().requests;
        ASSERT_EQ(reqs.GetCount(), 1);
        EXPECT_EQ(reqs[0].offset, 400000);
        EXPECT_EQ(reqs[0].length, 1000);
        h.Stop();
        ASSERT_EQ(r.wait_for(5s), std::future_status::ready);
        EXPECT_EQ(r.get(), 0);
    }
    { // an abort from the file buffer fails the wait
        auto s3 = std::make_shared<TIMapedMemStream>(dir.str(), "", true);
        s3->SetTransferFinished(false);
        s3->SetFullSize(1000);
        owner.current = s3.get();
        {
            TMFileStream h(&owner);
            h.AttachNetwork(s3, 1000);
            std::vector<unsigned char> buf(10);
            auto r = std::async(std::launch::async, [&] { return h.Read(10, buf.data()); });
            EXPECT_EQ(r.wait_for(200ms), std::future_status::timeout);
            h.SetAborted();
            ASSERT_EQ(r.wait_for(5s), std::future_status::ready);
            EXPECT_EQ(r.get(), -1);
        }
        EXPECT_EQ(owner.clears, 1);
        EXPECT_EQ(owner.stops, 0); // an aborted stream is not stopped again
        owner.current = nullptr;
    }
    { // the current stream is stopped when its reader goes, unless it already
        // holds the whole file (its transfer ends by itself and keeps the file)
        for (const bool whole : {false, true}) {
            auto s5 = std::make_shared<TIMapedMemStream>(dir.str(), "", true);
            s5->SetTransferFinished(false);
            s5->SetFullSize(1000);
            ASSERT_EQ(s5->SeekAndWrite(0, soFromBeginning, data.data(), whole ? 1000 : 999),
                      whole ? 1000 : 999);
            owner.current = s5.get();
            const int stopsBefore = owner.stops;
            {
                TMFileStream h(&owner);
                h.AttachNetwork(s5, 1000);
            }
            EXPECT_EQ(owner.stops - stopsBefore, whole ? 0 : 1)
                << (whole ? "whole file" : "one byte missing");
            EXPECT_EQ(s5->IsStopped(), !whole);
            owner.current = nullptr;
        }
    }
    { // an answer without a length: the size so far is no end while it runs
        auto s4 = std::make_shared<TIMapedMemStream>(dir.str(), "", true);
        s4->SetTransferFinished(false);
        ASSERT_EQ(s4->SeekAndWrite(0, soFromBeginning, data.data(), 1000), 1000);
        s4->SetFullSize(1000, true);
        TMFileStream h(&owner);
        h.AttachNetwork(s4, 0);
        EXPECT_EQ(h.GetSize(), 1000);
        h.Seek(1000, soFromBeginning);
        std::vector<unsigned char> buf(100);
        auto r = std::async(std::launch::async, [&] { return h.Read(100, buf.data()); });
        EXPECT_EQ(r.wait_for(300ms), std::future_status::timeout) << "the size so far was taken as the end";
        ASSERT_EQ(s4->SeekAndWrite(1000, soFromBeginning, data.data(), 100), 100);
        s4->SetFullSize(1100, true);
        ASSERT_EQ(r.wait_for(5s), std::future_status::ready);
        EXPECT_EQ(r.get(), 100);
        EXPECT_EQ(0, memcmp(buf.data(), data.data(), 100));
        auto end = std::async(std::launch::async, [&] { return h.Read(100, buf.data()); });
        EXPECT_EQ(end.wait_for(300ms), std::future_status::timeout);
        s4->SetTransferFinished(true);
        ASSERT_EQ(end.wait_for(5s), std::future_status::ready);
        EXPECT_EQ(end.get(), 0);
    }
}

// The handle and the read-ahead file stream past 4 GB (sparse files).
TEST(ReaderHandle, SeeksSizesAndReadsPastFourGigabytes) {
    ScratchDir dir("handle-huge");
    const std::int64_t at = (std::int64_t{1} << 32) + 7; // 7 in 32 bits
    auto data = Pattern(100, 31);
    FakeOwner owner;
    auto net = std::make_shared<TIMapedMemStream>(dir.str(), "", true);
    net->SetTransferFinished(false);
    net->SetFullSize(at + 100);
    ASSERT_EQ(net->SeekAndWrite(at, soFromBeginning, data.data(), 100), 100);
    {
        TMFileStream h(&owner);
        h.AttachNetwork(net, 0);
        EXPECT_EQ(h.GetSize(), at + 100);
        EXPECT_EQ(h.Seek(at, soFromBeginning), at);
        std::vector<unsigned char> buf(200);
        EXPECT_EQ(h.Read(200, buf.data()), 100);
        EXPECT_EQ(0, memcmp(buf.data(), data.data(), 100));
        EXPECT_EQ(h.Seek(-100, soFromCurrent), at);
    }
    {
        TIAPIFileStream f(dir.file("sparse.bin"));
        ASSERT_EQ(f.Seek(at, soFromBeginning), at);
        ASSERT_EQ(f.Write(data.data(), 100), 100);
    }
    TIBufferedFileStream f(dir.file("sparse.bin"));
    EXPECT_EQ(f.GetSize(), at + 100);
    EXPECT_EQ(f.Seek(at + 50, soFromBeginning), at + 50);
    std::vector<unsigned char> buf(100);
    EXPECT_EQ(f.Read(buf.data(), 100), 50);
    EXPECT_EQ(0, memcmp(buf.data(), data.data() + 50, 50));
}

// A player that seeks far ahead in an endless stream's ring: the handle lets
// the ring drop what it skips, so the writer brings the range instead of both
// waiting until the stream is stopped.
TEST(ReaderHandle, ReaderFarAheadInARingGetsItsBytes) {
    ScratchDir dir("handle-ring");
    const int ring = TIAPIFileStream::kRingCapacity;
    auto data = Pattern(3 * ring, 33);
    FakeOwner owner;
    auto net = std::make_shared<TIMapedMemStream>(dir.str(), "", true);
    net->SetRingMode(1);
    net->SetTransferFinished(false);
    ASSERT_EQ(net->SeekAndWrite(0, soFromBeginning, data.data(), ring), ring); // full
    TMFileStream h(&owner);
    h.AttachNetwork(net, 0);
    const std::int64_t ahead = 2 * ring + 4321;
    h.Seek(ahead, soFromBeginning);
    std::vector<unsigned char> buf(100);
    auto r = std::async(std::launch::async, [&] { return h.Read(100, buf.data()); });
    std::int64_t written = ring;
    auto until = std::chrono::steady_clock::now() + 20s;
    while (written < ahead + 100 && std::chrono::steady_clock::now() < until) {
        int put = net->SeekAndWrite(written, soFromBeginning, data.data() + written, 65536);
        if (put > 0)
            written += put;
        else
            std::this_thread::sleep_for(5ms);
    }
    ASSERT_GE(written, ahead + 100) << "the writer found no room";
    ASSERT_EQ(r.wait_for(10s), std::future_status::ready);
    EXPECT_EQ(r.get(), 100);
    EXPECT_EQ(0, memcmp(buf.data(), data.data() + ahead, 100));
}
