// Thumb path files: what the reader takes and refuses, the writer's layout,
// where the file is looked for, and normalising.

#include "site/scroll/thumb_path.h"

#include "platform/picture/picture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <vector>

namespace zul::scroll {
namespace {

std::vector<std::uint8_t> Le32s(std::initializer_list<std::int32_t> values) {
    std::vector<std::uint8_t> out;
    for (std::int32_t v : values)
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
    return out;
}

PathPoints Old() {
    PathPoints p;
    p.Add({7, 7});
    return p;
}

TEST(ThumbPath, ReaderTakesWholePointsAndRefusesWhatItCannotUse) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        PathReadError error;
        std::vector<zul::pic::Point> points; // after the read (the old point when refused)
    };
    auto twenty = Le32s({1, 2, -3, 400, 9});
    std::vector<std::uint8_t> big(kMaxThumbPathBytes + 8, 0);
    Case cases[] = {
        {"20 bytes: two points, 4 ignored", twenty, PathReadError::None, {{1, 2}, {-3, 400}}},
        {"empty", {}, PathReadError::None, {}},
        {"shorter than a point", {1, 2, 3, 4, 5, 6, 7}, PathReadError::None, {}},
        {"largest coordinates", Le32s({32767, -32767}), PathReadError::None, {{32767, -32767}}},
        {"coordinate too large", Le32s({0, 0, 32768, 0}), PathReadError::BadCoordinate, {{7, 7}}},
        {"coordinate too small", Le32s({-2147483647 - 1, 0}), PathReadError::BadCoordinate, {{7, 7}}},
        {"over 1 MiB", big, PathReadError::TooLarge, {{7, 7}}},
    };
    for (const auto& c : cases) {
        PathPoints p = Old();
        EXPECT_EQ(ReadThumbPath(c.bytes, p), c.error) << c.name;
        ASSERT_EQ(p.GetCount(), std::int32_t(c.points.size())) << c.name;
        for (std::size_t i = 0; i < c.points.size(); ++i)
            EXPECT_EQ(p[std::int32_t(i)], c.points[i]) << c.name;
    }
    std::vector<std::uint8_t> exact(kMaxThumbPathBytes, 0);
    PathPoints p;
    EXPECT_EQ(ReadThumbPath(exact, p), PathReadError::None);
    EXPECT_EQ(p.GetCount(), std::int32_t(kMaxThumbPathBytes / 8));
}

TEST(ThumbPath, FilesRoundTripAndMissingOnesKeepThePoints) {
    auto dir = std::filesystem::temp_directory_path() /
               ("zul_pth_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    std::filesystem::create_directories(dir);
    PathPoints written;
    for (int i = 0; i < 5; ++i)
        written.Add({i * 3, 100 - i});
    auto bytes = ThumbPathBytes(written);
    ASSERT_EQ(bytes.size(), 40u);
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 16), Le32s({0, 100, 3, 99}));
    std::string file = (dir / "vol.pth").string();
    ASSERT_TRUE(zul::pic::WriteWholeFile(file, bytes));

    PathPoints read = Old();
    EXPECT_EQ(ReadThumbPathFile(file, read), PathReadError::None);
    ASSERT_EQ(read.GetCount(), 5);
    EXPECT_EQ(read[4], (zul::pic::Point{12, 96}));

    PathPoints kept = Old();
    EXPECT_EQ(ReadThumbPathFile((dir / "none.pth").string(), kept), PathReadError::Unreadable);
    EXPECT_EQ(kept.GetCount(), 1);

    std::vector<std::uint8_t> big(kMaxThumbPathBytes + 1, 0);
    std::string bigFile = (dir / "big.pth").string();
    ASSERT_TRUE(zul::pic::WriteWholeFile(bigFile, big));
    EXPECT_EQ(ReadThumbPathFile(bigFile, kept), PathReadError::TooLarge);
    EXPECT_EQ(kept.GetCount(), 1);
    std::filesystem::remove_all(dir);
}

TEST(ThumbPath, FileNameIsTakenFromTheProgramFolder) {
    struct Case {
        const char* base;
        const char* folder;
        const char* file;
    } cases[] = {
        {"pos", "C:\\PROG", "C:\\PROG\\pos.pth"}, // a collection's item prefix
        {"skins\\vol", "C:\\PROG\\", "C:\\PROG\\skins\\vol.pth"},
        {"C:\\skins\\vol", "C:\\PROG", "C:\\skins\\vol.pth"}, // full paths stay
        {"\\\\host\\s\\vol", "C:\\PROG", "\\\\host\\s\\vol.pth"},
        {"vol", "", "vol.pth"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ThumbPathFileName(c.base, c.folder), c.file) << c.base;
}

TEST(ThumbPath, NormalizeMovesTheSmallestToZero) {
    PathPoints p;
    p.Add({10, -5});
    p.Add({4, 20});
    p.Add({7, 3});
    NormalizePath(p);
    EXPECT_EQ(p[0], (zul::pic::Point{6, 0}));
    EXPECT_EQ(p[1], (zul::pic::Point{0, 25}));
    EXPECT_EQ(p[2], (zul::pic::Point{3, 8}));
    PathPoints none;
    NormalizePath(none);
    EXPECT_EQ(none.GetCount(), 0);
}

} // namespace
} // namespace zul::scroll
