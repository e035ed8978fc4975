// The SOCKS5 request bytes and the client side of the peer file command,
// against an in-memory peer that serves a file as the sharing server does:
// sequential blocks unasked, a requested range when asked.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <deque>
#include <functional>
#include <optional>
#include <thread>

#include "net/peer_read.h"
#include "net/socks5.h"
#include "protocol/wire.h"
#include "testkit/files.h"

namespace zul::net {
namespace {

using zul::testkit::Pattern;
using zul::testkit::ScratchDir;

TEST(Socks5, RequestBytes) {
    EXPECT_EQ(socks5::Greeting(false), (std::vector<std::uint8_t>{5, 1, 0}));
    EXPECT_EQ(socks5::Greeting(true), (std::vector<std::uint8_t>{5, 2, 0, 2}));

    const auto req = socks5::ConnectRequest("abcdefg", 2332);
    ASSERT_TRUE(req);
    ASSERT_EQ(req->size(), 14u);
    EXPECT_EQ((std::vector<std::uint8_t>(req->begin(), req->begin() + 5)),
              (std::vector<std::uint8_t>{5, 1, 0, 3, 7}));
    EXPECT_EQ((*req)[12], 0x09);
    EXPECT_EQ((*req)[13], 0x1C);

    EXPECT_TRUE(socks5::ConnectRequest(std::string(255, 'h'), 1));
    EXPECT_FALSE(socks5::ConnectRequest(std::string(256, 'h'), 1));
    EXPECT_FALSE(socks5::ConnectRequest("", 1));

    const auto login = socks5::LoginRequest("ab", "xyz");
    ASSERT_TRUE(login);
    EXPECT_EQ(*login, (std::vector<std::uint8_t>{1, 2, 'a', 'b', 3, 'x', 'y', 'z'}));
    EXPECT_FALSE(socks5::LoginRequest(std::string(256, 'u'), "p"));
    EXPECT_FALSE(socks5::LoginRequest("u", std::string(256, 'p')));

    EXPECT_EQ(socks5::BoundAddressLength(1, 0), 4u);
    EXPECT_EQ(socks5::BoundAddressLength(4, 0), 16u);
    EXPECT_EQ(socks5::BoundAddressLength(3, 9), 9u);
    EXPECT_FALSE(socks5::BoundAddressLength(2, 0));
}

TEST(NetworkLocation, Split) {
    std::string link, path;
    ASSERT_TRUE(SplitNetworkLocation(".\\Network\\Bob\\Rock\\song.mp3", link, path));
    EXPECT_EQ(link, "Bob");
    EXPECT_EQ(path, "Rock\\song.mp3");
    for (const char* bad : {".\\Network\\Bob", ".\\Network\\Bob\\", ".\\Network\\\\x", "C:\\music\\a.mp3",
                            "http://h/a.mp3", ".\\Network\\"})
        EXPECT_FALSE(SplitNetworkLocation(bad, link, path)) << bad;
}

// The server side of the file command, driven by the client's own calls.
class FakePeer final : public PeerChannel {
  public:
    explicit FakePeer(std::vector<unsigned char> file) : file_(std::move(file)) {}

    std::optional<std::int32_t> sizeOverride;
    // Changes the header of the n-th block (0-based) before it goes out.
    std::function<void(int n, std::int32_t& offset, std::int32_t& length)> tamper;
    int endAfterBlocks = -1;            // the peer ends the transfer after this many blocks
    int stallAfterBlocks = -1;          // the peer sends nothing more after this many blocks
    std::function<void(int n)> onBlock; // after the n-th block was handed over

    std::vector<std::pair<std::int32_t, std::int32_t>> requests; // pairs the client sent
    std::string path;
    std::int32_t blockSize = 0;
    int commands = 0;

    int SendBuffer(const void* data, int n) override {
        auto p = static_cast<const std::uint8_t*>(data);
        in_.insert(in_.end(), p, p + n);
        Parse();
        return n;
    }

    int ReceiveBuffer(void* data, int n) override {
        if (static_cast<int>(out_.size()) < n) Produce();
        if (static_cast<int>(out_.size()) < n) return -1; // a real peer would stall here
        std::copy(out_.begin(), out_.begin() + n, static_cast<std::uint8_t*>(data));
        out_.erase(out_.begin(), out_.begin() + n);
        return n;
    }

  private:
    void Parse() {
        for (;;) {
            if (commands == 0) {
                if (in_.size() < 8) return;
                const std::int32_t len = peer::LoadInt32(&in_[4]);
                if (static_cast<std::int32_t>(in_.size()) < 8 + len + 4) return;
                EXPECT_EQ(peer::LoadInt32(&in_[0]), 7);
                path.assign(in_.begin() + 8, in_.begin() + 8 + len - 1);
                blockSize = peer::LoadInt32(&in_[8 + len]);
                in_.erase(in_.begin(), in_.begin() + 8 + len + 4);
                ++commands;
                continue;
            }
            if (in_.size() < 8) return;
            requests.emplace_back(peer::LoadInt32(&in_[0]), peer::LoadInt32(&in_[4]));
            pending_.push_back(requests.back());
            in_.erase(in_.begin(), in_.begin() + 8);
        }
    }

    void Produce() {
        const auto total = static_cast<std::int32_t>(file_.size());
        if (!sizeSent_) {
            sizeSent_ = true;
            Int(sizeOverride ? *sizeOverride : total);
            return;
        }
        if (stallAfterBlocks >= 0 && blocks_ >= stallAfterBlocks) return;
        std::int32_t offset, length;
        if (!pending_.empty()) {
            auto [o, n] = pending_.front();
            pending_.pop_front();
            if (o == -1 && n == -1) return;
            offset = o;
            length = n;
        } else {
            offset = next_;
            length = std::min<std::int32_t>(blockSize, total - next_);
            if (length <= 0) return; // at the end: the server waits for a request
        }
        next_ = offset + length;
        if (endAfterBlocks >= 0 && blocks_ >= endAfterBlocks) {
            Int(-1);
            Int(-1);
            return;
        }
        std::int32_t ho = offset, hl = length;
        if (tamper) tamper(blocks_, ho, hl);
        Int(ho);
        Int(hl);
        if (offset >= 0 && length > 0 && offset + length <= total)
            out_.insert(out_.end(), file_.begin() + offset, file_.begin() + offset + length);
        if (onBlock) onBlock(blocks_);
        ++blocks_;
    }

    void Int(std::int32_t v) {
        std::uint8_t b[4];
        peer::StoreInt32(b, v);
        out_.insert(out_.end(), b, b + 4);
    }

    std::vector<unsigned char> file_;
    std::vector<std::uint8_t> in_;
    std::deque<std::uint8_t> out_;
    std::deque<std::pair<std::int32_t, std::int32_t>> pending_;
    bool sizeSent_ = false;
    std::int32_t next_ = 0;
    int blocks_ = 0;
};

std::vector<unsigned char> StreamBytes(TIMapedMemStream& s, std::int32_t from, std::int32_t n) {
    std::vector<unsigned char> b(static_cast<std::size_t>(n));
    s.SetReadPosition(from);
    EXPECT_EQ(s.ReadAvailable(b.data(), n), n);
    return b;
}

class PeerFileCommand : public ::testing::Test {
  protected:
    ScratchDir dir{"peerread"};
    std::vector<unsigned char> file = Pattern(70000, 7);
};

TEST_F(PeerFileCommand, WholeFileArrivesWithTheReadersRangeAtTheStartNotAskedAgain) {
    FakePeer peer(file);
    TIMapedMemStream s(dir.str(), "", true);
    s.AddReadRequest(0, 2500);
    ASSERT_EQ(RunPeerFileCommand(peer, s, "Rock\\song.mp3"), 0);
    EXPECT_EQ(peer.path, "Rock\\song.mp3");
    EXPECT_EQ(peer.blockSize, 20000);
    // The server's run starts at 0 and brings the reader's range with its
    // first block: a request for it would only have it sent twice.
    EXPECT_EQ(peer.requests, (std::vector<std::pair<std::int32_t, std::int32_t>>{{-1, -1}})); // the end pair
    EXPECT_EQ(s.GetFullSize(), 70000);
    EXPECT_EQ(s.GetLoadedSize(), 70000);
    EXPECT_EQ(s.SnapshotMap().blocks.size(), 1u);
    EXPECT_EQ(StreamBytes(s, 0, 70000), file);
}

TEST_F(PeerFileCommand, SeekingReaderGetsItsRangeBeforeTheRest) {
    FakePeer peer(file);
    TIMapedMemStream s(dir.str(), "", true);
    s.AddReadRequest(50000, 4096);
    bool sawRequestFirst = false;
    peer.onBlock = [&](int n) {
        // Called as block n goes out: block 0 is in the stream by the time block 1 goes.
        if (n == 1) sawRequestFirst = s.IsRangeLoaded(50000, 4096) && !s.IsRangeLoaded(0, 1);
    };
    ASSERT_EQ(RunPeerFileCommand(peer, s, "a.mp3"), 0);
    EXPECT_EQ(peer.requests.front(), std::make_pair(50000, 4096));
    EXPECT_TRUE(sawRequestFirst);
    EXPECT_EQ(StreamBytes(s, 0, 70000), file);
}

// The player reads the stream on its own thread while the exchange fills it:
// its waiting read gets its bytes whether or not its range was asked for.
TEST_F(PeerFileCommand, AReaderOnAnotherThreadGetsItsBytesWhileTheExchangeRuns) {
    FakePeer peer(file);
    TIMapedMemStream s(dir.str(), "", true);
    std::vector<unsigned char> got(5000);
    std::atomic<int> read{-9};
    std::thread player([&] {
        s.SetReadPosition(60000);
        read = s.Read(got.data(), 5000);
    });
    const int result = RunPeerFileCommand(peer, s, "a.mp3");
    player.join();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(read.load(), 5000);
    EXPECT_TRUE(std::equal(got.begin(), got.end(), file.begin() + 60000));
    EXPECT_EQ(StreamBytes(s, 0, 70000), file);
}

TEST_F(PeerFileCommand, RefusalAndBadSizeFailWithoutWriting) {
    for (std::int32_t size : {-1, -2, INT32_MIN}) {
        FakePeer peer(file);
        peer.sizeOverride = size;
        TIMapedMemStream s(dir.str(), "", true);
        EXPECT_EQ(RunPeerFileCommand(peer, s, "a.mp3"), -1) << size;
        EXPECT_EQ(s.GetLoadedSize(), 0) << size;
        EXPECT_EQ(s.GetFullSize(), 0) << size;
    }
}

TEST_F(PeerFileCommand, HostileBlockHeadersFailBeforeAnythingIsWritten) {
    struct Case {
        const char* what;
        std::int32_t offset, length;
    } cases[] = {
        {"negative offset", -5, 100}, {"zero length", 0, 0},
        {"negative length", 0, -100}, {"longer than asked", 0, 20001},
        {"past the end", 69990, 100}, {"overflowing end", INT32_MAX - 10, 100},
    };
    for (const auto& c : cases) {
        FakePeer peer(file);
        peer.tamper = [&](int n, std::int32_t& o, std::int32_t& l) {
            if (n == 1) {
                o = c.offset;
                l = c.length;
            }
        };
        TIMapedMemStream s(dir.str(), "", true);
        EXPECT_EQ(RunPeerFileCommand(peer, s, "a.mp3"), -1) << c.what;
        // Only the first, honest block is in the stream.
        EXPECT_EQ(s.GetLoadedSize(), 20000) << c.what;
        EXPECT_EQ(s.GetFileLength(), 70000) << c.what;
    }
}

TEST_F(PeerFileCommand, EarlyEndLeavesAPartialStream) {
    FakePeer peer(file);
    peer.endAfterBlocks = 2;
    TIMapedMemStream s(dir.str(), "", true);
    EXPECT_EQ(RunPeerFileCommand(peer, s, "a.mp3"), 0);
    EXPECT_EQ(s.GetLoadedSize(), 40000);
    EXPECT_LT(s.GetLoadedSize(), s.GetFullSize());
    EXPECT_EQ(peer.requests.back(), std::make_pair(-1, -1));
}

TEST_F(PeerFileCommand, StoppedStreamEndsWithResultOne) {
    FakePeer peer(file);
    TIMapedMemStream s(dir.str(), "", true);
    peer.onBlock = [&](int n) {
        if (n == 0) (void)s.StopStream();
    };
    EXPECT_EQ(RunPeerFileCommand(peer, s, "a.mp3"), 1);
    EXPECT_EQ(s.GetLoadedSize(), 20000);
    EXPECT_EQ(peer.requests.back(), std::make_pair(-1, -1));
}

TEST_F(PeerFileCommand, StalledPeerFails) {
    // One block, then silence: the channel's bounded receive fails the read.
    FakePeer peer(file);
    peer.stallAfterBlocks = 1;
    TIMapedMemStream s(dir.str(), "", true);
    EXPECT_EQ(RunPeerFileCommand(peer, s, "a.mp3"), -1);
    EXPECT_EQ(s.GetLoadedSize(), 20000);
}

TEST_F(PeerFileCommand, AResumedTargetAsksForItsFirstMissingByteAndDoesNotGrowAhead) {
    // A download target that already holds the first 30000 bytes: they count as
    // filled, so the first request starts after them and nothing before them
    // comes again; the file grows only with the blocks that arrive.
    const std::string target = dir.file("resumed.mp3");
    zul::testkit::WriteFile(target, std::vector<unsigned char>(file.begin(), file.begin() + 30000));
    {
        FakePeer peer(file);
        peer.stallAfterBlocks = 1;
        TIMapedMemStream s("", target, false);
        ASSERT_TRUE(s.IsOpen());
        PeerFileOptions keep;
        keep.presize = false;
        EXPECT_EQ(RunPeerFileCommand(peer, s, "a.mp3", keep), -1);
        ASSERT_FALSE(peer.requests.empty());
        EXPECT_EQ(peer.requests.front().first, 30000);
        EXPECT_EQ(s.GetFileLength(), 50000)
            << "a failed transfer leaves no grown file to pass for a whole one";
    }
    FakePeer peer(file);
    TIMapedMemStream s("", target, false);
    PeerFileOptions keep;
    keep.presize = false;
    ASSERT_EQ(RunPeerFileCommand(peer, s, "a.mp3", keep), 0);
    EXPECT_EQ(peer.requests.front().first, 50000);
    EXPECT_EQ(peer.requests.back(), std::make_pair(-1, -1));
    EXPECT_EQ(StreamBytes(s, 0, 70000), file);
}

TEST_F(PeerFileCommand, AReaderRangeLongerThanABlockIsTakenWhole) {
    // The server answers a requested range in one block of that length.
    FakePeer peer(file);
    TIMapedMemStream s(dir.str(), "", true);
    s.AddReadRequest(30000, 25000);
    ASSERT_EQ(RunPeerFileCommand(peer, s, "a.mp3"), 0);
    EXPECT_EQ(peer.requests.front(), std::make_pair(30000, 25000));
    EXPECT_EQ(StreamBytes(s, 0, 70000), file);
}

TEST_F(PeerFileCommand, TheObserverMayEndTheExchange) {
    struct Stopper final : PeerReadObserver {
        std::int32_t refuseSize = -1; // SizeKnown answers false for this total
        int blocksAllowed = 1 << 30;
        std::vector<std::pair<std::int32_t, std::int32_t>> written;
        bool SizeKnown(std::int32_t total) override { return total != refuseSize; }
        bool BlockWritten(std::int32_t o, std::int32_t n) override {
            written.emplace_back(o, n);
            return static_cast<int>(written.size()) < blocksAllowed;
        }
    };
    {
        Stopper stop;
        stop.refuseSize = 70000;
        FakePeer peer(file);
        TIMapedMemStream s(dir.str(), "", true);
        EXPECT_EQ(RunPeerFileCommand(peer, s, "a.mp3", {&stop}), 1);
        EXPECT_EQ(s.GetFullSize(), 0) << "a refused size is not taken";
        EXPECT_EQ(peer.requests, (std::vector<std::pair<std::int32_t, std::int32_t>>{{-1, -1}}));
    }
    Stopper stop;
    stop.blocksAllowed = 2;
    FakePeer peer(file);
    TIMapedMemStream s(dir.str(), "", true);
    EXPECT_EQ(RunPeerFileCommand(peer, s, "a.mp3", {&stop}), 1);
    EXPECT_EQ(stop.written, (std::vector<std::pair<std::int32_t, std::int32_t>>{{0, 20000}, {20000, 20000}}));
    EXPECT_EQ(s.GetLoadedSize(), 40000);
    EXPECT_EQ(peer.requests.back(), std::make_pair(-1, -1));
}

TEST_F(PeerFileCommand, EmptyFileCompletesAtOnce) {
    FakePeer peer({});
    TIMapedMemStream s(dir.str(), "", true);
    EXPECT_EQ(RunPeerFileCommand(peer, s, "empty.mp3"), 0);
    EXPECT_EQ(s.GetFullSize(), 0);
    EXPECT_EQ(peer.requests, (std::vector<std::pair<std::int32_t, std::int32_t>>{{-1, -1}}));
}

} // namespace
} // namespace zul::net
