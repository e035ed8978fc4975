// The file command's reader on real files: many files open at once, far more
// than the C library's streams allow, each read at offsets without a seek of
// its own; reads past the end, missing files and folders refused.
#include "server/file_reader_win.h"

#include "testkit/files.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using namespace zul::testkit;

} // namespace

TEST(FileReader, ManyOpenAtOnceEachReadingItsOwnOffsets) {
    ScratchDir dir("file_reader");
    const std::vector<unsigned char> bytes = Pattern(45000, 7);
    WriteFile(dir / "song.mp3", bytes);
    // A thousand transfers at once hold a thousand files open (the server's
    // default cap); the C runtime gives about 500 streams.
    std::vector<std::unique_ptr<peer::FileReader>> open;
    for (int i = 0; i < 1000; ++i) {
        open.push_back(zulserver::MakeFileReader());
        ASSERT_TRUE(open.back()->Open(dir.file("song.mp3"))) << i;
        ASSERT_EQ(open.back()->Length(), 45000) << i;
    }
    // Reads at offsets in any order, each a whole range of the file.
    for (std::size_t i = 0; i < open.size(); ++i) {
        for (const std::int64_t at :
             {std::int64_t{40000}, std::int64_t{0}, static_cast<std::int64_t>(i * 37)}) {
            std::vector<std::uint8_t> got(5000);
            ASSERT_TRUE(open[i]->ReadAt(at, got.data(), got.size())) << i << " at " << at;
            EXPECT_TRUE(std::equal(got.begin(), got.end(), bytes.begin() + at)) << i << " at " << at;
        }
    }
    // A range that runs past the end is a short read; so is a negative offset.
    std::uint8_t b[16];
    EXPECT_FALSE(open[0]->ReadAt(44990, b, sizeof b));
    EXPECT_FALSE(open[0]->ReadAt(-1, b, 1));
    EXPECT_TRUE(open[0]->ReadAt(44984, b, sizeof b));
    // Closed, it reads nothing; opened again, it does.
    open[0]->Close();
    EXPECT_FALSE(open[0]->ReadAt(0, b, 1));
    EXPECT_EQ(open[0]->Length(), -1);
    ASSERT_TRUE(open[0]->Open(dir.file("song.mp3")));
    EXPECT_TRUE(open[0]->ReadAt(0, b, 1));
    EXPECT_EQ(b[0], bytes[0]);

    auto other = zulserver::MakeFileReader();
    EXPECT_FALSE(other->Open(dir.file("missing.mp3")));
    EXPECT_FALSE(other->Open(dir.str()));
}
