#include "protocol/wire.h"

#include "protocol/tests/test_bytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace peer;

namespace {
using peer::testing::B;
} // namespace

TEST(PeerWire, TextsCountTheirNulAndStopAtTheFirstNul) {
    WireWriter w;
    w.Text("");
    w.Text("ab");
    w.Text(std::string("x\0y", 3)); // an embedded NUL cuts the text so L matches what is read
    w.Int32(-2);
    EXPECT_EQ(w.Data(),
              B({1, 0, 0, 0, 0, 3, 0, 0, 0, 'a', 'b', 0, 2, 0, 0, 0, 'x', 0, 0xFE, 0xFF, 0xFF, 0xFF}));

    // L larger than the text: the text ends at the first NUL, all L bytes are consumed.
    const auto in = B({5, 0, 0, 0, 'h', 'i', 0, 'z', 'z', 7, 0, 0, 0});
    WireReader r(in);
    EXPECT_EQ(r.Text(), "hi");
    EXPECT_EQ(r.Int32(), 7);
    EXPECT_EQ(r.Remaining(), 0u);
}

TEST(PeerWire, ReaderRefusesBadLengthsAndStaysFailed) {
    struct Case {
        std::vector<std::uint8_t> bytes;
        const char* why;
    } cases[] = {
        {B({0xFF, 0xFF, 0xFF, 0xFF}), "negative length"},
        {B({0x01, 0x10, 0, 0}), "4097 is above the text bound"},
        {B({3, 0, 0, 0, 'a'}), "length beyond the data"},
        {B({1, 0}), "truncated length field"},
    };
    for (const auto& c : cases) {
        WireReader r(c.bytes);
        EXPECT_FALSE(r.Text()) << c.why;
        EXPECT_FALSE(r.Ok()) << c.why;
        EXPECT_FALSE(r.Int32()) << c.why;
    }
    std::vector<std::uint8_t> max(4 + 4096, 'q');
    StoreInt32(max.data(), 4096);
    WireReader ok(max);
    EXPECT_EQ(ok.Text()->size(), 4096u);
}

TEST(PeerWire, CommandNumbersWithLowByte0x19AreTheAbortMarker) {
    struct Case {
        std::int32_t raw, cmd;
    } cases[] = {{0x19, 25},       {LoadInt32(kAbortMarker.data()), 25},
                 {0x7FFFFF19, 25}, {-1, -1},
                 {26, 26},         {1000, 1000},
                 {12, 12},         {0x119, 25}};
    for (auto c : cases)
        EXPECT_EQ(NormalizeCommand(c.raw), c.cmd) << c.raw;
}

TEST(PeerWire, AbortMatcherFindsSplitMarkersButNotAfterARepeatedFirstByte) {
    AbortMatcher m;
    std::span<const std::uint8_t> marker(kAbortMarker);
    EXPECT_FALSE(m.Feed(marker.first(4)));
    EXPECT_EQ(m.Counter(), 4);
    EXPECT_EQ(m.Feed(marker.subspan(4)), 4u);
    EXPECT_EQ(m.Counter(), 0);

    // 19 19 08 50 CC FD 09 13 32: the second 0x19 only resets the counter.
    auto doubled = B({0x19, 0x19, 0x08, 0x50, 0xCC, 0xFD, 0x09, 0x13, 0x32});
    EXPECT_FALSE(m.Feed(doubled));
    EXPECT_EQ(m.Counter(), 0);

    // Marker in the middle of a read: the position after its last byte; the rest is not examined.
    auto mid = B({'a', 'b', 0x19, 0x08, 0x50, 0xCC, 0xFD, 0x09, 0x13, 0x32, 0x19, 0x08});
    EXPECT_EQ(m.Feed(mid), 10u);
    EXPECT_EQ(m.Counter(), 0);

    // A byte-at-a-time marker.
    for (std::size_t i = 0; i < 7; ++i)
        EXPECT_FALSE(m.Feed(marker.subspan(i, 1)));
    EXPECT_EQ(m.Feed(marker.subspan(7, 1)), 1u);
}

TEST(PeerWire, EachSideTakesTextsByItsOwnRule) {
    // What the server takes in a request, what a client takes in a reply, and
    // what a record of its own size holds: the bounds of L and the final NUL.
    struct Case {
        std::vector<std::uint8_t> bytes;
        std::optional<std::string> request, reply, record;
        const char* why;
    } cases[] = {
        {B({1, 0, 0, 0, 0}), "", "", "", "the empty text"},
        {B({0, 0, 0, 0}), std::nullopt, std::nullopt, "", "L = 0 has no room for the NUL"},
        {B({3, 0, 0, 0, 'a', 'b', 'c'}), "abc", std::nullopt, "abc", "no NUL at the end"},
        {B({4, 0, 0, 0, 'a', 0, 'b', 0}), "a", "a", "a", "an early NUL ends the text"},
    };
    for (const auto& c : cases) {
        WireReader req(c.bytes), rep(c.bytes), rec(c.bytes);
        EXPECT_EQ(ReadText(req, kRequestText), c.request) << c.why;
        EXPECT_EQ(ReadText(rep, kReplyText), c.reply) << c.why;
        EXPECT_EQ(rec.Text(), c.record) << c.why;
    }
    // The bounds themselves: a request text of 4097 bytes is refused, a reply text of 65536 taken.
    std::vector<std::uint8_t> big(4 + 65537, 'q');
    StoreInt32(big.data(), 4097);
    WireReader req(big);
    EXPECT_FALSE(ReadText(req, kRequestText));
    StoreInt32(big.data(), 65536);
    big[4 + 65535] = 0;
    WireReader rep(big);
    EXPECT_EQ(ReadText(rep, kReplyText)->size(), 65535u);
    StoreInt32(big.data(), 65537);
    WireReader over(big);
    EXPECT_FALSE(ReadText(over, kReplyText));
}

TEST(PeerWire, CountsAndSizedBytesStayInTheirBounds) {
    const auto counts = B({0xA0, 0x86, 0x01, 0x00, 0xA1, 0x86, 0x01, 0x00, 0xFF, 0xFF, 0xFF, 0xFF});
    WireReader r(counts);
    EXPECT_EQ(ReadCount(r), 100000);
    EXPECT_FALSE(ReadCount(r)) << "100001 entries";
    WireReader neg(std::span<const std::uint8_t>(counts).subspan(8));
    EXPECT_FALSE(ReadCount(neg)) << "a negative count";

    WireWriter w;
    w.Sized("abc");
    w.Sized("");
    WireReader s(w.Data());
    EXPECT_EQ(ReadSized(s, 3), (std::vector<std::uint8_t>{'a', 'b', 'c'}));
    EXPECT_EQ(ReadSized(s, 3), std::vector<std::uint8_t>{});
    WireReader small(w.Data());
    EXPECT_FALSE(ReadSized(small, 2)) << "more than the bound";
}

TEST(PeerWire, MatcherWithAnOutsideCountGoesOnAcrossCalls) {
    const std::uint8_t* m = kAbortMarker.data();
    int count = 0;
    EXPECT_FALSE(MatchAbortMarker(count, m, 3));
    EXPECT_EQ(count, 3);
    EXPECT_TRUE(MatchAbortMarker(count, m + 3, 5));
    EXPECT_EQ(count, 0);

    // A byte that breaks a partial match is not tried again as a first byte.
    const std::uint8_t broken[] = {0x19, 0x08, 0x19, 0x08, 0x50, 0xCC, 0xFD, 0x09, 0x13, 0x32};
    count = 0;
    EXPECT_FALSE(MatchAbortMarker(count, broken, sizeof broken));

    std::uint8_t buf[12] = {1, 2};
    std::memcpy(buf + 2, m, 8);
    count = 0;
    EXPECT_TRUE(MatchAbortMarker(count, buf, sizeof buf));
    count = 99; // a count that cannot be is taken as none
    EXPECT_TRUE(MatchAbortMarker(count, m, 8));
}

TEST(PeerWire, SendBufferFollowsTheReplySize) {
    EXPECT_EQ(SendBufferForReply(4999), std::nullopt);
    EXPECT_EQ(SendBufferForReply(5000), 7500);
    EXPECT_EQ(SendBufferForReply(24999), 37498);
    EXPECT_EQ(SendBufferForReply(25000), 30000);
    EXPECT_EQ(SendBufferForReply(40000), 30000);
}
