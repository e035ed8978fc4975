#include "server/peer_wire.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace peer;

namespace {
std::vector<std::uint8_t> B(std::initializer_list<int> v) {
    std::vector<std::uint8_t> out;
    for (int x : v)
        out.push_back(static_cast<std::uint8_t>(x));
    return out;
}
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

TEST(PeerWire, UserRecordFieldsSitAtTheirOffsetsAndAreCut) {
    UserRecord r;
    r.SetId(0x01020304);
    r.SetControl(-1);
    r.SetServerControl(7);
    r.SetHost("192.168.100.200");
    r.SetPort(2332);
    r.SetNick("a-nick-longer-than-fifteen");
    r.SetComment(std::string(80, 'c'));
    const auto& b = r.Bytes();
    EXPECT_EQ(b[0], 0x04);
    EXPECT_EQ(b[3], 0x01);
    EXPECT_EQ(LoadInt32(&b[4]), -1);
    EXPECT_EQ(LoadInt32(&b[8]), 7);
    EXPECT_EQ(b[12], 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[13])), "192.168.100.200");
    EXPECT_EQ(LoadInt32(&b[44]), 2332);
    EXPECT_EQ(r.Nick(), "a-nick-longer-"); // 14 characters and the NUL fill the 15-byte field
    EXPECT_EQ(b[48 + 14], 0);
    EXPECT_EQ(r.Comment().size(), 52u);
    EXPECT_EQ(b[175], 0);

    // A record whose field has no NUL inside it still reads within the field.
    auto raw = r.Bytes();
    std::fill(raw.begin() + 48, raw.begin() + 63, 'N');
    EXPECT_EQ(UserRecord::FromBytes(raw).Nick(), std::string(15, 'N'));
}

TEST(PeerWire, ElementBlockCarriesItsSizeAndFiveTexts) {
    ElementBlock e{"C:\\M\\a.mp3", "", "h.htm", "i.ico", "1;2;3;4"};
    WireWriter w;
    WriteElementBlock(w, e);
    const std::int32_t s = LoadInt32(w.Data().data());
    EXPECT_EQ(s, static_cast<std::int32_t>(10 + 0 + 5 + 5 + 7 + 5));
    EXPECT_EQ(w.Size(), 4u + static_cast<std::size_t>(s));
    WireReader r(w.Data());
    EXPECT_EQ(ReadElementBlock(r), e);

    // A block whose texts do not all end inside it is refused.
    auto bad = B({6, 0, 0, 0, 'a', 0, 0, 0, 0, 'b'});
    WireReader rb(bad);
    EXPECT_FALSE(ReadElementBlock(rb));
}

TEST(PeerWire, StructureRecordOfAListFileHasTheSizeTheFormatGives) {
    StructureNode n;
    n.name = "Rock.lst";
    n.kind = kKindListFile;
    n.icon = "#\\i.ico";
    n.list_file = "[List]\r\n1=a\r\n";
    WireWriter w;
    WriteStructureNode(w, n);
    const std::size_t expected = (4 + 8 + 1) + 4 + (4 + 1) * 3 + (4 + 7 + 1) + 4 + n.list_file.size();
    EXPECT_EQ(w.Size(), expected);

    StructureNode folder;
    folder.name = "Top";
    folder.kind = kKindFolder;
    folder.folder_description = "[List]\r\n1=Rock.lst\r\n2=Gone\r\n";
    folder.folder_list = "";
    StructureNode gone;
    gone.name = "Gone";
    folder.children = {n, gone};
    StructureNode sharings{".Sharings", kKindSharings};
    WireWriter w2;
    WriteStructureNode(w2, folder);
    WriteStructureNode(w2, sharings);
    WireReader r(w2.Data());
    EXPECT_EQ(ReadStructureNode(r), folder);
    EXPECT_EQ(ReadStructureNode(r), sharings);
    EXPECT_EQ(r.Remaining(), 0u);
}

TEST(PeerWire, StructureParserRefusesLyingCountsAndDeepNesting) {
    WireWriter w;
    w.Text("F");
    w.Int32(kKindFolder);
    for (int i = 0; i < 4; ++i)
        w.Text("");
    w.Int32(0);
    w.Int32(0);
    w.Int32(0x7FFFFFFF); // children count far beyond the bytes that follow
    WireReader r(w.Data());
    EXPECT_FALSE(ReadStructureNode(r));

    StructureNode deep{"d", kKindFolder};
    for (int i = 0; i < 10; ++i) {
        StructureNode parent{"d", kKindFolder};
        parent.children.push_back(deep);
        deep = parent;
    }
    WireWriter w2;
    WriteStructureNode(w2, deep);
    WireReader shallow(w2.Data());
    EXPECT_FALSE(ReadStructureNode(shallow, 5));
    WireReader enough(w2.Data());
    EXPECT_TRUE(ReadStructureNode(enough, 10));
}

TEST(PeerWire, SendBufferFollowsTheReplySize) {
    EXPECT_EQ(SendBufferForReply(4999), std::nullopt);
    EXPECT_EQ(SendBufferForReply(5000), 7500);
    EXPECT_EQ(SendBufferForReply(24999), 37498);
    EXPECT_EQ(SendBufferForReply(25000), 30000);
    EXPECT_EQ(SendBufferForReply(40000), 30000);
}
