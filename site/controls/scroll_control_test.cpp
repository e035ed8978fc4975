// The scroll control's record, the option word its flags make, the published
// values and which notifications end a change.
#include "site/controls/scroll_control.h"

#include "core/util/string_params.h"

#include <gtest/gtest.h>

#include <string>

namespace zul::site::kinds {
namespace {

// The sixteen flags as the record writes them, from a mask over their order.
std::string FlagFields(unsigned mask) {
    std::string s;
    for (int i = 0; i < kScrollFlagCount; ++i)
        s += ((mask >> i) & 1u) ? "1," : "0,";
    return s;
}

TEST(ScrollControl, RecordsWholeEmptyAndDamaged) {
    struct Case {
        std::string record;
        RecordRead read;
        int changed, finished; // entries read into each list
    } cases[] = {
        {"Custom{#\\Pictures\\vol,none,0,1,2,10,50," + FlagFields(0x5) + "1,62,0,#ThumbPos#,2,51,0,7,51,0,8}",
         RecordRead::Whole, 1, 2},
        {"Custom{}", RecordRead::Empty, 0, 0},
        // Ends inside the flags: what came before stays.
        {"Custom{#\\Pictures\\vol,none,0,1,2,10,50,1,0,1}", RecordRead::Damaged, 0, 0},
        // The change-finished list is missing.
        {"Custom{#\\Pictures\\vol,none,0,1,2,10,50," + FlagFields(0) + "0}", RecordRead::Damaged, 0, 0},
    };
    for (const auto& c : cases) {
        ScrollControlRecord r;
        TIArraySiteMsgs changed, finished;
        TIStringParams p(c.record);
        EXPECT_EQ(ReadScrollControl(p, r, changed, finished), c.read) << c.record;
        EXPECT_EQ(changed.GetCount(), c.changed) << c.record;
        EXPECT_EQ(finished.GetCount(), c.finished) << c.record;
        if (c.read == RecordRead::Empty) {
            EXPECT_EQ(r.vertical, 1);
            EXPECT_FALSE(r.pathed);
            EXPECT_EQ(r.lineStep, 1);
            EXPECT_EQ(r.pageStep, 5);
            EXPECT_EQ(r.thumbMax, 100);
            EXPECT_EQ(r.flags, (ScrollControlRecord{}.flags));
            EXPECT_TRUE(r.flags[2]) << "Thumb On Track is on by default";
            continue;
        }
        EXPECT_EQ(r.picturePath, "#\\Pictures\\vol");
        EXPECT_EQ(r.nameInCollection, "none");
        EXPECT_EQ(r.vertical, 0);
        EXPECT_TRUE(r.pathed);
        EXPECT_EQ(r.lineStep, 2);
        EXPECT_EQ(r.pageStep, 10);
        EXPECT_EQ(r.thumbMax, 50);
        if (c.read == RecordRead::Whole) {
            EXPECT_TRUE(r.flags[0] && !r.flags[1] && r.flags[2] && !r.flags[3]);
            EXPECT_EQ(changed[0]->templ, "#ThumbPos#");
            EXPECT_EQ(finished[1]->templ, "8");
        }
    }
}

TEST(ScrollControl, FlagsMakeTheOptionWord) {
    std::array<bool, kScrollFlagCount> none{};
    std::array<bool, kScrollFlagCount> all;
    all.fill(true);
    std::int32_t flagBits = 0;
    for (const auto& f : kScrollFlags)
        flagBits |= f.bit;
    EXPECT_EQ(flagBits, 0x3FF89E) << "sixteen distinct bits, none of them the track-click jump";
    struct Case {
        std::int32_t current;
        std::array<bool, kScrollFlagCount> flags;
        std::int32_t want;
    } cases[] = {
        // A new scroll bar's word: Thumb On Track, Thumb Rotate, bit 6,
        // Bottom Track Fixed and the track-click jump.
        {0x1D8, none, 0x140},
        {0x1D8, all, 0x1D8 | flagBits},
        {0, none, 0x100},
        // Bits outside the flags (animated arrows, the path, the kept bits
        // 9-10, the background composition) stay as they were.
        {0x1000661, none, 0x1000761},
        {0x1000661, ScrollControlRecord{}.flags, 0x1000769},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScrollControlStyle(c.current, c.flags), c.want) << std::hex << c.current;
    // Each flag alone sets its own bit.
    for (int i = 0; i < kScrollFlagCount; ++i) {
        std::array<bool, kScrollFlagCount> one{};
        one[static_cast<std::size_t>(i)] = true;
        EXPECT_EQ(ScrollControlStyle(0, one), 0x100 | kScrollFlags[static_cast<std::size_t>(i)].bit)
            << kScrollFlags[static_cast<std::size_t>(i)].caption;
    }
}

TEST(ScrollControl, PictureSourceValuesAndEndOfChange) {
    for (auto [name, files] : {std::pair{"", true},
                               {"none", true},
                               {"NONE", true},
                               {"NoNe", true},
                               {"nones", false},
                               {"non", false},
                               {"sb", false}})
        EXPECT_EQ(PicturesAreFiles(name), files) << '"' << name << '"';

    struct Case {
        std::int32_t pos, max, percent;
    } cases[] = {{37, 200, 18}, {0, 0, 0}, {5, 0, 0}, {100, 100, 100}, {INT32_MAX, INT32_MAX, 100}};
    for (const auto& c : cases) {
        const ScrollValues v = ScrollControlValues(c.pos, c.max);
        EXPECT_EQ(v.pos, c.pos);
        EXPECT_EQ(v.max, c.max);
        EXPECT_EQ(v.percent, c.percent) << c.pos << "/" << c.max;
    }

    EXPECT_TRUE(EndsChange(8));
    EXPECT_TRUE(EndsChange((37u << 16) | 8u));
    EXPECT_FALSE(EndsChange((8u << 16) | 5u)) << "position 8 of a thumb track";
    EXPECT_FALSE(EndsChange(0));
}

} // namespace
} // namespace zul::site::kinds
