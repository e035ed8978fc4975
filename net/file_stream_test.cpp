#include "net/file_stream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "testkit/files.h"

using namespace zul::net;
using zul::testkit::ScratchDir;

TEST(FileStream, TemporaryTakesFirstFreeNumberAndIsDeleted) {
    ScratchDir dir("tmp");
    zul::testkit::WriteFile(dir.file("0tmpStream.tmp"), {1, 2, 3});
    zul::testkit::WriteFile(dir.file("1tmpStream.tmp"), {4});
    std::string name;
    {
        TIAPIFileStream s(dir.str(), ""); // no trailing separator: one is added
        ASSERT_TRUE(s.IsOpen());
        name = s.GetFileName();
        EXPECT_EQ(std::filesystem::path(name).filename().string(), "2tmpStream.tmp");
        EXPECT_EQ(s.GetFileLength(), 0);
        // The existing files are not touched.
        EXPECT_EQ(std::filesystem::file_size(dir.file("0tmpStream.tmp")), 3u);
        EXPECT_EQ(s.Write("abc", 3), 3);
        EXPECT_EQ(s.GetFileLength(), 3);
    }
    EXPECT_FALSE(std::filesystem::exists(name));
    EXPECT_TRUE(std::filesystem::exists(dir.file("0tmpStream.tmp")));

    // A temporary file handed on stays, with its bytes; keeping it and then
    // letting it go again deletes it as before.
    for (const bool keep : {true, false}) {
        {
            TIAPIFileStream s(dir.str(), "");
            name = s.GetFileName();
            EXPECT_EQ(s.Write("abc", 3), 3);
            s.SetKeepFile(true);
            s.SetKeepFile(keep);
        }
        EXPECT_EQ(std::filesystem::exists(name), keep) << keep;
        if (keep) EXPECT_EQ(std::filesystem::file_size(name), 3u);
    }
}

TEST(FileStream, NamedFileOpenAndMissingFile) {
    ScratchDir dir("named");
    zul::testkit::WriteFile(dir.file("a.bin"), {9, 8, 7, 6});
    {
        TIAPIFileStream s(dir.str(), dir.file("a.bin"));
        EXPECT_FALSE(s.IsTemporary());
        EXPECT_EQ(s.GetFileLength(), 4);
        unsigned char b[8];
        EXPECT_EQ(s.Seek(1, soFromBeginning), 1);
        EXPECT_EQ(s.Read(b, 8), 3);
        EXPECT_EQ(b[0], 8);
        EXPECT_EQ(s.Read(b, 8), 0);
    }
    EXPECT_TRUE(std::filesystem::exists(dir.file("a.bin")));
    TIAPIFileStream missing(dir.str(), dir.file("none.bin"));
    unsigned char b[4];
    EXPECT_FALSE(missing.IsOpen());
    EXPECT_EQ(missing.GetFileLength(), 0);
    EXPECT_EQ(missing.Read(b, 4), -1);
    EXPECT_EQ(missing.Write(b, 4), -1);
    EXPECT_FALSE(std::filesystem::exists(dir.file("none.bin")));
}

TEST(FileStream, LoadFromStreamCopiesInPieces) {
    ScratchDir dir("copy");
    auto data = zul::testkit::Pattern(200000);
    zul::testkit::WriteFile(dir.file("src.bin"), data);
    TIAPIFileStream src(dir.str(), dir.file("src.bin"));
    TIAPIFileStream dst(dir.file("dst.bin"));
    ASSERT_TRUE(dst.LoadFromStream(src));
    EXPECT_EQ(dst.GetFileLength(), 200000);
    EXPECT_EQ(zul::testkit::ReadBytes(dir.file("dst.bin")), data);
}

TEST(FileStream, RingNeverShowsUnwrittenNorOverwritesUnread) {
    ScratchDir dir("ring");
    TIAPIFileStream s(dir.str(), "");
    s.SetRingMode(1000000);
    std::vector<unsigned char> big(1000001);
    EXPECT_EQ(s.Write(big.data(), 1000001), -2);
    EXPECT_EQ(s.Seek(5, soFromBeginning), 5);
    unsigned char b[16];
    EXPECT_EQ(s.Read(b, 16), -2); // empty ring

    auto data = zul::testkit::Pattern(1500000, 7);
    size_t wr = 0, rd = 0;
    std::vector<unsigned char> out;
    std::vector<unsigned char> buf(300000);
    // Fill completely: the writer must refuse once the ring is full.
    EXPECT_EQ(s.Write(data.data(), 1000000), 1000000);
    wr = 1000000;
    EXPECT_EQ(s.Write(data.data() + wr, 10), -2);
    // Drain and refill across the wrap, checking every byte.
    while (rd < data.size()) {
        int got = s.Read(buf.data(), 300000);
        ASSERT_GT(got, 0);
        out.insert(out.end(), buf.begin(), buf.begin() + got);
        rd += static_cast<size_t>(got);
        if (wr < data.size()) {
            int n = static_cast<int>(std::min<size_t>(250000, data.size() - wr));
            int put = s.Write(data.data() + wr, n);
            ASSERT_GT(put, 0);
            wr += static_cast<size_t>(put);
        }
    }
    EXPECT_EQ(out, data);
    // Seeking back inside the data still held gives it again.
    EXPECT_EQ(s.PositionAt(1499990, soFromBeginning), 1499990);
    EXPECT_EQ(s.Read(b, 16), 10);
    EXPECT_EQ(0, memcmp(b, data.data() + 1499990, 10));

    s.SetRingMode(-1);
    EXPECT_FALSE(s.IsRingMode());
    EXPECT_EQ(s.Seek(0, soFromBeginning), 0);
    EXPECT_EQ(s.Read(b, 4), 4); // an ordinary file again
}

// A reader of the ring lands exactly where it asks or nowhere: bytes the
// writer has reused, or not written yet, are refused rather than served from
// another place.
TEST(FileStream, RingPositionsOnlyWhereItHoldsTheBytes) {
    ScratchDir dir("ringpos");
    TIAPIFileStream s(dir.str(), "");
    s.SetRingMode(1);
    auto data = zul::testkit::Pattern(2100000, 13);
    std::vector<unsigned char> b(600000);
    auto readsAt = [&](std::int64_t at) {
        int got = s.Read(b.data(), 16);
        return got == 16 && memcmp(b.data(), data.data() + at, 16) == 0;
    };
    ASSERT_EQ(s.Write(data.data(), 1000000), 1000000);
    ASSERT_EQ(s.Read(b.data(), 600000), 600000);
    ASSERT_EQ(s.Write(data.data() + 1000000, 600000), 600000); // reuses the bytes read
    EXPECT_EQ(s.RingOldest(), 600000);

    EXPECT_FALSE(s.RingPositionAt(599999)); // reused
    EXPECT_EQ(s.RingBytesRead(), 600000);   // nothing moved
    ASSERT_TRUE(s.RingPositionAt(1234567)); // forward over unread bytes
    EXPECT_TRUE(readsAt(1234567));
    ASSERT_TRUE(s.RingPositionAt(700001)); // back over bytes read, not reused
    EXPECT_TRUE(readsAt(700001));
    EXPECT_FALSE(s.RingPositionAt(1600001)); // not written yet

    // A reader waiting further on lets go of everything unread: the writer
    // gets its room and the reader's byte comes next.
    EXPECT_EQ(s.RingDropBefore(2000000), 400000);
    ASSERT_EQ(s.Write(data.data() + 1600000, 500000), 500000);
    EXPECT_EQ(s.RingDropBefore(2000000), 0);
    EXPECT_EQ(s.RingBytesRead(), 2000000);
    EXPECT_TRUE(readsAt(2000000));
}

// Offsets and lengths past 4 GB in a sparse file (nothing near 4 GB is written).
TEST(FileStream, OffsetsPastFourGigabytes) {
    ScratchDir dir("huge");
    const std::int64_t at = (std::int64_t{9} << 29) + 3; // 4.5 GB: wraps to 3 in 32 bits
    TIAPIFileStream s(dir.file("sparse.bin"));
    ASSERT_EQ(s.Write("head", 4), 4);
    EXPECT_EQ(s.Seek(at, soFromBeginning), at);
    ASSERT_EQ(s.Write("tail", 4), 4);
    EXPECT_EQ(s.GetFileLength(), at + 4);
    char b[8] = {};
    EXPECT_EQ(s.Seek(at, soFromBeginning), at);
    ASSERT_EQ(s.Read(b, 8), 4);
    EXPECT_EQ(std::string(b, 4), "tail");
    s.SetFileSize(at + 2);
    EXPECT_EQ(s.GetFileLength(), at + 2);
    EXPECT_EQ(s.Seek(0, soFromEnd), at + 2);
    EXPECT_EQ(s.Seek(3, soFromBeginning), 3);
    EXPECT_EQ(s.Read(b, 1), 1);
    EXPECT_EQ(b[0], 'd'); // the head is intact
}

TEST(FileStream, RandomBelow) {
    EXPECT_EQ(RandomBelow(0), 0);
    for (int i = 0; i < 100; ++i) {
        int v = RandomBelow(7);
        EXPECT_GE(v, 0);
        EXPECT_LT(v, 7);
    }
}
