#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "core/util/pic_collection.h"
#include "platform/picture/alloc_peak_test_util.h"
#include "platform/picture/bmp_codec.h"

using namespace zul::pic;
namespace fs = std::filesystem;

namespace {

struct Messages {
    std::vector<std::pair<std::string, std::string>> seen;
    Messages() {
        SetPictureMessageHandler(
            [this](const std::string& t, const std::string& c) { seen.emplace_back(t, c); });
    }
    ~Messages() { SetPictureMessageHandler(nullptr); }
};

class PclTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("zul_pcl_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string Path(const char* name) const { return (dir_ / name).string(); }
    fs::path dir_;
};

TPicture Pic(int w, int h, std::uint8_t seed) {
    Bitmap b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.SetPixel(x, y, Rgb{std::uint8_t(seed + x), std::uint8_t(y), seed});
    TPicture p;
    p.SetBitmap(std::move(b));
    return p;
}

std::vector<std::uint8_t> Bytes(const std::string& path) {
    return *ReadWholeFile(path);
}

std::int32_t At(const std::vector<std::uint8_t>& v, std::size_t off) {
    return std::int32_t(v[off] | (v[off + 1] << 8) | (v[off + 2] << 16) | (std::uint32_t(v[off + 3]) << 24));
}

void Poke(std::vector<std::uint8_t>& v, std::size_t off, std::int32_t x) {
    for (int i = 0; i < 4; ++i)
        v[off + i] = std::uint8_t(std::uint32_t(x) >> (8 * i));
}

} // namespace

TEST_F(PclTest, NewCollectionIsFourBytesOfZero) {
    { TPicCollection c(Path("a.pcl").c_str(), true); }
    EXPECT_EQ(Bytes(Path("a.pcl")), (std::vector<std::uint8_t>{0, 0, 0, 0}));
}

TEST_F(PclTest, AppendsLayoutAndReadsBackByteExact) {
    TPicture p1 = Pic(3, 2, 10), p2 = Pic(5, 4, 50);
    std::string name49(49, 'n');
    {
        TPicCollection c(Path("b.pcl").c_str(), true);
        EXPECT_TRUE(c.AddPicture("one.bmp", &p1));
        EXPECT_TRUE(c.AddPicture(name49.c_str(), &p2));
        EXPECT_TRUE(c.AddPicture("One.bmp", &p2));
        EXPECT_TRUE(c.AddPicture("one.bmp", &p2));                     // duplicate: the first wins on lookup
        EXPECT_FALSE(c.AddPicture(std::string(50, 'x').c_str(), &p1)); // name field cannot hold it
        EXPECT_FALSE(c.AddPicture("null", nullptr));
        EXPECT_EQ(c.GetCount(), 4);
    }
    auto file = Bytes(Path("b.pcl"));
    auto bmp1 = WriteBmp(p1.Pixels()), bmp2 = WriteBmp(p2.Pixels());
    EXPECT_EQ(At(file, 0), 4);
    EXPECT_EQ(At(file, 4), 62);
    EXPECT_EQ(At(file, 8), std::int32_t(bmp1.size() + 58));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&file[12])), "one.bmp");
    EXPECT_TRUE(std::equal(bmp1.begin(), bmp1.end(), file.begin() + 62));
    std::size_t second = 4 + 58 + bmp1.size();
    EXPECT_EQ(At(file, second), std::int32_t(62 + 58 + bmp1.size()));
    EXPECT_EQ(file.size(), 4 + 4 * 58 + bmp1.size() + 3 * bmp2.size());

    Messages msgs;
    {
        TPicCollection c(Path("b.pcl").c_str(), false);
        ASSERT_EQ(c.GetCount(), 4);
        EXPECT_EQ(c.IndexOf("one.bmp"), 0);
        EXPECT_EQ(c.IndexOf("One.bmp"), 2);
        EXPECT_EQ(c.IndexOf("ONE.BMP"), -1);
        EXPECT_EQ(c.IndexOf(name49.c_str()), 1);
        EXPECT_EQ(c.GetItemName(1), name49);
        EXPECT_THROW((void)c.GetItemName(4), int);
        TPicture got;
        c.GetPicture(name49.c_str(), &got);
        EXPECT_EQ(got.Pixels(), p2.Pixels());
        c.GetPicture("one.bmp", &got);
        EXPECT_EQ(got.Pixels(), p1.Pixels());
        c.GetPictureAt(4, &got); // index == count: nothing
        EXPECT_EQ(got.Pixels(), p1.Pixels());
        c.GetPicture("absent", &got);
        EXPECT_EQ(got.Pixels(), p1.Pixels());
    }
    EXPECT_TRUE(msgs.seen.empty());
    EXPECT_EQ(Bytes(Path("b.pcl")), file); // opened and closed: unchanged
}

TEST_F(PclTest, DamagedFilesKeepThePicturesBeforeTheDamageAndAreNotRewritten) {
    TPicture p = Pic(2, 2, 1);
    {
        TPicCollection c(Path("g.pcl").c_str(), true);
        ASSERT_TRUE(c.AddPicture("a", &p));
        ASSERT_TRUE(c.AddPicture("b", &p));
    }
    const auto good = Bytes(Path("g.pcl"));
    const std::size_t d2 = 4 + std::size_t(At(good, 8)); // second descriptor
    struct Case {
        const char* what;
        std::function<void(std::vector<std::uint8_t>&)> damage;
        int count;
    } cases[] = {
        {"size past the end", [&](auto& v) { Poke(v, d2 + 4, 1 << 30); }, 1},
        {"size below a descriptor", [&](auto& v) { Poke(v, d2 + 4, 10); }, 1},
        {"stored offset disagrees", [&](auto& v) { Poke(v, d2, 62); }, 1},
        {"name without terminator",
         [&](auto& v) {
             std::fill(v.begin() + std::ptrdiff_t(d2 + 8), v.begin() + std::ptrdiff_t(d2 + 58), 'z');
         },
         1},
        {"count larger than held", [](auto& v) { Poke(v, 0, 9); }, 2},
        {"negative count", [](auto& v) { Poke(v, 0, -3); }, 0},
        {"truncated descriptor", [&](auto& v) { v.resize(d2 + 20); }, 1},
        {"too short for a count", [](auto& v) { v.resize(2); }, 0},
    };
    for (auto& c : cases) {
        auto v = good;
        c.damage(v);
        ASSERT_TRUE(WriteWholeFile(Path("d.pcl"), v));
        {
            TPicCollection col(Path("d.pcl").c_str(), false);
            EXPECT_EQ(col.GetCount(), c.count) << c.what;
            EXPECT_FALSE(col.IsWritable()) << c.what;
            EXPECT_FALSE(col.AddPicture("c", &p)) << c.what;
            if (c.count > 0) {
                TPicture got;
                col.GetPictureAt(0, &got);
                EXPECT_EQ(got.Pixels(), p.Pixels()) << c.what;
            }
        }
        EXPECT_EQ(Bytes(Path("d.pcl")), v) << c.what;
    }
}

TEST_F(PclTest, MessagesForMissingFilesAndBadPictureData) {
    Messages msgs;
    std::string missing = Path("none.pcl");
    {
        TPicCollection c(missing.c_str(), false);
        EXPECT_EQ(c.GetCount(), 0);
        EXPECT_EQ(c.IndexOf("x"), -1);
        TPicture p = Pic(1, 1, 0);
        EXPECT_FALSE(c.AddPicture("x", &p));
    }
    ASSERT_EQ(msgs.seen.size(), 1u);
    EXPECT_EQ(msgs.seen[0].first, "Cannot open file" + missing);
    EXPECT_EQ(msgs.seen[0].second, "PicCollection Error");
    EXPECT_FALSE(fs::exists(missing));

    // A picture whose bytes are no bitmap: the load message, the picture left empty.
    TPicture p = Pic(2, 2, 9);
    {
        TPicCollection c(Path("e.pcl").c_str(), true);
        ASSERT_TRUE(c.AddPicture("bad", &p));
    }
    auto v = Bytes(Path("e.pcl"));
    v[62] = 'X';
    ASSERT_TRUE(WriteWholeFile(Path("e.pcl"), v));
    TPicCollection c(Path("e.pcl").c_str(), false);
    TPicture got = Pic(3, 3, 3);
    c.GetPicture("bad", &got);
    ASSERT_EQ(msgs.seen.size(), 2u);
    EXPECT_EQ(msgs.seen[1], (std::pair<std::string, std::string>{"Cannot load from stream", "Error"}));
    EXPECT_TRUE(got.Pixels().Empty());
}

// An entry whose bitmap declares more than the picture budget (72 Mpixel of
// 1-bit pixels, all present in the file) is refused like bad data, without
// the 72 MB of indexes it would take; the pictures beside it still load.
TEST_F(PclTest, EntryDeclaringAHugePictureFailsLikeBadData) {
    Messages msgs;
    TPicture small = Pic(2, 2, 5);
    {
        TPicCollection c(Path("h.pcl").c_str(), true);
        ASSERT_TRUE(c.AddPicture("small", &small));
    }
    const std::int32_t width = 65535, height = 1100;
    const std::size_t rowBytes = ((std::size_t(width) + 31) / 32) * 4;
    std::vector<std::uint8_t> bmp(14 + 40 + 8, 0);
    bmp[0] = 'B', bmp[1] = 'M';
    Poke(bmp, 2, std::int32_t(bmp.size() + rowBytes * height));
    Poke(bmp, 10, std::int32_t(bmp.size()));
    Poke(bmp, 14, 40);
    Poke(bmp, 18, width);
    Poke(bmp, 22, height);
    bmp[26] = 1, bmp[28] = 1; // one plane, one bit per pixel
    bmp.resize(bmp.size() + rowBytes * height, 0x55);

    auto v = Bytes(Path("h.pcl"));
    const std::size_t at = v.size();
    v.resize(at + 58, 0);
    Poke(v, at, std::int32_t(at + 58));
    Poke(v, at + 4, std::int32_t(58 + bmp.size()));
    std::memcpy(v.data() + at + 8, "huge", 4);
    v.insert(v.end(), bmp.begin(), bmp.end());
    Poke(v, 0, 2);
    ASSERT_TRUE(WriteWholeFile(Path("h.pcl"), v));

    TPicCollection c(Path("h.pcl").c_str(), false);
    ASSERT_EQ(c.GetCount(), 2);
    TPicture got = Pic(3, 3, 3);
    const std::size_t peak = zul::pic::test::AllocationPeak::Of([&] { c.GetPicture("huge", &got); });
    EXPECT_TRUE(got.Pixels().Empty());
    ASSERT_EQ(msgs.seen.size(), 1u);
    EXPECT_EQ(msgs.seen[0], (std::pair<std::string, std::string>{"Cannot load from stream", "Error"}));
    if (zul::pic::test::AllocationPeak::Available()) EXPECT_LT(peak, bmp.size() + (std::size_t(2) << 20));
    c.GetPicture("small", &got);
    EXPECT_EQ(got.Pixels(), small.Pixels());
}
