#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "site/controls/oscillo_params.h"

using zul::oscillo::BuildRecord;
using zul::oscillo::OscilloParams;
using zul::oscillo::ReadRecord;

TEST(OscilloParams, EmptyRecordGivesANewControl) {
    OscilloParams p;
    p.levels = 7;
    p.peaks = false;
    ASSERT_TRUE(ReadRecord("Custom{}", p));
    EXPECT_EQ(p.levels, 16);
    EXPECT_EQ(p.lines, 75);
    EXPECT_FALSE(p.selfRefresh);
    EXPECT_TRUE(p.peaks);
    EXPECT_TRUE(p.visOnDoubleClick);
    EXPECT_TRUE(p.colorItems.empty());
    EXPECT_EQ(p.peakColor, "0.0.0");
    EXPECT_EQ(p.colorsFile, "<None>");
    EXPECT_EQ(p.background, "<None>");
    EXPECT_EQ(p.step, "0");
    EXPECT_EQ(p.lineWidth, 1);
    EXPECT_EQ(p.distance, 0);
}

TEST(OscilloParams, RoundTripAndTheDialogsRules) {
    OscilloParams p;
    p.levels = 5;
    p.lines = 40;
    p.selfRefresh = true;
    p.visType = 1;
    p.useColors = true;
    p.colorItems = {"0 : 1.2.3", "1 : 4.5.6", "2 : 7.8.9", "3 : 10.11.12", "4 : 13.14.15"};
    p.peakColor = "255.255.255";
    p.colorsFile = "#\\Skins\\osc.bmp";
    p.step = "6";
    p.refresh = "50";
    p.lineWidth = 2;
    p.distance = 3;
    p.peaks = false;
    p.background = "#\\bg.bmp";
    const std::string record = BuildRecord(p);
    EXPECT_EQ(record,
              "Custom{5,40,1,1,0,0,0,1,1.2.3,4.5.6,7.8.9,10.11.12,13.14.15,255.255.255,#\\Skins\\osc.bmp,1,"
              "6,50,1,2,3,0,#\\bg.bmp}");
    OscilloParams back;
    ASSERT_TRUE(ReadRecord(record, back));
    EXPECT_EQ(back.colorItems, p.colorItems);
    EXPECT_EQ(back.lines, 40);
    EXPECT_TRUE(back.useColors2);
    EXPECT_FALSE(back.peaks);
    EXPECT_EQ(back.background, "#\\bg.bmp");
    EXPECT_EQ(BuildRecord(back), record);

    // What the dialog replaces when it writes.
    struct Case {
        const char* what;
        void (*change)(OscilloParams&);
        const char* prefix; // the record's start, or a part of it
    };
    const Case cases[] = {
        {"Max Peak 40", [](OscilloParams& q) { q.levels = 40; }, "Custom{18,40,"},
        {"Lines 5", [](OscilloParams& q) { q.lines = 5; }, "Custom{5,50,"},
        {"refresh 10", [](OscilloParams& q) { q.refresh = "10"; }, ",6,75,1,"},
        {"step 0", [](OscilloParams& q) { q.step = "0"; }, ",1,50,1,"},
        {"width 0, distance 11",
         [](OscilloParams& q) {
             q.lineWidth = 0;
             q.distance = 11;
         },
         ",1,1,1,0,#"},
    };
    for (const Case& c : cases) {
        OscilloParams q = p;
        c.change(q);
        EXPECT_NE(BuildRecord(q).find(c.prefix), std::string::npos) << c.what << ": " << BuildRecord(q);
    }
    // 40 levels closed without Enter: 18 levels and 18 colours.
    OscilloParams big = p;
    big.levels = 40;
    OscilloParams read;
    ASSERT_TRUE(ReadRecord(BuildRecord(big), read));
    EXPECT_EQ(read.levels, 18);
    ASSERT_EQ(read.colorItems.size(), 18u);
    EXPECT_EQ(read.colorItems[17], "17 : 0.0.0");
}

TEST(OscilloParams, SameColourMissingValuesAndCorruptRecords) {
    // Same colour: 16 colour parameters stored, every item shows the first.
    std::string record = "Custom{16,75,0,0,0,0,1,0";
    for (int k = 0; k < 16; ++k)
        record += "," + std::to_string(k) + ".0.0";
    record += ",9.9.9,<None>,0,1,75,1,1,0}";
    OscilloParams p;
    p.peaks = false;
    ASSERT_TRUE(ReadRecord(record, p));
    ASSERT_EQ(p.colorItems.size(), 16u);
    for (std::size_t k = 0; k < 16; ++k)
        EXPECT_EQ(p.colorItems[k], std::to_string(k) + " : 0.0.0");
    EXPECT_FALSE(p.peaks); // absent: kept
    EXPECT_EQ(p.background, "<None>");
    EXPECT_EQ(p.peakColor, "9.9.9");

    // Values that are not numbers take their defaults; peaks "x" is on.
    OscilloParams q;
    q.peaks = false;
    ASSERT_TRUE(
        ReadRecord("Custom{5,y,z,0,0,0,0,0,1.1.1,2.2.2,3.3.3,4.4.4,5.5.5,0.0.0,<None>,0,1,75,q,w,e,x}", q));
    EXPECT_EQ(q.levels, 5);
    EXPECT_EQ(q.lines, 75);
    EXPECT_TRUE(q.selfRefresh);
    EXPECT_TRUE(q.visOnDoubleClick);
    EXPECT_EQ(q.lineWidth, 1);
    EXPECT_EQ(q.distance, 0);
    EXPECT_TRUE(q.peaks);
    EXPECT_EQ(q.colorItems.back(), "4 : 5.5.5");
    // Not a number where a level count belongs: 16 levels, and the record
    // then runs out of colours.
    OscilloParams r;
    EXPECT_FALSE(ReadRecord("Custom{x,75,1,0,0,0,0,0,1.1.1,0.0.0,<None>,0,1,75,1,1,0,1}", r));
    EXPECT_EQ(r.levels, 16);

    // A record cut short fails and keeps what it read.
    OscilloParams cut;
    EXPECT_FALSE(ReadRecord("Custom{20,100,1,0,0,0,0,0,1.2.3}", cut));
    EXPECT_EQ(cut.levels, 20);
    EXPECT_EQ(cut.lines, 100);
    EXPECT_EQ(cut.colorItems, std::vector<std::string>{"0 : 1.2.3"});
    // A huge level count stops at the record's end.
    OscilloParams huge;
    EXPECT_FALSE(ReadRecord("Custom{2000000000,75,1,0,0,0,0,0,1.2.3}", huge));
    EXPECT_EQ(huge.colorItems.size(), 1u);
    EXPECT_EQ(zul::oscillo::ColorTable(huge).size(), 51u);
}

TEST(OscilloParams, ColourTableAndListRules) {
    OscilloParams p;
    p.levels = 3;
    p.peakColor = "255.128";
    p.colorItems = {"0 : 1.2.3", "1: 4.5.6"};
    using zul::oscillo::Rgb;
    EXPECT_EQ(
        zul::oscillo::ColorTable(p),
        (std::vector<Rgb>{{255, 128, 0}, {1, 2, 3}, {4, 5, 6}, {0, 0, 0}})); // a missing colour is black

    std::vector<std::string> items{"0 : 9.8.7"};
    zul::oscillo::ResizeColors(items, 3);
    EXPECT_EQ(items, (std::vector<std::string>{"0 : 9.8.7", "1: 0.0.0", "2: 0.0.0"}));
    zul::oscillo::SameColorForAll(items);
    EXPECT_EQ(items, (std::vector<std::string>{"0 : 9.8.7", "1 : 9.8.7", "2 : 9.8.7"}));
    zul::oscillo::ResizeColors(items, 1);
    EXPECT_EQ(items.size(), 1u);
}
