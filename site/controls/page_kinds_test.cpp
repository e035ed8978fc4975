// The page-acting kinds' records, the sizer's corner and the desktop picture's
// decisions.

#include "site/controls/page_kinds.h"

#include "core/util/string_params.h"

#include <gtest/gtest.h>

#include <set>

namespace zul::site::kinds {
namespace {

TEST(PageControlRecord, ReadsNameSwitchesAndLists) {
    struct Case {
        const char* record;
        RecordRead read;
        std::string name;
        std::int32_t autoCreate, remember;
        std::array<std::int32_t, 3> listSizes;
    } cases[] = {
        {"Custom{Equalizer,1,0,0,0,0}", RecordRead::Whole, "Equalizer", 1, 0, {0, 0, 0}},
        {"Custom{}", RecordRead::Empty, "None", 0, 0, {0, 0, 0}},
        {"Custom{PlayList,1}", RecordRead::Damaged, "PlayList", 1, 0, {0, 0, 0}},
        {"Custom{PlayList,0,1,1,9,0,x,0}", RecordRead::Damaged, "PlayList", 0, 1, {1, 0, 0}},
        {"Custom{Sub,0,1,1,9,0,x,2,32,1,a,33,0,b,1,5,0,c}", RecordRead::Whole, "Sub", 0, 1, {1, 2, 1}},
    };
    for (const auto& c : cases) {
        TIStringParams custom(std::string(c.record));
        SitePageRecord r;
        TIArraySiteMsgs a, b, d;
        EXPECT_EQ(ReadSitePage(custom, r, {&a, &b, &d}), c.read) << c.record;
        EXPECT_EQ(r.pageName, c.name) << c.record;
        EXPECT_EQ(r.autoCreate, c.autoCreate) << c.record;
        EXPECT_EQ(r.rememberState, c.remember) << c.record;
        EXPECT_EQ((std::array<std::int32_t, 3>{a.GetCount(), b.GetCount(), d.GetCount()}), c.listSizes)
            << c.record;
    }
    // The destroy list's entry keeps its table index and text flag.
    TIStringParams custom(std::string("Custom{Sub,0,1,0,1,33,1,gone,0}"));
    SitePageRecord r;
    TIArraySiteMsgs a, b, d;
    ASSERT_EQ(ReadSitePage(custom, r, {&a, &b, &d}), RecordRead::Whole);
    ASSERT_EQ(b.GetCount(), 1);
    EXPECT_EQ(b[0]->index, 33);
    EXPECT_TRUE(b[0]->lParamIsText);
    EXPECT_EQ(b[0]->templ, "gone");
}

TEST(PageControlRecord, RememberedStateRewritesTheFirstTwoFields) {
    struct Case {
        const char* record;
        const char* name;
        bool hosted;
        const char* written;
    } cases[] = {
        {"Custom{Equalizer,1,1,0,0,0}", "Equalizer", false, "Custom{Equalizer,0,1,0,0,0}"},
        {"Custom{Equalizer,0,1,0,0,0}", "PlayList", true, "Custom{PlayList,1,1,0,0,0}"},
        {"Custom{A,0,1,1,9,0,x,0,0}", "A", true, "Custom{A,1,1,1,9,0,x,0,0}"},
    };
    for (const auto& c : cases) {
        TIStringParams custom(std::string(c.record));
        WriteSitePageState(custom, c.name, c.hosted);
        EXPECT_EQ(std::string(custom), c.written) << c.record;
        // What was written reads back as the state it records.
        SitePageRecord r;
        TIArraySiteMsgs a, b, d;
        EXPECT_EQ(ReadSitePage(custom, r, {&a, &b, &d}), RecordRead::Whole);
        EXPECT_EQ(r.autoCreate, c.hosted ? 1 : 0);
    }
}

TEST(PageControlRecord, RouterIsTheFirstControlWhoseRecordStartsWithRouter) {
    struct Case {
        std::vector<std::string> records;
        int router;
    } cases[] = {
        {{}, -1},
        {{"Custom{}", "Custom{Router}", "Custom{Router,1}"}, 1},
        {{"Custom{router}", "Custom{ Router}", "Custom{Routers}", "Custom{x,Router}"}, -1},
        {{"Custom{Router,5,6}", "Custom{Router}"}, 0},
        {{"Custom{{Router},1}", "Custom{}", "Custom{Router{}}"}, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FindRouter(c.records), c.router) << c.records.size();
}

TEST(PageSizer, RecordAndTheEditorsRecord) {
    struct Case {
        const char* record;
        RecordRead read;
        std::string picture;
        std::int32_t rect;
    } cases[] = {
        {"Custom{#\\Pictures\\sizer.bmp,0}", RecordRead::Whole, "#\\Pictures\\sizer.bmp", 0},
        {"Custom{$\\s.bmp,-1}", RecordRead::Whole, "$\\s.bmp", -1},
        {"Custom{}", RecordRead::Empty, "", -1},
        {"Custom{#\\s.bmp}", RecordRead::Damaged, "#\\s.bmp", -1},
    };
    for (const auto& c : cases) {
        TIStringParams custom(std::string(c.record));
        PageSizerRecord r;
        EXPECT_EQ(ReadPageSizer(custom, r), c.read) << c.record;
        EXPECT_EQ(r.picture, c.picture) << c.record;
        EXPECT_EQ(r.sizingRect, c.rect) << c.record;
    }
    EXPECT_EQ(PageSizerCustom("#\\Pictures\\sizer.bmp", "2"), "Custom{#\\Pictures\\sizer.bmp,2}");
    EXPECT_EQ(PageSizerCustom("#\\s.bmp", "two"), "Custom{#\\s.bmp,0}");
    EXPECT_EQ(PageSizerCustom("#\\s.bmp", ""), "Custom{#\\s.bmp,0}");
}

TEST(PageSizer, StaysInTheCornerAsThePageGrowsAndShrinks) {
    const Corner start = SizerCorner(200, 150, 16, 12);
    EXPECT_EQ(start.left, 184);
    EXPECT_EQ(start.top, 138);
    struct Case {
        std::int32_t fromW, fromH, toW, toH;
        std::int32_t left, top;
    } cases[] = {
        {200, 150, 260, 190, 244, 178},
        {200, 150, 120, 100, 104, 88},
        {200, 150, 200, 150, 184, 138},
        {200, 150, 65535, 150, 65519, 138}, // the widest a 16-bit parameter can state
    };
    for (const auto& c : cases) {
        const auto previous = static_cast<std::uint32_t>(c.fromH) << 16 | static_cast<std::uint32_t>(c.fromW);
        const Corner at = SizerAfterPageSized(start, c.toW, c.toH, previous);
        EXPECT_EQ(at.left, c.left) << c.toW << "x" << c.toH;
        EXPECT_EQ(at.top, c.top) << c.toW << "x" << c.toH;
        // Where a sizer placed afresh at the new size would stand.
        const Corner fresh = SizerCorner(c.toW, c.toH, 16, 12);
        EXPECT_EQ(at.left, fresh.left);
        EXPECT_EQ(at.top, fresh.top);
    }
}

TEST(DesktopPicture, PlansFollowTheFilesAndTheState) {
    const std::set<std::string> files = {"#\\pic.bmp", "#\\old.bmp", "#\\def.jpg", kDefaultDesktopPicture};
    auto ask = [&](bool hasText, std::string text, std::string current, std::string def, std::uint8_t state) {
        DesktopPictureAsk a;
        a.pageShowsDesktop = true;
        a.openPages = 1;
        a.hasText = hasText;
        a.text = std::move(text);
        a.current = std::move(current);
        a.defBackDesktop = std::move(def);
        a.state = state;
        a.exists = [&files](const std::string& p) { return files.count(p) > 0; };
        return a;
    };
    struct Case {
        DesktopPictureAsk ask;
        std::string picture;
        std::uint8_t state;
        bool afresh, loadDefault, borders;
    } cases[] = {
        // A picture that exists replaces none: the state becomes 1.
        {ask(true, "#\\pic.bmp", "None", "None", 0), "#\\pic.bmp", 1, false, false, false},
        // ... but a page waiting for a new snapshot keeps waiting.
        {ask(true, "#\\pic.bmp", "None", "None", 2), "#\\pic.bmp", 2, false, false, false},
        // One picture after another: the state stays.
        {ask(true, "#\\pic.bmp", "#\\old.bmp", "None", 0), "#\\pic.bmp", 0, false, false, false},
        // No picture, no usable default: "None", state 1 falls to 0.
        {ask(false, "", "#\\old.bmp", "None", 1), "None", 0, false, false, true},
        {ask(false, "", "#\\old.bmp", "#\\missing.bmp", 1), "None", 0, false, false, true},
        {ask(true, "#\\missing.bmp", "None", "None", 1), "None", 0, false, false, true},
        // No picture and a default that exists: the page's drawn default.
        {ask(false, "", "#\\old.bmp", "#\\def.jpg", 1), kDefaultDesktopPicture, 1, false, true, false},
        {ask(true, "#\\missing.bmp", "None", "#\\def.jpg", 0), kDefaultDesktopPicture, 1, false, true, false},
        // None while waiting for a snapshot: a fresh one is taken, state 0.
        {ask(false, "", "None", "None", 2), "None", 0, true, false, true},
    };
    for (const auto& c : cases) {
        const DesktopPicturePlan p = PlanDesktopPicture(c.ask);
        const std::string what = c.ask.text + "|" + c.ask.current + "|" + std::to_string(c.ask.state);
        EXPECT_FALSE(p.ignored) << what;
        EXPECT_EQ(p.picture, c.picture) << what;
        EXPECT_EQ(p.state, c.state) << what;
        EXPECT_EQ(p.takeSnapshotAfresh, c.afresh) << what;
        EXPECT_EQ(p.loadDefault, c.loadDefault) << what;
        EXPECT_EQ(p.repaintBorders, c.borders) << what;
    }
    // A page that does not show the desktop, or two pages open: nothing changes.
    DesktopPictureAsk flat = ask(true, "#\\pic.bmp", "None", "None", 1);
    flat.pageShowsDesktop = false;
    DesktopPictureAsk two = ask(true, "#\\pic.bmp", "None", "None", 1);
    two.openPages = 2;
    for (const auto& a : {flat, two}) {
        const DesktopPicturePlan p = PlanDesktopPicture(a);
        EXPECT_TRUE(p.ignored);
        EXPECT_EQ(p.state, 1);
    }
}

} // namespace
} // namespace zul::site::kinds
