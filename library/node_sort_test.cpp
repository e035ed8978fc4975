// Sorting the children of a list node: the natural comparison, the five
// orders with containers first, and the order written into the library.

#include "library/node_sort.h"

#include "playlist/tests/test_library.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace zul::library {
namespace {

TEST(NaturalCompare, NumbersByValueCaseAndSignedBytes) {
    struct Case {
        const char* a;
        const char* b;
        int expected;
    } cases[] = {
        {"Song 2", "Song 10", -1},
        {"Song 10", "Song 2", 1},
        {"a01b", "a1b", 0},     // leading zeros do not count
        {"a01c", "a1b", 1},     // ... the walk goes on after the run
        {"Zebra", "apple", -1}, // upper case before lower case
        {"abc", "abcd", -1},
        {"abcd", "abc", 1},
        {"", "", 0},
        {"\xE9t\xE9", "ete", -1},                                            // bytes 128 to 255 are smaller
        {"x99999999999999999999999999", "x100000000000000000000000000", -1}, // beyond 32 bits
        {"x0000000000000000000000000000000007", "x7", 0},
        {"10", "9", 1},
        {"1a", "9", -1},
        {"9", "a", -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NaturalCompare(c.a, c.b), c.expected) << c.a << " / " << c.b;
        EXPECT_EQ(NaturalCompare(c.b, c.a), -c.expected) << c.b << " / " << c.a;
    }
    const std::string longRun = "n" + std::string(300, '9');
    EXPECT_EQ(NaturalCompare(longRun, "n" + std::string(299, '9')), 1) << "a run over 255 digits";
}

std::vector<std::string> Sorted(const std::vector<SortChild>& children, int kind,
                                const CoinSource& coin = {}) {
    std::vector<std::string> out;
    for (const int k : SortOrder(children, kind, coin))
        out.push_back(children[k].text);
    return out;
}

TEST(SortOrder, FiveKindsKeepContainersFirst) {
    const std::vector<SortChild> children = {
        {"10", false, "C:\\b\\x10.mp3"},    {"zFolder", true, {}},
        {"9", false, "D:\\a\\z9.mp3"},      {"1b", false, "C:\\c\\a1.mp3"},
        {"a", false, "http://h/dir/m.mp3"}, {"Albums", true, {}},
    };
    struct Case {
        int kind;
        std::vector<std::string> expected;
    } cases[] = {
        {kSortByName, {"Albums", "zFolder", "1b", "9", "10", "a"}},
        {kSortByFileName, {"zFolder", "Albums", "1b", "a", "10", "9"}}, // containers equal: kept as they were
        {kSortByPath, {"zFolder", "Albums", "10", "1b", "9", "a"}},
        {kSortReverse, {"zFolder", "Albums", "a", "10", "9", "1b"}},
        {7, {"zFolder", "Albums", "10", "9", "1b", "a"}}, // an unknown kind keeps the order
    };
    for (const auto& c : cases)
        EXPECT_EQ(Sorted(children, c.kind), c.expected) << "kind " << c.kind;
}

TEST(SortOrder, RandomOrdersDifferAndEveryChildStays) {
    std::vector<SortChild> children = {{"F", true, {}}};
    for (int i = 0; i < 20; ++i)
        children.push_back({"e" + std::to_string(i), false, {}});
    // A coin that answers from a fixed sequence, and one that always says "before".
    unsigned state = 12345;
    const CoinSource coin = [&] {
        state = state * 1103515245u + 12345u;
        return static_cast<int>((state >> 16) & 1u);
    };
    const auto first = Sorted(children, kSortRandom, coin);
    const auto second = Sorted(children, kSortRandom, coin);
    EXPECT_NE(first, second);
    for (const auto& order : {first, second, Sorted(children, kSortRandom, [] { return 1; })}) {
        ASSERT_EQ(order.size(), children.size());
        EXPECT_EQ(order.front(), "F") << "the folder stays first";
        EXPECT_EQ(std::set<std::string>(order.begin(), order.end()).size(), children.size());
    }
}

class SortLibraryTest : public LibraryTest {
  protected:
    void SetUp() override {
        LibraryTest::SetUp();
        Write(L("_Lists"), "[List]\r\n");
        Write(L("dirinfo.di"), "[List]\r\n1=Rock\r\n");
        Folder(L("Rock"), "[List]\r\n1=zz Best\r\n2=Albums\r\n",
               "[List]\r\n1=Track 10\r\n2=Track 9\r\n3=a song\r\n\r\n"
               "[Track 10]\r\nPath=C:\\m\\b.mp3\r\n\r\n[Track 9]\r\nPath=C:\\z\\a.mp3\r\n\r\n"
               "[a song]\r\nPath=C:\\a\\c.mp3\r\n");
        Write(L("Rock\\zz Best"), "[List]\r\n");
        Write(L("Rock\\Albums"), "[List]\r\n");
    }
    std::vector<std::string> Children() {
        TPList node(L("Rock"), 0, kKindUnclassified, 3);
        std::vector<std::string> out = node.GetFolderNames();
        out.insert(out.end(), node.GetListNames().begin(), node.GetListNames().end());
        return out;
    }
};

TEST_F(SortLibraryTest, TheNewOrderIsWrittenIntoTheLibrary) {
    struct Case {
        int kind;
        std::vector<std::string> expected;
    } cases[] = {
        {kSortByName, {"Albums", "zz Best", "Track 9", "Track 10", "a song"}},
        {kSortByFileName, {"Albums", "zz Best", "Track 9", "Track 10", "a song"}},
        {kSortReverse, {"zz Best", "Albums", "a song", "Track 10", "Track 9"}},
        {kSortByPath, {"zz Best", "Albums", "a song", "Track 10", "Track 9"}},
    };
    for (const auto& c : cases) {
        const auto names = SortLibraryNode(L("Rock"), c.kind, {});
        ASSERT_TRUE(names) << c.kind;
        EXPECT_EQ(*names, c.expected) << c.kind;
        EXPECT_EQ(Children(), c.expected) << "reopened, kind " << c.kind;
    }
    TPList song(L("Rock\\Track 9"), 0, kKindUnclassified, 4);
    EXPECT_EQ(song.Path, "C:\\z\\a.mp3") << "the elements keep their data";
    EXPECT_FALSE(SortLibraryNode(L("Nowhere"), kSortByName, {}));
}

} // namespace
} // namespace zul::library
