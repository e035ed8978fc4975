// The small kinds' records and arithmetic: picture series names, the cut
// corners of an images list, a running label's steps, track bar values, the
// Custom records whole, empty and damaged, and which messages a designer's
// template may send.
#include "site/controls/simple_kinds.h"

#include "core/util/string_params.h"
#include "site/site_messages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zul::site::kinds {
namespace {

TEST(SimpleKinds, SeriesNamesAndTheirNumbers) {
    struct Case {
        const char* file;
        const char* path;
        const char* lname;
        const char* ext;
        std::int32_t number;
        const char* next;
    } cases[] = {
        {"C:\\Skin\\vol07.bmp", "C:\\Skin\\", "vol", "bmp", 7, "C:\\Skin\\vol8.bmp"},
        {"C:\\Skin\\frame.jpg", "C:\\Skin\\", "frame", "jpg", 0, "C:\\Skin\\frame1.jpg"},
        {"anim12", "", "anim", "", 12, "anim13."},
        {"C:\\a.b\\x1.y2.gif", "C:\\a.b\\", "x1.y", "gif", 2, "C:\\a.b\\x1.y3.gif"},
        {"C:\\s\\n99999999999.bmp", "C:\\s\\", "n", "bmp", INT32_MAX, nullptr},
    };
    for (const auto& c : cases) {
        const Series s = SplitSeries(c.file);
        EXPECT_EQ(s.path, c.path) << c.file;
        EXPECT_EQ(s.lname, c.lname) << c.file;
        EXPECT_EQ(s.extension, c.ext) << c.file;
        EXPECT_EQ(s.number, c.number) << c.file;
        if (c.next) EXPECT_EQ(SeriesFile(s, s.number + 1), c.next) << c.file;
    }
    // Stepping back from 1 asks for number 0.
    EXPECT_EQ(SeriesFile(SplitSeries("C:\\p\\a1.bmp"), 0), "C:\\p\\a0.bmp");
}

TEST(SimpleKinds, FilePartsAsTheKindsPublishThem) {
    const FileParts p = SplitFile("C:\\Skin\\On.Off\\check.on.bmp");
    EXPECT_EQ(p.path, "C:\\Skin\\On.Off\\");
    EXPECT_EQ(p.name, "check.on");
    EXPECT_EQ(p.fullName, "check.on.bmp");
    EXPECT_EQ(p.extension, "bmp");
    const FileParts bare = SplitFile("None");
    EXPECT_EQ(bare.path, "");
    EXPECT_EQ(bare.name, "None");
    EXPECT_EQ(bare.extension, "");
}

TEST(SimpleKinds, CutCornersOfAnImagesList) {
    const auto poly = CutCornerPolygon(100, 50);
    const std::vector<std::pair<int, int>> want{{12, 0}, {100, 0}, {100, 40}, {90, 50}, {0, 50}, {0, 12}};
    const std::vector<std::pair<int, int>> got(poly.begin(), poly.end());
    EXPECT_EQ(got, want);
}

TEST(SimpleKinds, RunningLabelStepsLeftAndStartsAgain) {
    // A text 10 pixels wider than a control of 80.
    int left = 0;
    std::vector<int> steps;
    for (int i = 0; i < 5; ++i)
        steps.push_back(left = NextRunningLeft(left, 90, 80));
    EXPECT_EQ(steps, (std::vector<int>{-4, -8, -12, 0, -4}));
    // A text whose end stands exactly at the control's edge still runs.
    EXPECT_EQ(NextRunningLeft(-10, 90, 80), -14);
    EXPECT_EQ(NextRunningLeft(-11, 90, 80), 0);
}

TEST(SimpleKinds, TrackBarValuesFromEitherEnd) {
    struct Case {
        std::int32_t position, max;
        bool fromEnd;
        std::int32_t value, percent, selFrom, selTo;
    } cases[] = {
        {50, 100, false, 50, 50, 50, 100}, {70, 100, true, 30, 30, 0, 70}, {40, 100, false, 40, 40, 40, 100},
        {0, 0, false, 0, 0, 0, 0},         {1, 3, false, 1, 33, 1, 3},     {3, 3, true, 0, 0, 0, 3},
    };
    for (const auto& c : cases) {
        const std::int32_t v = TrackValue(c.position, c.max, c.fromEnd);
        EXPECT_EQ(v, c.value) << c.position << "/" << c.max;
        EXPECT_EQ(TrackPositionOf(v, c.max, c.fromEnd), c.position);
        EXPECT_EQ(TrackPercent(v, c.max), c.percent);
        EXPECT_EQ(TrackSelection(c.position, c.max, c.fromEnd), (std::pair{c.selFrom, c.selTo}));
    }
    EXPECT_EQ(TrackPercent(INT32_MAX, INT32_MAX), 100) << "no overflow on the way";
}

TEST(SimpleKinds, ImagesListAndCheckBoxRecords) {
    TIArraySiteMsgs list;
    {
        ImagesListRecord r;
        TIStringParams p(std::string("Custom{#\\Pics\\vol1.bmp,1,1,1,18,0,#imageNum#}"));
        EXPECT_EQ(ReadImagesList(p, r, list), RecordRead::Whole);
        EXPECT_EQ(r.file, "#\\Pics\\vol1.bmp");
        EXPECT_EQ(r.showFirst, 1);
        EXPECT_TRUE(r.transparent);
        ASSERT_EQ(list.GetCount(), 1);
        EXPECT_EQ(list[0]->index, 18);
        EXPECT_EQ(list[0]->templ, "#imageNum#");
        // Written back as the editor writes it: the same record.
        EXPECT_EQ(WriteImagesList(r, list), "Custom{#\\Pics\\vol1.bmp,1,1,1,18,0,#imageNum#}");
        r.showFirst = 7; // only 1 shows the first picture
        EXPECT_EQ(WriteImagesList(r, TIArraySiteMsgs()), "Custom{#\\Pics\\vol1.bmp,0,1,0}");
    }
    {
        ImagesListRecord r;
        TIStringParams p(std::string("Custom{}"));
        EXPECT_EQ(ReadImagesList(p, r, list), RecordRead::Empty);
        EXPECT_EQ(r.file, "");
    }
    {
        // Ends before the transparent field: the two fields stay.
        ImagesListRecord r;
        TIStringParams p(std::string("Custom{a.bmp,1}"));
        EXPECT_EQ(ReadImagesList(p, r, list), RecordRead::Damaged);
        EXPECT_EQ(r.file, "a.bmp");
        EXPECT_EQ(r.showFirst, 1);
    }
    {
        CheckBoxRecord r;
        TIStringParams p(std::string("Custom{on.bmp,off.bmp,5,0}"));
        EXPECT_EQ(ReadCheckBox(p, r, list), RecordRead::Whole);
        EXPECT_EQ(r.checkedFile, "on.bmp");
        EXPECT_EQ(r.uncheckedFile, "off.bmp");
        EXPECT_EQ(r.state, 5);
        EXPECT_EQ(list.GetCount(), 0);
    }
    {
        CheckBoxRecord r;
        TIStringParams p(std::string("Custom{on.bmp,off.bmp,1}"));
        EXPECT_EQ(ReadCheckBox(p, r, list), RecordRead::Damaged) << "the message list is missing";
    }
}

TEST(SimpleKinds, LabelRecordAndItsLateScrollSwitch) {
    struct Case {
        const char* record;
        RecordRead read;
        bool scroll;
    } cases[] = {
        {"Custom{Hello,Arial,12,255,3,0,#\\f.ttf,0}", RecordRead::Whole, false},
        {"Custom{Hello,Arial,12,255,3,0,#\\f.ttf}", RecordRead::Whole, true},
        {"Custom{Hello,Arial,12,255,3,0,#\\f.ttf,yes}", RecordRead::Whole, true},
        {"Custom{Hello,Arial,12,255,3,0,#\\f.ttf,2}", RecordRead::Whole, true},
        {"Custom{Hello,Arial,12}", RecordRead::Damaged, true},
        {"Custom{}", RecordRead::Empty, true},
    };
    for (const auto& c : cases) {
        LabelRecord r;
        TIStringParams p{std::string(c.record)};
        EXPECT_EQ(ReadLabel(p, r), c.read) << c.record;
        EXPECT_EQ(r.scroll, c.scroll) << c.record;
        if (c.read == RecordRead::Whole) {
            EXPECT_EQ(r.text, "Hello");
            EXPECT_EQ(r.fontName, "Arial");
            EXPECT_EQ(r.fontSize, 12);
            EXPECT_EQ(r.color, 255);
            EXPECT_EQ(r.style, 3);
            EXPECT_FALSE(r.transparent);
            EXPECT_EQ(r.fontFile, "#\\f.ttf");
        }
    }
    // Each field is read into one buffer that the next reads reuse and grow: a
    // font file longer than the name moves it, and the name must survive that
    // (under the sanitizers a kept pointer into the old buffer is a fault).
    LabelRecord r;
    TIStringParams p{
        std::string("Custom{Hi,Arial,8,0,0,1,#\\Fonts\\a-font-file-name-longer-than-any-field.ttf,1}")};
    ASSERT_EQ(ReadLabel(p, r), RecordRead::Whole);
    EXPECT_EQ(r.fontName, "Arial");
    EXPECT_EQ(r.fontFile, "#\\Fonts\\a-font-file-name-longer-than-any-field.ttf");
}

TEST(SimpleKinds, TrackBarAnimationSliderAndPageLabelRecords) {
    TIArraySiteMsgs list;
    TrackBarRecord t;
    TIStringParams tp(std::string("Custom{30,100,1,1,1,#\\f.bmp,#\\c.bmp,#\\t.bmp,1,37,0,#SliderPos#}"));
    EXPECT_EQ(ReadTrackBar(tp, t, list), RecordRead::Whole);
    EXPECT_EQ(t.value, 30);
    EXPECT_EQ(t.max, 100);
    EXPECT_TRUE(t.vertical && t.autoSelect && t.fromEnd);
    EXPECT_EQ(t.thumbFile, "#\\t.bmp");
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list[0]->templ, "#SliderPos#");

    AnimationRecord a;
    std::array<TIArraySiteMsgs, kAnimationLists> lists;
    std::array<TIArraySiteMsgs*, kAnimationLists> ptrs;
    for (std::size_t i = 0; i < lists.size(); ++i)
        ptrs[i] = &lists[i];
    TIStringParams ap(std::string("Custom{None,1,1,0,0,0,0,0,1,2,0,x}"));
    EXPECT_EQ(ReadAnimation(ap, a, ptrs), RecordRead::Whole);
    EXPECT_EQ(a.file, "None");
    EXPECT_TRUE(a.autoRewind && a.autoOpenPlay);
    EXPECT_EQ(lists[kAnimRewind].GetCount(), 1);
    std::array<const TIArraySiteMsgs*, kAnimationLists> constPtrs;
    for (std::size_t i = 0; i < lists.size(); ++i)
        constPtrs[i] = &lists[i];
    EXPECT_EQ(WriteAnimation(a, constPtrs), "Custom{None,1,1,0,0,0,0,0,1,2,0,x}");
    TIStringParams shortAnim(std::string("Custom{clip.avi,1,0,0}"));
    EXPECT_EQ(ReadAnimation(shortAnim, a, ptrs), RecordRead::Damaged) << "five lists are missing";

    SliderRecord s;
    std::array<TIArraySiteMsgs, 3> sl;
    TIStringParams sp(std::string("Custom{face.bmp,block.bmp,3,0,0,0}"));
    EXPECT_EQ(ReadSlider(sp, s, {&sl[0], &sl[1], &sl[2]}), RecordRead::Whole);
    EXPECT_EQ(s.blockFile, "block.bmp");
    EXPECT_EQ(s.small, 3);

    TIStringParams pl1(std::string("Custom{4,x,-7,9}"));
    EXPECT_EQ(ReadPageLabel(pl1), (std::array<std::int32_t, 3>{4, -1, -7}));
    TIStringParams pl2(std::string("Custom{}"));
    EXPECT_EQ(ReadPageLabel(pl2), (std::array<std::int32_t, 3>{-1, -1, -1}));
}

TEST(SimpleKinds, TemplatesSendTextsOnlyWhenMarkedAndNeverFillMemory) {
    struct Case {
        std::uint16_t number;
        bool marked, mayUnmarked, mayMarked;
    } cases[] = {
        {32, true, false, true},  // SM_LABLE_SETTEXT reads a text
        {21, true, false, true},  // SM_SANIM_OPEN
        {60, true, false, true},  // SM_SFXLABEL_OPENPAGE
        {61, true, false, true},  // SM_SFXLABEL_CLOSEPAGE
        {33, true, false, false}, // SM_LABLE_GETTEXT fills memory
        {38, true, false, false}, // SM_TRACKBAR_GETSLIDERPOS
        {52, true, false, false}, // SM_UNISCRL_GETTHUMBPOS
        {70, true, false, true},  // SM_OSCILO_REFRESH reads bar values up to the text's end
        {37, false, true, true},  // SM_TRACKBAR_SETSLIDERPOS is a number
        {9, false, true, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SiteMessageParamUse(c.number) != SiteParamUse::Number, c.marked) << c.number;
        EXPECT_EQ(TemplateMaySend(c.number, false), c.mayUnmarked) << c.number;
        EXPECT_EQ(TemplateMaySend(c.number, true), c.mayMarked) << c.number;
    }
}

} // namespace
} // namespace zul::site::kinds
