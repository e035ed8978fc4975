// The site application's portable rules: the remembered page list and the
// folders the site may delete.
#include "site/site_app.h"

#include <gtest/gtest.h>

namespace {

using zul::site::HomePageList;
using zul::site::IsInsideFolder;

TEST(SiteApp, HomePageListJoinsTheOpenClassesInOrder) {
    EXPECT_EQ(HomePageList({"Interface", "PlayList", "SFX"}, false), "Interface,PlayList,SFX");
    EXPECT_EQ(HomePageList({"WinShade"}, false), "WinShade");
    EXPECT_EQ(HomePageList({"Interface5", "PlayList"}, true), "Interface")
        << "a design page starts on Interface";
}

TEST(SiteApp, OnlyThePicturesFolderAndWhatLiesBelowItMayBeDeleted) {
    const std::string pictures = "C:\\Program\\ZUL\\Pictures";
    struct Case {
        const char* path;
        bool inside;
    } cases[] = {
        {"C:\\Program\\ZUL\\Pictures", true},
        {"C:\\Program\\ZUL\\Pictures\\", true},
        {"c:\\program\\zul\\PICTURES\\Skin1", true},
        {"C:/Program/ZUL/Pictures/Skin1/deep", true},
        {"C:\\Program\\ZUL", false}, // the program folder itself
        {"C:\\Program\\ZUL\\", false},
        {"C:\\Program\\ZUL\\Pictures2", false}, // shares the letters, not the folder
        {"C:\\Program\\ZUL\\Pict", false},
        {"C:\\Program\\ZUL\\Lists", false},
        {"D:\\Program\\ZUL\\Pictures\\Skin1", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsInsideFolder(pictures, c.path), c.inside) << c.path;
    EXPECT_FALSE(IsInsideFolder("", "C:\\anything")) << "no folder is no root of everything";
    EXPECT_TRUE(IsInsideFolder(pictures + "\\", pictures + "\\a"));
}

} // namespace
