// The server's socket transport on real loopback connections: what a peer
// sent comes out whole and in order however the reads cut it, a close reads
// as the end after the last byte, a read that timed out loses nothing, and a
// shutdown from another thread ends a waiting read.
#include "testkit/net_win.h" // before windows.h: it brings winsock2.h

#include "server/winsock_transport_win.h"
#include "testkit/ports.h"
#include "testkit/wait.h"

#include <gtest/gtest.h>

#include <future>
#include <string>
#include <vector>

namespace {

using namespace zul::testkit;
using zulserver::WinsockTransport;
using Wait = peer::Transport::Wait;

constexpr char kServer[] = "127.0.0.2";

// A connected pair: the peer's plain socket and the server's end in the transport.
struct Pair {
    UniqueSocket peer;
    std::unique_ptr<WinsockTransport> server;
};

Pair Connect() {
    StartWinsock();
    const int port = TestPort(310);
    UniqueSocket listening(::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
    const BOOL reuse = TRUE;
    ::setsockopt(listening.get(), SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&reuse),
                 sizeof reuse);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<u_short>(port));
    ::inet_pton(AF_INET, kServer, &a.sin_addr);
    Pair p;
    if (::bind(listening.get(), reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::listen(listening.get(), 1) != 0)
        return p;
    p.peer.reset(::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
    if (::connect(p.peer.get(), reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) return p;
    p.server = std::make_unique<WinsockTransport>(UniqueSocket(::accept(listening.get(), nullptr, nullptr)),
                                                  "127.0.0.1");
    return p;
}

std::string Pattern(std::size_t n) {
    std::string s(n, 0);
    for (std::size_t i = 0; i < n; ++i)
        s[i] = static_cast<char>(i * 7 + i / 251);
    return s;
}

// Reads until want bytes came, each read at most the next of the sizes (in
// turn); between reads it counts what waits, which lets more bytes in behind
// the ones not read yet.
std::string ReadInPieces(WinsockTransport& t, std::size_t want, const std::vector<std::size_t>& sizes) {
    std::string got;
    std::vector<std::uint8_t> buf(1 << 16);
    for (std::size_t i = 0; got.size() < want; ++i) {
        const std::size_t n = std::min(sizes[i % sizes.size()], want - got.size());
        const long r = t.RecvWithin(buf.data(), n, kStepBound);
        if (r <= 0) break;
        got.append(reinterpret_cast<const char*>(buf.data()), static_cast<std::size_t>(r));
        (void)t.Pending();
    }
    return got;
}

} // namespace

TEST(WinsockTransport, BytesComeOutWholeAndInOrderHoweverTheReadsCutThem) {
    Pair p = Connect();
    ASSERT_TRUE(p.server && p.peer);
    // More than the transport buffers at once, so its buffer fills, is read
    // out and refills while bytes of one send straddle the refills.
    const std::string sent = Pattern(100000);
    for (const auto& sizes : std::vector<std::vector<std::size_t>>{{1, 3, 8, 4096, 9000}, {8}, {65536}}) {
        ASSERT_TRUE(SendAll(p.peer.get(), sent.data(), static_cast<int>(sent.size())));
        EXPECT_EQ(ReadInPieces(*p.server, sent.size(), sizes), sent) << sizes.size() << " sizes";
        EXPECT_EQ(p.server->Pending(), 0u);
    }

    // Bytes that have come in are counted without reading them; reading takes them.
    const std::string pair = Pattern(8);
    ASSERT_TRUE(SendAll(p.peer.get(), pair.data(), 8));
    ASSERT_TRUE(WaitUntil(
        [&] { return p.server->WaitReadable(peer::Millis(100)) == Wait::kReady && p.server->Pending() >= 8; },
        kStepBound, "eight bytes waiting"));
    EXPECT_EQ(p.server->Pending(), 8u);
    std::uint8_t b[8];
    ASSERT_EQ(p.server->Recv(b, 8), 8);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(b), 8), pair);
    EXPECT_EQ(p.server->Pending(), 0u);
}

TEST(WinsockTransport, AReadThatTimedOutLosesNothingAndACloseReadsAsTheEnd) {
    Pair p = Connect();
    ASSERT_TRUE(p.server && p.peer);
    std::uint8_t b[16];
    // Nothing was sent: the bounded waits end empty-handed.
    EXPECT_EQ(p.server->WaitReadable(peer::Millis(50)), Wait::kTimeout);
    EXPECT_EQ(p.server->RecvWithin(b, sizeof b, peer::Millis(50)), -1);
    // The receive that was waiting then still takes what comes.
    ASSERT_TRUE(SendAll(p.peer.get(), "hello", 5));
    ::shutdown(p.peer.get(), SD_SEND);
    EXPECT_EQ(ReadInPieces(*p.server, 5, {2}), "hello");
    EXPECT_EQ(p.server->RecvWithin(b, sizeof b, kStepBound), 0);
    EXPECT_EQ(p.server->WaitReadable(kStepBound), Wait::kReady);
    EXPECT_EQ(p.server->Pending(), 0u);
}

TEST(WinsockTransport, AShutdownFromAnotherThreadEndsAWaitingRead) {
    Pair p = Connect();
    ASSERT_TRUE(p.server && p.peer);
    std::promise<void> waiting;
    auto read = std::async(std::launch::async, [&] {
        std::uint8_t b[4];
        waiting.set_value();
        // Far longer than the test's bound: only the shutdown ends it in time.
        const long r = p.server->RecvWithin(b, sizeof b, peer::Millis(600000));
        p.server->Close();
        return r;
    });
    waiting.get_future().wait();
    p.server->Shutdown();
    ASSERT_EQ(read.wait_for(kStepBound), std::future_status::ready) << "the read did not end";
    EXPECT_LE(read.get(), 0);
}
