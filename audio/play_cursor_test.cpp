#include "audio/play_cursor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using zul::audio::PlayElement;
using zul::audio::PlayListCursor;

std::vector<std::string> Songs(int n) {
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i)
        out.push_back("C:\\Music\\" + std::to_string(i) + ".mp3");
    return out;
}

// The list index of a step's element, -1 for none.
int IndexOf(const std::optional<PlayElement>& e) {
    if (!e) return -1;
    const std::string& l = e->location;
    return std::stoi(l.substr(l.rfind('\\') + 1));
}

// Random sources that make the shuffled order known: the first remaining
// element each time (list order) or the last (reversed).
int First(int) {
    return 0;
}
int Last(int count) {
    return count - 1;
}

TEST(PlayListCursor, StepsThroughTheListInListOrder) {
    struct Case {
        const char* name;
        int size;
        bool loop;
        int start;
        std::vector<int> steps;    // +1 next, -1 previous
        std::vector<int> expected; // list index played, -1 none
    };
    const Case cases[] = {
        {"to the end and no further", 3, false, 0, {1, 1, 1, 1}, {0, 1, 2, -1}},
        {"a looping list starts again", 3, true, 0, {1, 1, 1, 1}, {0, 1, 2, 0}},
        {"nothing before the first", 3, false, 0, {-1}, {-1}},
        {"looping back from the start plays the last", 3, true, 0, {-1, -1}, {2, 1}},
        {"previous after next", 3, false, 0, {1, 1, -1}, {0, 1, 0}},
        {"a start in the middle", 3, false, 2, {1, 1}, {2, -1}},
        {"back after the end", 3, false, 0, {1, 1, 1, 1, -1}, {0, 1, 2, -1, 1}},
        {"an empty list never plays, looping or not", 0, true, 0, {1, -1}, {-1, -1}},
    };
    for (const Case& c : cases) {
        PlayListCursor cursor(First);
        cursor.SetLoop(c.loop);
        cursor.SetList(Songs(c.size), c.start);
        std::vector<int> got;
        for (int d : c.steps)
            got.push_back(IndexOf(cursor.Step(d)));
        EXPECT_EQ(got, c.expected) << c.name;
    }
}

// A list of the library steps back as its own cursor does (back twice,
// forward once): the element before the current one, and on the first
// element the first again (the last, looping). Rewind moves back one without
// playing, so that the next step plays the current element again.
TEST(PlayListCursor, StepsBackAndRewindsAsAListOfTheLibrary) {
    struct Case {
        const char* name;
        bool loop;
        std::vector<char> steps; // 'n' next, 'b' back, 'r' rewind then next
        std::vector<int> expected;
    };
    const Case cases[] = {
        {"back on the first plays it again", false, {'n', 'b', 'b'}, {0, 0, 0}},
        {"back on the first of a looping list plays its last", true, {'n', 'b', 'b'}, {0, 3, 2}},
        {"back from the third", false, {'n', 'n', 'n', 'b', 'b', 'b'}, {0, 1, 2, 1, 0, 0}},
        {"back before anything played plays the first", false, {'b'}, {0}},
        {"back after the end plays the one before the last",
         false,
         {'n', 'n', 'n', 'n', 'n', 'b'},
         {0, 1, 2, 3, -1, 2}},
        {"rewound, the current element plays again", false, {'n', 'n', 'r', 'n'}, {0, 1, 1, 2}},
        {"rewound before anything played, the first plays", false, {'r'}, {0}},
        {"rewound before anything played, a looping list plays its last", true, {'r'}, {3}},
    };
    for (const Case& c : cases) {
        PlayListCursor cursor(First);
        cursor.SetLoop(c.loop);
        cursor.SetList(Songs(4), 0);
        std::vector<int> got;
        for (char step : c.steps) {
            if (step == 'r') {
                EXPECT_TRUE(cursor.Rewind()) << c.name;
            }
            got.push_back(IndexOf(step == 'b' ? cursor.StepBack() : cursor.Step(1)));
        }
        EXPECT_EQ(got, c.expected) << c.name;
    }
    PlayListCursor empty(First);
    EXPECT_FALSE(empty.StepBack());
    EXPECT_FALSE(empty.Rewind());
}

TEST(PlayListCursor, ShuffleAndSelection) {
    struct Case {
        const char* name;
        int (*random)(int);
        void (*act)(PlayListCursor& c, std::vector<int>& played);
        std::vector<int> expected;
    };
    const Case cases[] = {
        {"shuffled from the start",
         Last,
         [](PlayListCursor& c, std::vector<int>& p) {
             c.SetShuffle(true);
             c.SetList(Songs(3), 0);
             for (int i = 0; i < 4; ++i)
                 p.push_back(IndexOf(c.Step(1)));
         },
         {2, 1, 0, -1}},
        {"switched on, the order starts after the playing element",
         Last,
         [](PlayListCursor& c, std::vector<int>& p) {
             c.SetList(Songs(4), 0);
             p.push_back(IndexOf(c.Step(1)));
             p.push_back(IndexOf(c.Step(1)));
             c.SetShuffle(true);
             for (int i = 0; i < 4; ++i)
                 p.push_back(IndexOf(c.Step(1)));
         },
         {0, 1, 3, 2, 0, -1}},
        {"switched off, list order goes on after the playing element",
         Last,
         [](PlayListCursor& c, std::vector<int>& p) {
             c.SetShuffle(true);
             c.SetList(Songs(4), 0);
             p.push_back(IndexOf(c.Step(1))); // 3
             p.push_back(IndexOf(c.Step(1))); // 2
             c.SetShuffle(false);
             p.push_back(IndexOf(c.Step(1)));
             p.push_back(IndexOf(c.Step(1)));
         },
         {3, 2, 3, -1}},
        {"appended elements join the end of the order",
         Last,
         [](PlayListCursor& c, std::vector<int>& p) {
             c.SetShuffle(true);
             c.SetList(Songs(2), 0);
             p.push_back(IndexOf(c.Step(1))); // 1
             std::vector<std::string> more = Songs(4);
             more.erase(more.begin(), more.begin() + 2);
             c.Append(more);
             for (int i = 0; i < 4; ++i)
                 p.push_back(IndexOf(c.Step(1)));
         },
         {1, 0, 3, 2, -1}},
        {"a selection plays next, in list order",
         First,
         [](PlayListCursor& c, std::vector<int>& p) {
             c.SetList(Songs(4), 0);
             c.Select(2);
             p.push_back(IndexOf(c.Step(1)));
             c.Select(-5);
             p.push_back(IndexOf(c.Step(1)));
         },
         {2, 0}},
        {"a selection plays next, shuffled, and the order goes on from its place",
         Last,
         [](PlayListCursor& c, std::vector<int>& p) {
             c.SetShuffle(true);
             c.SetList(Songs(3), 0); // order 2, 1, 0
             c.Select(1);
             p.push_back(IndexOf(c.Step(1)));
             p.push_back(IndexOf(c.Step(1)));
             p.push_back(IndexOf(c.Step(1)));
         },
         {1, 0, -1}},
    };
    for (const Case& c : cases) {
        PlayListCursor cursor(c.random);
        std::vector<int> played;
        c.act(cursor, played);
        EXPECT_EQ(played, c.expected) << c.name;
    }
}

TEST(PlayListCursor, ElementsKeepTheirIdsAndANewListIsANewGeneration) {
    PlayListCursor cursor(First);
    const auto g1 = cursor.SetList(Songs(2), 0);
    const auto first = cursor.Step(1);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->generation, g1);
    EXPECT_TRUE(cursor.IsCurrent(first->id));
    EXPECT_EQ(cursor.CurrentId(), first->id);
    cursor.Append({"C:\\Music\\late.mp3"});
    const auto elements = cursor.Elements();
    ASSERT_EQ(elements.size(), 3u);
    EXPECT_EQ(elements[0].id, first->id) << "appending keeps the ids";
    std::set<std::uint64_t> ids;
    for (const PlayElement& e : elements)
        ids.insert(e.id);
    EXPECT_EQ(ids.size(), 3u);

    const auto g2 = cursor.SetList(Songs(2), 1);
    EXPECT_GT(g2, g1);
    EXPECT_EQ(cursor.CurrentLocation(), first->location) << "what plays stays current until the next step";
    const auto next = cursor.Step(1);
    ASSERT_TRUE(next);
    EXPECT_EQ(IndexOf(next), 1);
    EXPECT_EQ(next->generation, g2);
    EXPECT_NE(next->id, elements[1].id) << "an element of the new list is a new element";
    EXPECT_FALSE(cursor.IsCurrent(first->id));
    EXPECT_EQ(cursor.CurrentId(), next->id);
}

// The player thread steps and replaces the list while other threads switch
// shuffle and loop and read the current element and the order, as the main
// thread's ticks and the player face do.
TEST(PlayListCursor, ManyThreadsSeeOnlyWholeStates) {
    PlayListCursor cursor([](int count) { return count / 2; });
    std::set<std::string> known;
    for (const std::string& s : Songs(12))
        known.insert(s);
    std::atomic<bool> done{false};
    std::atomic<int> stepsPlayed{0};
    std::thread player([&] {
        for (int round = 0; round < 200; ++round) {
            cursor.SetList(Songs(3 + round % 10), round % 4);
            if (round % 3 == 0) cursor.Append(Songs(12));
            for (int i = 0; i < 15; ++i) {
                const auto e = cursor.Step(i % 5 == 4 ? -1 : 1);
                if (e) {
                    ASSERT_EQ(known.count(e->location), 1u);
                    ++stepsPlayed;
                }
            }
            cursor.Select(round % 7);
        }
        done = true;
    });
    std::thread face([&] {
        for (bool on = true; !done; on = !on) {
            cursor.SetShuffle(on);
            cursor.SetLoop(!on);
        }
    });
    std::thread ticks([&] {
        while (!done) {
            const std::string l = cursor.CurrentLocation();
            if (!l.empty()) ASSERT_EQ(known.count(l), 1u);
            const auto order = cursor.PlayOrder();
            std::set<std::uint64_t> ids;
            for (const PlayElement& e : order)
                ids.insert(e.id);
            ASSERT_EQ(ids.size(), order.size()) << "an element twice in the order";
            for (const PlayElement& e : order)
                ASSERT_EQ(e.generation, order.front().generation) << "elements of two lists in one order";
        }
    });
    player.join();
    face.join();
    ticks.join();
    EXPECT_GT(stepsPlayed.load(), 0);
}

} // namespace
