// The records the commands carry: the user record at its fixed offsets, the
// element block, the structure stream and the file-transfer pairs.
#include "protocol/element_block.h"
#include "protocol/file_transfer.h"
#include "protocol/structure.h"
#include "protocol/user_record.h"

#include "protocol/tests/test_bytes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace peer;

namespace {
using peer::testing::B;

std::vector<std::uint8_t> Texts(std::initializer_list<std::string> texts) {
    std::vector<std::uint8_t> b;
    for (const auto& t : texts) {
        b.insert(b.end(), t.begin(), t.end());
        b.push_back(0);
    }
    return b;
}
} // namespace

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

TEST(PeerWire, ElementBlockIsTakenOnlyWhenItsTextsFillItExactly) {
    struct Case {
        std::vector<std::uint8_t> body;
        bool ok;
        const char* why;
    } cases[] = {
        {Texts({"C:\\a.mp3", "", "", "", ""}), true, "empty AdvProp"},
        {Texts({"C:\\a.mp3", "i.bmp", "p.htm", "i.ico", "1;2;3;4"}), true, "full"},
        {Texts({"C:\\a.mp3", "", "", ""}), false, "missing AdvProp"},
        {Texts({"a", "", "", "", "", "x"}), false, "bytes left over"},
        {B({'C', ':', 'a'}), false, "no terminator"},
        {{}, false, "empty"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DecodeElementBlock(c.body).has_value(), c.ok) << c.why;
        WireWriter w;
        w.Int32(static_cast<std::int32_t>(c.body.size()));
        w.Bytes(c.body);
        WireReader r(w.Data());
        EXPECT_EQ(ReadElementBlock(r).has_value(), c.ok) << c.why;
    }
    // A size outside 5..the bound is refused before the block is read.
    for (std::int32_t size : {4, -1, kMaxElementBlock + 1}) {
        WireWriter w;
        w.Int32(size);
        w.Bytes(std::vector<std::uint8_t>(8, 0));
        WireReader r(w.Data());
        EXPECT_FALSE(ReadElementBlock(r)) << size;
    }
}

TEST(PeerWire, FilePairsAreOffsetThenLength) {
    EXPECT_EQ(file::EncodePair({0x01020304, -1}),
              (std::array<std::uint8_t, 8>{4, 3, 2, 1, 0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(file::EncodePair(file::kEndPair),
              (std::array<std::uint8_t, 8>{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
    const auto b = file::EncodePair({20000, 5000});
    EXPECT_EQ(file::DecodePair(b.data()), (file::Pair{20000, 5000}));
    EXPECT_TRUE(file::DecodePair(file::EncodePair(file::kEndPair).data()).IsEnd());

    WireWriter w;
    file::WriteRequest(w, "C:\\m\\a.mp3", file::kBlockSize);
    WireReader r(w.Data());
    EXPECT_EQ(r.Int32(), kCmdFile);
    const auto req = file::ReadRequest(r);
    ASSERT_TRUE(req);
    EXPECT_EQ(req->path, "C:\\m\\a.mp3");
    EXPECT_EQ(req->block_size, 20000);

    struct Case {
        file::Pair header;
        bool inside;
    } cases[] = {
        {{0, 20000}, true}, {{40000, 5000}, true}, {{40000, 5001}, false}, {{0, 20001}, false},
        {{-1, 10}, false},  {{0, 0}, false},       {{0, -5}, false},       {{INT32_MAX - 10, 100}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(file::IsBlockInside(c.header, 45000, 20000), c.inside)
            << c.header.offset << "," << c.header.length;
}
