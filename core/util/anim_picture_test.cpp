#include <gtest/gtest.h>

#include <filesystem>

#include "core/util/anim_picture.h"
#include "platform/picture/bmp_codec.h"

using namespace zul::anim;
using zul::pic::Bitmap;
using zul::pic::Rect;
using zul::pic::Rgb;
namespace fs = std::filesystem;

namespace {

std::vector<int> Shown(ShowingState s, std::uint8_t rewind, int n) {
    std::vector<int> out;
    for (int i = 0; i < n; ++i)
        out.push_back(NextShowingIndex(s, rewind));
    return out;
}

AnimDescription Parse(const char* text) {
    IniImage ini{std::string_view(text)};
    return ReadAnimDescription(&ini);
}

} // namespace

TEST(AnimOrder, ShowingOrders) {
    struct Case {
        const char* what;
        ShowingState s;
        std::uint8_t rewind;
        std::vector<int> expect;
    } cases[] = {
        {"wrap from 2 of 4", {true, 2, 4}, 1, {2, 3, 0, 1, 2, 3}},
        {"reverse", {true, 0, 4}, 2, {0, 1, 2, 3, 2, 1, 0, 1, 2}},
        {"stop at the end", {true, 1, 3}, 0, {1, 2, -1, -1}},
        {"stop backward", {false, 1, 3}, 0, {1, 0, -1}},
        {"wrap backward", {false, 0, 3}, 1, {0, 2, 1, 0}},
        {"one frame reversed shows once", {true, 0, 1}, 2, {0, -1, -1}},
        {"one frame reversed backward ends", {false, 0, 1}, 2, {0, -1}},
        {"ended", {true, -1, 3}, 1, {-1}},
    };
    for (auto& c : cases)
        EXPECT_EQ(Shown(c.s, c.rewind, int(c.expect.size())), c.expect) << c.what;
}

TEST(AnimOrder, MakingFollowsShowing) {
    struct Case {
        const char* what;
        int count, first;
        bool forward;
        std::uint8_t rewind;
        std::vector<int> expect;
    } cases[] = {
        {"wrap", 4, 2, true, 1, {2, 3, 0, 1, -1}},
        {"stop leaves the ones before the first", 4, 2, true, 0, {2, 3, -1}},
        {"reverse", 5, 2, true, 2, {2, 3, 4, 1, 0, -1}},
        {"backward wrap", 3, 0, false, 1, {0, 2, 1, -1}},
    };
    for (auto& c : cases) {
        std::vector<bool> made(std::size_t(c.count), false);
        bool fwd = c.forward;
        std::vector<int> got;
        for (std::size_t i = 0; i < c.expect.size(); ++i)
            got.push_back(NextMakingIndex(made, c.first, fwd, c.rewind));
        EXPECT_EQ(got, c.expect) << c.what;
    }
}

TEST(AnimDescription, DefaultsChecksAndPaths) {
    AnimDescription none = ReadAnimDescription(nullptr);
    EXPECT_EQ(none.animType, 0);
    EXPECT_EQ(none.makingType, 0);
    EXPECT_EQ(none.framesCount, 0);
    EXPECT_EQ(none.frameBottomNum, 0);
    EXPECT_FALSE(none.fromFile);

    AnimDescription d = Parse("[AnimDesciption]\nAnimType=1\nFramesPerSecond=5\nPicureFileFrom=??x\n");
    EXPECT_TRUE(d.fromFile);
    EXPECT_EQ(d.framesCount, 10);
    EXPECT_EQ(d.makingType, 1);
    EXPECT_EQ(d.frameBottomNum, 1);
    EXPECT_EQ(d.picFileFrom, "None");
    EXPECT_TRUE(d.topToBottom);

    EXPECT_EQ(Parse("[AnimDesciption]\nAnimType=1\nFramesPerSecond=5\nFrameBottomNum=5\nFrameFirstNum=9\n")
                  .frameFirstNum,
              0);
    EXPECT_EQ(Parse("[AnimDesciption]\nAnimType=1\nFramesPerSecond=5\nTopToBottom=0\n").topToBottom, false);
    EXPECT_EQ(Parse("[AnimDesciption]\nAnimType=1\nFramesPerSecond=x5\n").animType, 0); // no number: 0 fps

    // Descriptions nothing can be shown from are treated as missing.
    const char* bad[] = {
        "[AnimDesciption]\nAnimType=1\n",                              // no frames per second
        "[AnimDesciption]\nAnimType=1\nFramesPerSecond=5\nRewind=3\n", // unknown rewind
        "[AnimDesciption]\nAnimType=1\nFramesPerSecond=5\nFrameTopNum=4\nFrameBottomNum=2\n", // empty range
        "[AnimDesciption]\nAnimType=1\nFramesPerSecond=5\nFrameBottomNum=99999999\n",         // huge range
        "[AnimDesciption]\nAnimType=2\nFramesPerSecond=5\nFramesCount=0\n", // transition without steps
        "[AnimDesciption]\nAnimType=2\nFramesPerSecond=5\nSquareCountX=-1\n",
    };
    for (const char* b : bad) {
        AnimDescription x = Parse(b);
        EXPECT_FALSE(x.fromFile) << b;
        EXPECT_EQ(x.animType, 0) << b;
    }

    PicturePathParts p = SplitPicturePath("C:\\Skin\\Flag07.bmp");
    EXPECT_EQ(p.folder, "C:\\Skin\\");
    EXPECT_EQ(p.name, "Flag");
    EXPECT_EQ(p.stem, "Flag07");
    EXPECT_EQ(p.ext, "bmp");
}

TEST(SquareDissolve, GridAndFrames) {
    std::vector<Rect> sq;
    std::vector<std::int32_t> list;
    MakeSquaresGrid(sq, &list, 10, 7, 3, 2);
    ASSERT_EQ(sq.size(), 6u);
    EXPECT_EQ(list, (std::vector<std::int32_t>{0, 1, 2, 3, 4, 5}));
    // Column by column, top to bottom; widths 3/3/4, heights 3/4, no gaps.
    EXPECT_EQ(sq[0], (Rect{0, 0, 3, 3}));
    EXPECT_EQ(sq[1], (Rect{0, 3, 3, 7}));
    EXPECT_EQ(sq[2], (Rect{3, 0, 6, 3}));
    EXPECT_EQ(sq[5], (Rect{6, 3, 10, 7}));

    // 2 x 2 squares over 4 x 4 pictures, 4 steps: one square per step, picked
    // by a chooser that always takes the first still to switch.
    Bitmap from(4, 4), to(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            from.SetPixel(x, y, Rgb{10, 10, 10}), to.SetPixel(x, y, Rgb{200, 200, 200});
    EffSquareDisAppPARAM rec(2, 2, 4, 4, 4);
    auto first = [](int) { return 0; };
    auto isTo = [](const Bitmap& b, int x, int y) { return b.Pixel(x, y).r == 200; };
    struct Frame {
        int step;
        bool sq0, sq1, sq2, sq3;
    } frames[] = {
        {0, true, false, false, false}, // first half: switched squares from the to picture
        {1, true, true, false, false},
        {2, true, true, true, false}, // second half: squares still to switch from the from picture
        {3, true, true, true, true},  // the last step is the to picture
    };
    for (auto& f : frames) {
        Bitmap out;
        DrawSquareDissolveStep(from, to, f.step, rec, out, first);
        ASSERT_EQ(out.Width(), 4);
        EXPECT_EQ(isTo(out, 0, 0), f.sq0) << f.step;
        EXPECT_EQ(isTo(out, 0, 3), f.sq1) << f.step;
        EXPECT_EQ(isTo(out, 3, 0), f.sq2) << f.step;
        EXPECT_EQ(isTo(out, 3, 3), f.sq3) << f.step;
    }
    EXPECT_EQ(rec.toSwitch.size(), 1u); // the last step moves nothing
}

namespace {

class AnimFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("zul_anim_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::create_directories(dir_);
        for (int i = 1; i <= 4; ++i)
            Write("Flag" + std::to_string(i) + ".bmp", std::uint8_t(i * 10));
        Write("Flag07.bmp", 7);
    }
    void TearDown() override { fs::remove_all(dir_); }
    void Write(const std::string& name, std::uint8_t v) {
        Bitmap b(2, 2);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x)
                b.SetPixel(x, y, Rgb{v, v, v});
        ASSERT_TRUE(zul::pic::WriteWholeFile((dir_ / name).string(), zul::pic::WriteBmp(b)));
    }
    void Ini(const std::string& text) {
        std::string t = "[AnimDesciption]\n" + text;
        ASSERT_TRUE(zul::pic::WriteWholeFile(
            (dir_ / "Flag.ini").string(),
            std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(t.data()), t.size())));
    }
    std::vector<int> Play(TIPicture& p, int n) {
        p.InitShowing();
        std::vector<int> out;
        for (int i = 0; i < n; ++i) {
            zul::pic::TPicture* f = p.GetNextFramePic();
            out.push_back(f ? f->Pixels().Pixel(0, 0).r : -1);
        }
        return out;
    }
    std::string Path() const { return (dir_ / "Flag07.bmp").string(); }
    fs::path dir_;
};

} // namespace

TEST_F(AnimFiles, NumberedFramesInEveryMakingMode) {
    for (const char* making : {"0", "1", "2"}) {
        Ini(std::string(
                "AnimType=1\nFramesPerSecond=4\nFrameTopNum=1\nFrameBottomNum=4\nFrameFirstNum=3\nRewind=1\n"
                "FramesMakingType=") +
            making + "\n");
        TIPicture p;
        p.LoadFromFile(Path());
        EXPECT_EQ(p.GetFrameDelay(), 250);
        EXPECT_EQ(Play(p, 6), (std::vector<int>{30, 40, 10, 20, 30, 40})) << "making type " << making;
        // Prepared again from the kept frames: the same frames.
        p.PreparePicShowing(true);
        EXPECT_EQ(Play(p, 2), (std::vector<int>{30, 40})) << "making type " << making;
    }
}

TEST_F(AnimFiles, StillPicturesAndStops) {
    TIPicture none; // no description: the file itself, once
    none.LoadFromFile(Path());
    EXPECT_EQ(none.GetFrameDelay(), 0);
    EXPECT_EQ(Play(none, 2), (std::vector<int>{7, -1}));

    Ini("AnimType=0\nFramesPerSecond=4\nFrameBottomNum=3\nRewind=1\n"); // still, whatever the range
    TIPicture still;
    still.LoadFromFile(Path());
    EXPECT_EQ(Play(still, 3), (std::vector<int>{7, 7, 7})); // wraps round on its one frame

    Ini("AnimType=1\nFramesPerSecond=4\nFrameTopNum=1\nFrameBottomNum=4\nFrameFirstNum=2\nRewind="
        "0\nFramesMakingType=0\n");
    TIPicture stop;
    stop.LoadFromFile(Path());
    EXPECT_EQ(Play(stop, 4), (std::vector<int>{20, 30, 40, -1}));

    // A transition from "None" starts from an empty picture.
    Ini("AnimType=2\nFramesPerSecond=4\nFramesCount=4\nPicureFileFrom=None\nPicureFileTo=Flag4.bmp\n"
        "FrameBottomNum=3\nSquareCountX=2\nSquareCountY=2\nFramesMakingType=0\n");
    TIPicture tr;
    tr.randomIndex = [](int) { return 0; };
    tr.LoadFromFile(Path());
    auto frames = Play(tr, 4);
    EXPECT_EQ(frames.back(), 40);
}
