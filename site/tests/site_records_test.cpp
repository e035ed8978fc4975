// The Caption and Control records read into plain data and written back.
#include "site/site_records.h"

#include "core/util/string_params.h"
#include "site/control_kinds.h"

#include <gtest/gtest.h>

namespace {

using zul::site::CaptionRecord;
using zul::site::ControlRecord;

TEST(CaptionRecords, WholeRecordReadsEveryFieldInOrder) {
    const std::string text = "Caption{1,2,3,-4,5,300,200,4,3,Title Text,0,1,0,1,0,1,1,#\\p\\b.bmp,3,#\\d.bmp,"
                             "WindowRegion{CombinedRegion{},CombinedRegion{},0}}";
    CaptionRecord r;
    ASSERT_EQ(zul::site::ReadCaptionRecord(text, r), zul::site::kCaptionFields);
    EXPECT_TRUE(r.staysOnTop);
    EXPECT_EQ(r.alignX, 2);
    EXPECT_EQ(r.alignY, 3);
    EXPECT_EQ(r.shiftX, -4);
    EXPECT_EQ(r.shiftY, 5);
    EXPECT_EQ(r.width, 300);
    EXPECT_EQ(r.height, 200);
    EXPECT_EQ(r.resolution, 4);
    EXPECT_EQ(r.colorDepth, 3);
    EXPECT_EQ(r.caption, "Title Text");
    EXPECT_FALSE(r.hasCaption);
    EXPECT_TRUE(r.allowMove);
    EXPECT_FALSE(r.allowResize);
    EXPECT_TRUE(r.createNewThread);
    EXPECT_FALSE(r.popup);
    EXPECT_TRUE(r.pasteParent);
    EXPECT_TRUE(r.hasOwnBackground);
    EXPECT_EQ(r.backgroundFile, "#\\p\\b.bmp");
    EXPECT_EQ(r.appearEffect, 3);
    EXPECT_EQ(r.desktopPictureFile, "#\\d.bmp");
    EXPECT_EQ(r.region, "WindowRegion{CombinedRegion{},CombinedRegion{},0}");
    EXPECT_EQ(zul::site::WriteCaptionRecord(r), text);
}

TEST(CaptionRecords, ShortRecordKeepsTheFieldsItLacks) {
    CaptionRecord before;
    before.alignX = 4;
    before.caption = "old";
    before.popup = false;
    before.region = "WindowRegion{keep}";
    struct Case {
        const char* text;
        int read;
        std::int8_t alignX;
        const char* caption;
    } cases[] = {
        {"Caption{1,1,1,7,7,50,60,0,2,new}", 10, 1, "new"},  // ends after the caption text
        {"Caption{1,1,1,7,7,50,60}", 7, 1, "old"},           // ends after the height
        {"Caption{}", 0, 4, "old"},                          // no field
        {"no record at all", 0, 4, "old"},                   // no "{"
        {"Caption{1,x,1,7,7,50,60,0,2,,1,1,1,0", 14, 0, ""}, // no number reads 0; an empty text is a text
    };
    for (const auto& c : cases) {
        CaptionRecord r = before;
        EXPECT_EQ(zul::site::ReadCaptionRecord(c.text, r), c.read) << c.text;
        EXPECT_EQ(r.alignX, c.alignX) << c.text;
        EXPECT_EQ(r.caption, c.caption) << c.text;
        EXPECT_FALSE(r.popup) << c.text;
        EXPECT_EQ(r.region, "WindowRegion{keep}") << c.text;
    }
}

TEST(CaptionRecords, DefaultsAreThoseOfAPageWithoutRecord) {
    CaptionRecord r;
    EXPECT_EQ(zul::site::WriteCaptionRecord(r), "Caption{0,0,0,0,0,100,100,0,2,,1,1,1,0,1,1,0,None,0,None,}");
}

TEST(ControlRecords, ReadAndWriteEveryField) {
    const std::string text = "Control{_Label,6,2,1,50,-3,40,20,4,ClientIDs{3,7,5,9},Custom{2,31,1,#Text#},"
                             "PlayList,Bounds{Region{Point{0,0},Point{4,0},Point{2,3}}}}";
    ControlRecord r;
    auto got = zul::site::ReadControlRecord(text, r);
    EXPECT_TRUE(got.hasKindName);
    EXPECT_TRUE(got.numbersComplete);
    EXPECT_EQ(r.kindName, "_Label");
    EXPECT_EQ(r.kindNumber, 6);
    EXPECT_EQ(r.alignX, 2);
    EXPECT_EQ(r.alignY, 1);
    EXPECT_EQ(r.x, 50);
    EXPECT_EQ(r.y, -3);
    EXPECT_EQ(r.width, 40);
    EXPECT_EQ(r.height, 20);
    EXPECT_EQ(r.id, 4);
    EXPECT_EQ(r.clients, (std::vector<std::int32_t>{3, 7, 5, 9}));
    EXPECT_EQ(r.custom, "Custom{2,31,1,#Text#}");
    EXPECT_EQ(r.link, "PlayList");
    EXPECT_EQ(r.bounds, "Bounds{Region{Point{0,0},Point{4,0},Point{2,3}}}");
    EXPECT_EQ(zul::site::WriteControlRecord(r), text);
}

TEST(ControlRecords, DamagedRecordsSayHowFarTheyGot) {
    struct Case {
        const char* text;
        bool kind, numbers;
        std::int32_t width;
        const char* link;
    } cases[] = {
        {"Control{}", false, false, 30, "None"},
        {"", false, false, 30, "None"},
        {"Control{_X,0,0,0,1,2,40}", true, false, 40, "None"}, // ends after the width
        {"Control{_X,0,0,0,1,2,40,50,7}", true, true, 40, ""}, // ends after the id: empty texts
        {"Control{_X,0,0,0,1,2,40,50,7,ClientIDs{1,2}}", true, true, 40, ""},
        {"Control{_X,99,0,0,1,2,40,50,7,ClientIDs{},Custom{},Elsewhere}", true, true, 40, "Elsewhere"},
    };
    for (const auto& c : cases) {
        ControlRecord r;
        auto got = zul::site::ReadControlRecord(c.text, r);
        EXPECT_EQ(got.hasKindName, c.kind) << c.text;
        EXPECT_EQ(got.numbersComplete, c.numbers) << c.text;
        EXPECT_EQ(r.width, c.width) << c.text;
        EXPECT_EQ(r.link, c.link) << c.text;
    }
}

TEST(ControlRecords, ClientListKeepsAtMostAThousandNumbers) {
    std::string clients;
    for (int i = 0; i < 1500; ++i)
        clients += (i ? "," : "") + std::to_string(i);
    ControlRecord r;
    auto got = zul::site::ReadControlRecord(
        "Control{_X,0,0,0,0,0,1,1,0,ClientIDs{" + clients + "},Custom{},None,B{}}", r);
    EXPECT_TRUE(got.numbersComplete);
    ASSERT_EQ(r.clients.size(), 1000u);
    EXPECT_EQ(r.clients.back(), 999);
    EXPECT_EQ(r.link, "None") << "the fields after the list are read";
}

TEST(ControlKinds, TableNamesAndNumbers) {
    EXPECT_STREQ(zul::site::ControlKindName(0), "_EmptyWindow");
    EXPECT_STREQ(zul::site::ControlKindName(5), "_MigrationFlows");
    EXPECT_STREQ(zul::site::ControlKindName(19), "_SSfxLabelControl");
    EXPECT_STREQ(zul::site::ControlKindName(24), "_SManCtrl");
    EXPECT_STREQ(zul::site::ControlKindName(25), "_EmptyWindow") << "outside the table: the plain control";
    EXPECT_STREQ(zul::site::ControlKindName(-1), "_EmptyWindow");
    for (int i = 0; i < zul::site::kControlKindsCount; ++i)
        EXPECT_EQ(zul::site::ControlKindOf(zul::site::ControlKindName(i)), i);
    for (const char* other : {"", "_Create_EmptyWindow", "_label", "ExitProcess", "_EmptyWindow "})
        EXPECT_EQ(zul::site::ControlKindOf(other), -1) << other;
}

TEST(ControlKinds, SystemCommandPictureNamesIgnoreCaseFolderAndExtension) {
    struct Case {
        const char* path;
        bool is;
    } cases[] = {{"MinimizeOff.bmp", true},
                 {"#\\Pictures\\x\\INTERFACEOFF.jpg", true},
                 {"c:/skins/winshadeoff", true},
                 {"winshadeoff.a.bmp", false},
                 {"minimizeon.bmp", false},
                 {"minimizeoff\\other.bmp", false},
                 {"", false}};
    for (const auto& c : cases)
        EXPECT_EQ(zul::site::IsSysCommandPictureName(c.path), c.is) << c.path;
}

} // namespace
