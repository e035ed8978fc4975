// The site description store on real files: one shared image written through
// at once, the record list kept without gaps, the "??" rule, and the walk.
#include "site/site_store.h"

#include "core/util/ini_image.h"
#include "site/site_records.h"
#include "site/site_report.h"
#include "site/tests/site_test_util.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using zul::site::testing::FixtureSiteDesc;
using Store = zul::site::testing::ProgramFolderFixture;

TEST_F(Store, FixtureRoundTripsByteForByteThroughTheStoreAndTheRecords) {
    const std::string fixture = FixtureSiteDesc();
    ASSERT_FALSE(fixture.empty()) << "fixture not found";
    PutSiteDesc(fixture);
    TIPagesIniMemoInterface store;
    ASSERT_EQ(store.GetObjectsCount(), 6);
    int records = 0;
    store.ResetNextObject();
    for (std::string page = store.GetNextObject(); !page.empty(); page = store.GetNextObject()) {
        // Every record read into plain data and written again is the same text.
        auto caption = store.GetObjectCaption(page);
        ASSERT_TRUE(caption) << page;
        zul::site::CaptionRecord c;
        EXPECT_EQ(zul::site::ReadCaptionRecord(*caption, c), zul::site::kCaptionFields) << page;
        EXPECT_EQ(zul::site::WriteCaptionRecord(c), *caption) << page;
        store.SetObjectCaption(page, zul::site::WriteCaptionRecord(c));
        for (int n = 0; n < store.GetLinesCount(page); ++n, ++records) {
            auto line = store.GetObjectLine(page, n);
            ASSERT_TRUE(line) << page << n;
            zul::site::ControlRecord r;
            auto got = zul::site::ReadControlRecord(*line, r);
            EXPECT_TRUE(got.hasKindName && got.numbersComplete) << *line;
            EXPECT_EQ(zul::site::WriteControlRecord(r), *line);
            store.ChangeObjectLine(page, n, zul::site::WriteControlRecord(r));
        }
    }
    EXPECT_EQ(records, 3 + 1 + 25);
    // Every change was written through: the file is still the fixture, byte for byte.
    EXPECT_EQ(SiteDesc(), fixture);
}

TEST_F(Store, TwoStoresShareOneImageAndEveryChangeIsOnDisk) {
    TIPagesIniMemoInterface a, b;
    a.AddObject("Page", "Caption{}");
    EXPECT_TRUE(b.IsPageExists("Page"));
    EXPECT_EQ(b.GetObjectCaption("Page"), "Caption{}");
    b.AddObjectLine("Page", "Control{_EmptyWindow,0}");
    EXPECT_EQ(a.GetLinesCount("Page"), 1);
    IniImage disk;
    ASSERT_TRUE(disk.LoadFromFile(SiteDescPath().string()));
    EXPECT_EQ(disk.ReadString("Page", "Control0", ""), "Control{_EmptyWindow,0}");
    EXPECT_EQ(disk.ReadString("Page", "ControlsCount", ""), "1");

    // The image is read once: a change another program makes is not seen.
    zul::testkit::WriteFile(SiteDescPath(), "[Other]\r\nControlsCount=3\r\n");
    TIPagesIniMemoInterface c;
    EXPECT_FALSE(c.IsPageExists("Other"));
    a.DeleteObject("Page");
    EXPECT_EQ(SiteDesc(), "");
}

TEST_F(Store, RecordsAreAppendedAndRemovedWithoutGaps) {
    PutSiteDesc("[P]\r\nCaption=Caption{}\r\n");
    TIPagesIniMemoInterface s;
    EXPECT_EQ(s.GetLinesCount("P"), 0) << "no ControlsCount reads as none";
    for (const char* r : {"r0", "r1", "r2", "r3"})
        s.AddObjectLine("P", r);
    EXPECT_EQ(s.GetLinesCount("P"), 4);
    EXPECT_EQ(s.GetObjectLine("P", 0), "r0");

    EXPECT_FALSE(s.DelObjectLine("P", 4));
    EXPECT_FALSE(s.DelObjectLine("P", -1));
    EXPECT_EQ(s.GetLinesCount("P"), 4);

    EXPECT_TRUE(s.DelObjectLine("P", 1));
    EXPECT_EQ(s.GetLinesCount("P"), 3);
    std::vector<std::string> left;
    for (int n = 0; n < 3; ++n)
        left.push_back(s.GetObjectLine("P", n).value_or("missing"));
    EXPECT_EQ(left, (std::vector<std::string>{"r0", "r2", "r3"}));
    EXPECT_FALSE(s.GetObjectLine("P", 3)) << "the last key went";

    EXPECT_TRUE(s.DelObjectLine("P", 2));
    EXPECT_TRUE(s.DelObjectLine("P", 0));
    EXPECT_TRUE(s.DelObjectLine("P", 0));
    EXPECT_EQ(s.GetLinesCount("P"), 0);
    IniImage disk;
    ASSERT_TRUE(disk.LoadFromFile(SiteDescPath().string()));
    EXPECT_EQ(disk.ReadSection("P"), (std::vector<std::string>{"Caption", "ControlsCount"}));
    EXPECT_EQ(disk.ReadString("P", "ControlsCount", ""), "0");

    // ChangeObjectLine writes any number and leaves the count alone.
    s.ChangeObjectLine("P", 7, "r7");
    EXPECT_EQ(s.GetLinesCount("P"), 0);
    EXPECT_EQ(s.GetObjectLine("P", 7), "r7");
}

TEST_F(Store, MissingValuesReadAsTheirDefaults) {
    PutSiteDesc("[P]\r\nCaption=??\r\nControl0=??\r\nControlsCount=x2\r\n"
                "[F]\r\nFriends=A,,B\r\nClassName=Face\r\nFacePicture=#\\f.bmp\r\n"
                "[E]\r\nFriends=\r\n[N]\r\nFriends=None\r\n");
    TIPagesIniMemoInterface s;
    EXPECT_FALSE(s.GetObjectCaption("P"));
    EXPECT_FALSE(s.GetObjectLine("P", 0));
    EXPECT_EQ(s.GetLinesCount("P"), 0) << "not a number";
    EXPECT_EQ(s.GetObjectClass("P"), "P");
    EXPECT_EQ(s.GetObjectClass("F"), "Face");
    EXPECT_EQ(s.GetObjectFacePicture("F"), "#\\f.bmp");
    for (auto get :
         {&TIPagesIniMemoInterface::GetObjectFacePicture, &TIPagesIniMemoInterface::GetObjectDescription,
          &TIPagesIniMemoInterface::GetObjectDefBackPicture, &TIPagesIniMemoInterface::GetObjectDefBackStyle,
          &TIPagesIniMemoInterface::GetObjectDefBackColor})
        EXPECT_EQ((s.*get)("P"), "None");

    struct Case {
        const char* page;
        std::vector<std::string> friends;
    } cases[] = {{"F", {"A", "", "B"}}, {"E", {""}}, {"N", {}}, {"P", {}}};
    for (const auto& c : cases) {
        std::vector<std::string> got{"stale"};
        s.GetObjectFriends(c.page, got);
        EXPECT_EQ(got, c.friends) << c.page;
    }
}

TEST_F(Store, WalkRestartsAfterTheLastPageAndNamesCountExactly) {
    PutSiteDesc("[One]\r\n[Two]\r\n[Three]\r\n");
    TIPagesIniMemoInterface s;
    std::vector<std::string> walk;
    for (int i = 0; i < 5; ++i)
        walk.push_back(s.GetNextObject());
    EXPECT_EQ(walk, (std::vector<std::string>{"One", "Two", "Three", "", "One"}));
    s.ResetNextObject();
    EXPECT_EQ(s.GetNextObject(), "One");
    EXPECT_TRUE(s.IsPageExists("Two"));
    EXPECT_FALSE(s.IsPageExists("two")) << "letter case counts";
    // A page added during a walk is seen by it.
    s.AddObject("Four", "");
    EXPECT_EQ(s.GetObjectsCount(), 4);
    EXPECT_EQ(s.GetNextObject(), "Two");
    EXPECT_EQ(s.GetNextObject(), "Three");
    EXPECT_EQ(s.GetNextObject(), "Four");
}

TEST_F(Store, AFailedWriteKeepsTheChangeAndIsReportedOnce) {
    std::vector<std::string> reports;
    zul::site::SetReportHandler(
        [&](const std::string& text, const std::string&) { reports.push_back(text); });
    // A folder in the file's place: nothing can be written there.
    std::filesystem::create_directories(SiteDescPath());
    TIPagesIniMemoInterface s;
    s.AddObject("A", "c");
    s.AddObject("B", "c");
    EXPECT_TRUE(s.IsPageExists("B"));
    EXPECT_EQ(reports.size(), 1u);
    std::filesystem::remove(SiteDescPath());
    s.AddObject("C", "c");
    std::filesystem::remove(SiteDescPath());
    std::filesystem::create_directories(SiteDescPath());
    s.AddObject("D", "c");
    EXPECT_EQ(reports.size(), 2u) << "a failure after a success is told again";
    zul::site::SetReportHandler(nullptr);
}

#ifndef _WIN32
// A change replaces the file as a whole: a reader that opened it before still
// reads the old text complete, and no scratch file is left beside it.
TEST_F(Store, AChangeReplacesTheFileWholeInsteadOfRewritingItInPlace) {
    TIPagesIniMemoInterface s;
    s.AddObject("A", "first");
    std::ifstream before(SiteDescPath(), std::ios::binary);
    ASSERT_TRUE(before);
    s.AddObject("B", std::string(4000, 'x'));
    const std::string old((std::istreambuf_iterator<char>(before)), std::istreambuf_iterator<char>());
    EXPECT_NE(old.find("first"), std::string::npos);
    EXPECT_EQ(old.find("[B]"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(SiteDescPath().string() + ".~new"));
}
#endif

} // namespace
