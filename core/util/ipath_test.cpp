#include "core/util/ipath.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

// Sets the two folders for one test and puts back what was there.
class PathFolders : public ::testing::Test {
  protected:
    void SetUp() override {
        savedProgram_ = ProgramFolder();
        savedData_ = DataFilesFolder();
        SetProgramFolder("C:\\PROGRAM FILES\\ZUL");
        SetDataFilesFolder("D:\\Music\\Data");
    }
    void TearDown() override {
        SetProgramFolder(savedProgram_);
        SetDataFilesFolder(savedData_);
    }

  private:
    std::string savedProgram_, savedData_;
};

TEST_F(PathFolders, ExpandsOnAssignment) {
    struct Case {
        const char* stored;
        const char* full;
    } cases[] = {
        {"#\\SiteApp.ini", "C:\\PROGRAM FILES\\ZUL\\SiteApp.ini"},
        {"$\\Songs\\a.mp3", "D:\\Music\\Data\\Songs\\a.mp3"},
        {"#", "C:\\PROGRAM FILES\\ZUL"},
        {"C:\\other\\x#y", "C:\\other\\x#y"}, // a sign only counts at the start
        {"", ""},
    };
    for (const auto& c : cases) {
        ipath p(c.stored);
        EXPECT_EQ(p.str(), c.full) << c.stored;
        ipath q;
        q = std::string(c.stored);
        EXPECT_EQ(q.str(), c.full) << c.stored;
        EXPECT_TRUE(q == c.full);
    }
    ipath fromNull(static_cast<const char*>(nullptr));
    EXPECT_EQ(fromNull.str(), "");
    EXPECT_FALSE(fromNull == nullptr);
}

TEST_F(PathFolders, ShortFormsBack) {
    struct Case {
        const char* full;
        const char* hash;   // relative()
        const char* dollar; // relativeDir()
    } cases[] = {
        {"C:\\PROGRAM FILES\\ZUL", "#", "C:\\PROGRAM FILES\\ZUL"},
        {"c:\\Program Files\\Zul\\Site\\a.bmp", "#\\Site\\a.bmp", "c:\\Program Files\\Zul\\Site\\a.bmp"},
        // A plain prefix test: the folder need not end at a separator.
        {"C:\\PROGRAM FILES\\ZULU\\x", "#U\\x", "C:\\PROGRAM FILES\\ZULU\\x"},
        {"D:\\Music\\Data\\Songs\\a.mp3", "D:\\Music\\Data\\Songs\\a.mp3", "$\\Songs\\a.mp3"},
        // The "$" form needs the folder's own letter case.
        {"d:\\music\\data\\a.mp3", "d:\\music\\data\\a.mp3", "d:\\music\\data\\a.mp3"},
        {"E:\\elsewhere", "E:\\elsewhere", "E:\\elsewhere"},
    };
    for (const auto& c : cases) {
        ipath p(c.full);
        EXPECT_EQ(p.relative(), c.hash) << c.full;
        EXPECT_EQ(p.relativeDir(), c.dollar) << c.full;
    }
    // Stored forms survive the trip there and back.
    for (const char* stored : {"#\\SiteApp.ini", "$\\Songs\\a.mp3"}) {
        ipath p(stored);
        EXPECT_EQ(stored[0] == '#' ? p.relative() : p.relativeDir(), stored);
    }
}

TEST_F(PathFolders, EmptyFoldersNeverMatch) {
    SetDataFilesFolder("");
    ipath d("$\\Songs\\a.mp3");
    EXPECT_EQ(d.str(), "\\Songs\\a.mp3") << "an empty data folder leaves the backslash first";
    EXPECT_EQ(d.relativeDir(), "\\Songs\\a.mp3");
    SetProgramFolder("");
    EXPECT_EQ(ipath("C:\\x").relative(), "C:\\x");
}

TEST_F(PathFolders, LongPathsHaveNoLimit) {
    std::string deep = "#";
    for (int i = 0; i < 40; ++i)
        deep += "\\a folder with a rather long name " + std::to_string(i);
    deep += "\\song.mp3";
    ipath p(deep);
    ASSERT_GT(p.str().size(), 1000u);
    EXPECT_EQ(p.relative(), deep);
    EXPECT_EQ(p.GetFileName(), "song.mp3");
    EXPECT_EQ(IPathFolderChain(p.str()).size(), 43u); // C:, the two program folders, 40 more
}

TEST(FileNames, SplitTable) {
    struct Case {
        const char *path, *name, *folder, *only, *ext;
    } cases[] = {
        {"C:\\a\\b.txt", "b.txt", "C:\\a\\", "b", "txt"},
        {"C:\\a.b\\c.d.e", "c.d.e", "C:\\a.b\\", "c.d", "e"},
        {"C:\\a.b\\noext", "noext", "C:\\a.b\\", "noext", ""}, // the folder's dot is not the name's
        {"plain.mp3", "plain.mp3", "", "plain", "mp3"},
        {"C:\\dir\\", "", "C:\\dir\\", "", ""},
        {".hidden", ".hidden", "", "", "hidden"},
        {"", "", "", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IGetFileName(c.path), c.name) << c.path;
        EXPECT_EQ(IGetFilePath(c.path), c.folder) << c.path;
        EXPECT_EQ(IGetFileOnlyName(c.path), c.only) << c.path;
        EXPECT_EQ(IGetFileExtention(c.path), c.ext) << c.path;
    }
    ipath p("C:\\a\\b.txt");
    EXPECT_EQ(p.GetFilePath(), "C:\\a\\");
    EXPECT_EQ(p.GetFileOnlyName(), "b");
    EXPECT_EQ(p.GetFileExtention(), "txt");
}

TEST(FileNames, TrailingNumbers) {
    struct Case {
        const char *text, *name, *number;
    } cases[] = {
        {"anim07", "anim", "07"}, {"anim", "anim", ""}, {"123", "", "123"},
        {"a1b2", "a1b", "2"},     {"", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IGetNameWithoutLastNumbers(c.text), c.name) << c.text;
        EXPECT_EQ(IGetNameLastNumbers(c.text), c.number) << c.text;
    }
}

TEST(FileNames, FolderChainAndMimeTypes) {
    EXPECT_EQ(IPathFolderChain("C:\\a\\b\\c.txt"), (Strings{"C:", "C:\\a", "C:\\a\\b"}));
    EXPECT_EQ(IPathFolderChain("c.txt"), Strings{});
    Strings list{"left over"};
    FillMediaMimeTypes(list);
    EXPECT_EQ(list, (Strings{"audio/x-pn-realaudio", "audio/mpeg", "video/x-ms-asf", "audio/x-scpls"}));
}

} // namespace
