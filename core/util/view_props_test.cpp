#include <gtest/gtest.h>

#include <filesystem>

#include "core/util/pic_collection.h"
#include "core/util/view_props.h"

namespace fs = std::filesystem;

namespace {

struct TempDir {
    fs::path dir;
    TempDir() {
        dir = fs::temp_directory_path() /
              ("zul_props_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::create_directories(dir);
    }
    ~TempDir() { fs::remove_all(dir); }
    std::string Write(const char* name, const std::string& text) const {
        std::string p = (dir / name).string();
        EXPECT_TRUE(zul::pic::WriteWholeFile(
            p,
            std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size())));
        return p;
    }
};

} // namespace

TEST(ViewProps, ReadsParamsAndViewSections) {
    TempDir t;
    std::string ini = t.Write(
        "look.ini", "[Params]\nTreeSize=180\nPropListSize=90\nHasTrackBar=yEs\nSpliterColor=255\n"
                    "MinusPlusImage=skin.pcl\n[TreeView]\nTextColor=abc\nCursorColor=16711680\nTextStyle=1\n"
                    "ScrollBar=#\\sb.pcl\n");
    TPTreeListViewProps pane(ini, "");
    EXPECT_EQ(pane.TreeSize, 180);
    EXPECT_EQ(pane.PropListSize, 90);
    EXPECT_TRUE(pane.HasTrackBar);
    EXPECT_EQ(pane.SpliterColor, 255);
    EXPECT_EQ(pane.TextColor, 0); // view keys not read without a section
    EXPECT_EQ(pane.Section, "");

    TPTreeListViewProps tree(ini, "TreeView");
    EXPECT_EQ(tree.TextColor, -1); // no number
    EXPECT_EQ(tree.CursorColor, 0xFF0000);
    EXPECT_EQ(tree.LinesColor, -1); // missing
    EXPECT_EQ(tree.TextStyle, 1);
    EXPECT_EQ(tree.ScrollBar, "#\\sb.pcl");
    EXPECT_EQ(tree.Section, "TreeView");

    std::string noParams = t.Write("bare.ini", "[ListView]\nTextFontSize=9\n");
    TPTreeListViewProps list(noParams, "ListView");
    EXPECT_EQ(list.TreeSize, 0);
    EXPECT_EQ(list.SelTextColor, -1);
    EXPECT_EQ(list.TextFontSize, 9);
    EXPECT_FALSE(list.HasTrackBar);
    std::string one = t.Write("one.ini", "[Params]\nHasTrackBar=1\n");
    EXPECT_FALSE(TPTreeListViewProps(one, "").HasTrackBar);

    TPTreeListViewProps copy;
    copy = tree;
    EXPECT_EQ(copy.CursorColor, tree.CursorColor);
    EXPECT_EQ(copy.ScrollBar, tree.ScrollBar);
}

TEST(ViewProps, TreeSpritesFromTheSkinCollection) {
    auto plus = zul::views::DrawDefaultSprite(true);
    EXPECT_EQ(plus.Width(), 9);
    EXPECT_EQ(plus.Pixel(4, 2), (zul::pic::Rgb{0, 0, 0}));
    EXPECT_EQ(plus.Pixel(4, 7), (zul::pic::Rgb{255, 255, 255})); // end point left out
    EXPECT_EQ(zul::views::DrawDefaultSprite(false).Pixel(4, 2), (zul::pic::Rgb{255, 255, 255}));

    TempDir t;
    std::string pcl = (t.dir / "skin.pcl").string();
    {
        TPicCollection c(pcl.c_str(), true);
        zul::pic::TPicture m;
        m.SetBitmap(zul::pic::Bitmap(11, 11));
        ASSERT_TRUE(c.AddPicture("minus.bmp", &m));
    }
    TPTreeListViewProps props;
    props.MinusPlusImage = pcl;
    auto sprites = zul::views::LoadTreeSprites(props);
    EXPECT_EQ(sprites.plus, nullptr); // the default stays
    ASSERT_NE(sprites.minus, nullptr);
    EXPECT_EQ(sprites.minus->Width(), 11);
    props.MinusPlusImage = (t.dir / "missing.pcl").string();
    EXPECT_EQ(zul::views::LoadTreeSprites(props).minus, nullptr);
}
