// The element list's portable rules: rows and children, play-length texts and
// captions, rename names, column widths, the fill debounce and row moves.

#include "library/element_rows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zul::library {
namespace {

TEST(ElementRows, RowsMapToChildrenBelowAndAtRoots) {
    const RowMap below{true, 3}, root{false, 3};
    EXPECT_EQ(below.RowCount(), 4);
    EXPECT_EQ(below.ChildOfRow(0), -1) << "the \"..\" row";
    EXPECT_EQ(below.ChildOfRow(1), 0);
    EXPECT_EQ(below.ChildOfRow(3), 2);
    EXPECT_EQ(below.ChildOfRow(4), -1) << "beyond the children";
    EXPECT_EQ(root.ChildOfRow(0), 0);
    EXPECT_EQ(root.RowOfChild(2), 2);
    EXPECT_EQ(below.RowOfChild(2), 3);

    struct Case {
        bool network;
        int level;
        bool hasChildren, isElement, expected;
    } cases[] = {
        {false, 0, true, false, false}, // "Root List"
        {true, 0, true, false, false},  // "Network"
        {false, 1, false, false, true}, // an empty folder still has ".."
        {false, 2, false, true, false}, // an element
        {true, 1, true, false, true},   // a link with its lists
        {true, 2, false, false, false}, // a remote node without children
    };
    for (const auto& c : cases)
        EXPECT_EQ(HasParentRow(c.network, c.level, c.hasChildren, c.isElement), c.expected)
            << c.network << " " << c.level << " " << c.hasChildren << " " << c.isElement;
}

TEST(ElementRows, PlayLengthTextsAndCaptions) {
    struct Case {
        std::uint32_t ms;
        const char* text;
    } cases[] = {
        {0, ""},
        {999, ""},
        {185000, "03:05"},
        {245000, "04:05"},
        {3723000, "01:02:03"},
        {59 * 60000 + 59000, "59:59"},
        {3600000, "01:00:00"},
        {100u * 3600000u, "100:00:00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlayLengthText(c.ms), c.text) << c.ms;

    EXPECT_EQ(CaptionWithLength("Song", 185000), "Song [03:05]");
    EXPECT_EQ(CaptionWithLength("Song", 0), "Song");
    EXPECT_EQ(CaptionWithLength("Song", -1), "Song");
    EXPECT_EQ(CaptionWithLength("Song", 300), "Song") << "under a second shows nothing";
}

TEST(ElementRows, ListCaptionsGiveTheirNameForRenaming) {
    struct Case {
        const char* caption;
        const char* name; // nullptr: not recognised
    } cases[] = {
        {"Song [03:05]", "Song"},
        {"Song [01:02:03]", "Song"},
        {"A [b] [03:05]", "A [b]"},
        {"Song", nullptr},
        {"Song [3:05]", nullptr},    // four characters between the brackets
        {"Song [03:05] x", nullptr}, // "]" not last
        {"[03:05]", nullptr},        // "[" first
        {"Song ]03:05[", nullptr},   // brackets the wrong way round
        {"X[03:05]", ""},            // the character before "[" is dropped whatever it is
        {"Song [abcde]", "Song"},    // only the length of the suffix counts
    };
    for (const auto& c : cases) {
        const auto name = NameOfListCaption(c.caption);
        if (c.name == nullptr)
            EXPECT_FALSE(name.has_value()) << c.caption;
        else
            EXPECT_EQ(name.value_or("<none>"), c.name) << c.caption;
    }
    // A caption made with a length always gives its name back.
    for (const std::uint32_t ms : {185000u, 3723000u})
        EXPECT_EQ(NameOfListCaption(CaptionWithLength("My song", ms)).value_or(""), "My song");
}

TEST(ElementRows, RenamedNamesLoseWhatNamesCannotHold) {
    EXPECT_EQ(CleanRowName("  a:b\\c [d]  "), "a b c (d)");
    EXPECT_EQ(CleanRowName("   "), "");
    EXPECT_EQ(CleanRowName("plain"), "plain");
}

TEST(ElementRows, ReportColumnsShareTheWidth) {
    // width 300, "00:00" 30 wide, scroll bar 16, border 1: 300-30-16-1-30 = 223.
    EXPECT_EQ(ReportColumnWidths(300, 30, 16, 1), std::make_pair(223, 50));
    EXPECT_FALSE(ReportColumnWidths(86, 30, 16, 1)) << "9 left: too narrow";
    EXPECT_EQ(ReportColumnWidths(87, 30, 16, 1), std::make_pair(10, 50));
}

TEST(ShowRequests, FiveRequestsInQuickSuccessionFillOnceForTheLast) {
    ShowRequest r;
    int fills = 0;
    ShowRequest::Node filled = 0;
    auto tick = [&] {
        if (r.OnTick() == ShowRequest::Tick::Ready) {
            ++fills;
            filled = r.Requested();
            r.Started();
        }
    };
    // Five nodes 30 ms apart against a 50 ms timer: a tick between every other request.
    for (ShowRequest::Node n = 1; n <= 5; ++n) {
        EXPECT_TRUE(r.Request(n, false));
        if (n % 2 == 0) tick();
    }
    for (int i = 0; i < 10; ++i)
        tick();
    EXPECT_EQ(fills, 1);
    EXPECT_EQ(filled, 5u);
    EXPECT_FALSE(r.Pending());
}

TEST(ShowRequests, AFillIsDueOnTheFifthTickAndRepeatsOnlyWhenForced) {
    ShowRequest r;
    EXPECT_FALSE(r.Request(0, true)) << "no node";
    EXPECT_EQ(r.OnTick(), ShowRequest::Tick::Idle);
    ASSERT_TRUE(r.Request(7, false));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(r.OnTick(), ShowRequest::Tick::Waiting) << i;
    EXPECT_EQ(r.OnTick(), ShowRequest::Tick::Ready);
    // Left pending (the lock was busy): the wait starts again.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(r.OnTick(), ShowRequest::Tick::Waiting) << i;
    EXPECT_EQ(r.OnTick(), ShowRequest::Tick::Ready);
    r.Started();
    EXPECT_FALSE(r.Request(7, false)) << "the same node again";
    EXPECT_TRUE(r.Request(7, true));
    EXPECT_TRUE(r.Pending());
}

// Children as names, the element ones marked by a leading "e".
struct Children {
    std::vector<std::string> names;
    RowMap rows;
    std::vector<int> Move(std::vector<int> selected, int delta) {
        return MoveRows(
            std::move(selected), delta, rows, [&](int c) { return names[c][0] == 'e'; },
            [&](int from, int to) {
                auto name = names[from];
                names.erase(names.begin() + from);
                names.insert(names.begin() + to, name);
                return true;
            });
    }
};

TEST(MovingRows, BlocksMoveWithinTheElementRows) {
    using V = std::vector<std::string>;
    struct Case {
        const char* what;
        bool belowRoot;
        std::vector<int> selected;
        int delta;
        V after;
        std::vector<int> moved;
    } cases[] = {
        {"down one", true, {1}, 1, {"e1", "e0", "e2", "e3"}, {2}},
        {"last row down: nothing", true, {4}, 1, {"e0", "e1", "e2", "e3"}, {}},
        {"second to last to the end", true, {3}, 1, {"e0", "e1", "e3", "e2"}, {4}},
        {"up onto \"..\": nothing", true, {1}, -1, {"e0", "e1", "e2", "e3"}, {}},
        {"two rows down by two", true, {1, 2}, 2, {"e2", "e3", "e0", "e1"}, {3, 4}},
        {"two apart up by one", true, {2, 4}, -1, {"e1", "e0", "e3", "e2"}, {1, 3}},
        {"at a root, row 0 down", false, {0}, 3, {"e1", "e2", "e3", "e0"}, {3}},
    };
    for (const auto& c : cases) {
        Children ch{{"e0", "e1", "e2", "e3"}, {c.belowRoot, 4}};
        EXPECT_EQ(ch.Move(c.selected, c.delta), c.moved) << c.what;
        EXPECT_EQ(ch.names, c.after) << c.what;
    }
}

TEST(MovingRows, ElementsDoNotChangePlacesWithFoldersOrLists) {
    Children ch{{"fA", "e0", "e1"}, {true, 3}};
    EXPECT_TRUE(ch.Move({2}, -1).empty()) << "element onto a folder";
    EXPECT_EQ(ch.names, (std::vector<std::string>{"fA", "e0", "e1"}));
    EXPECT_EQ(ch.Move({2}, 1), std::vector<int>{3});
    EXPECT_EQ(ch.names, (std::vector<std::string>{"fA", "e1", "e0"}));
}

TEST(MovingRows, KeysMoveByOneOrAPageClampedToTheElementRows) {
    const RowMap rows{true, 20}; // rows 0..20, elements 1..20
    EXPECT_EQ(MoveKeyDelta(MoveKey::Up, 5, 5, 8, rows), -1);
    EXPECT_EQ(MoveKeyDelta(MoveKey::Down, 5, 5, 8, rows), 1);
    EXPECT_EQ(MoveKeyDelta(MoveKey::PageDown, 5, 6, 8, rows), 8);
    EXPECT_EQ(MoveKeyDelta(MoveKey::PageDown, 15, 17, 8, rows), 3) << "at most to the last row";
    EXPECT_EQ(MoveKeyDelta(MoveKey::PageUp, 4, 9, 8, rows), -3) << "at most to the first element row";
    EXPECT_EQ(MoveKeyDelta(MoveKey::PageUp, 1, 1, 8, rows), 0);

    // A page down by more than one row keeps the block together and in order.
    Children ch{{"e0", "e1", "e2", "e3", "e4", "e5"}, {true, 6}};
    const int d = MoveKeyDelta(MoveKey::PageDown, 1, 2, 10, ch.rows);
    EXPECT_EQ(d, 4);
    EXPECT_EQ(ch.Move({1, 2}, d), (std::vector<int>{5, 6}));
    EXPECT_EQ(ch.names, (std::vector<std::string>{"e2", "e3", "e4", "e5", "e0", "e1"}));
}

} // namespace
} // namespace zul::library
