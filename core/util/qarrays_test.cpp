#include "core/util/istring.h"
#include "core/util/qarrays.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

using QuorArrays::TIArray;
using QuorArrays::TIPArray;
using QuorString::istring;
using QuorStrings::istrings;

namespace {

// Catches the exception the arrays throw and reports its value; -1 when none.
template <class F> int ThrownInt(F&& f) {
    try {
        f();
    } catch (int v) {
        return v;
    }
    return -1;
}

// Counts live instances so a test can see which items an array deleted.
struct Tracked {
    explicit Tracked(int v, std::vector<int>* log) : value(v), deleted(log) {}
    ~Tracked() { deleted->push_back(value); }
    int value;
    std::vector<int>* deleted;
};

std::vector<int> Values(const TIArray<int>& a) {
    return {a.begin(), a.end()};
}

TEST(TIArray, GrowsFromTenByFive) {
    TIArray<int> a;
    EXPECT_EQ(a.GetCapacity(), 10u);
    std::vector<unsigned> seen;
    for (int i = 0; i < 21; ++i) {
        a.Add(i);
        seen.push_back(a.GetCapacity());
    }
    // The 11th append grows to 15, the 16th to 20, the 21st to 25.
    EXPECT_EQ(seen[9], 10u);
    EXPECT_EQ(seen[10], 15u);
    EXPECT_EQ(seen[14], 15u);
    EXPECT_EQ(seen[15], 20u);
    EXPECT_EQ(seen[20], 25u);
    for (int i = 0; i < 21; ++i)
        EXPECT_EQ(a[i], i);
    a.Clear();
    EXPECT_EQ(a.GetCount(), 0);
    EXPECT_EQ(a.GetCapacity(), 25u) << "Clear keeps the buffer";
}

TEST(TIArray, BadIndexThrowsIntZeroAndLeavesArrayAlone) {
    TIArray<int> empty;
    EXPECT_EQ(ThrownInt([&] { (void)empty[0]; }), 0);
    EXPECT_EQ(ThrownInt([&] { empty.DeleteAt(0); }), 0);
    EXPECT_EQ(ThrownInt([&] { empty.DeleteRange(0, 0); }), 0);

    TIArray<int> a;
    for (int v : {1, 2, 3})
        a.Add(v);
    struct Case {
        const char* what;
        std::function<void()> op;
    } cases[] = {
        {"index -1", [&] { (void)a[-1]; }},
        {"index count", [&] { (void)a[3]; }},
        {"delete at count", [&] { a.DeleteAt(3); }},
        {"range past end", [&] { a.DeleteRange(1, 3); }},
        {"range start at count", [&] { a.DeleteRange(3, 0); }},
        {"negative range", [&] { a.DeleteRange(2, -1); }},
        {"insert past count", [&] { a.Insert(9, 4); }},
        {"insert negative", [&] { a.Insert(9, -1); }},
    };
    for (auto& c : cases) {
        EXPECT_EQ(ThrownInt(c.op), 0) << c.what;
        EXPECT_EQ(Values(a), (std::vector<int>{1, 2, 3})) << c.what;
    }
}

TEST(TIArray, InsertAndDeleteKeepOrder) {
    TIArray<int> a;
    for (int v : {1, 2, 3, 4, 5})
        a.Add(v);
    EXPECT_TRUE(a.Insert(9, 5)); // at count: appends
    EXPECT_TRUE(a.Insert(0, 0));
    EXPECT_EQ(Values(a), (std::vector<int>{0, 1, 2, 3, 4, 5, 9}));
    a.DeleteAt(3);
    EXPECT_EQ(Values(a), (std::vector<int>{0, 1, 2, 4, 5, 9}));
    a.DeleteRange(1, 2);
    EXPECT_EQ(Values(a), (std::vector<int>{0, 4, 5, 9}));
    a.DeleteRange(2, 2); // the tail
    EXPECT_EQ(Values(a), (std::vector<int>{0, 4}));
    a.DeleteRange(0, 0);
    EXPECT_EQ(Values(a), (std::vector<int>{0, 4}));
}

TEST(TIArray, AddOfOwnItemSurvivesGrowth) {
    TIArray<std::string> a;
    for (int i = 0; i < 10; ++i)
        a.Add("item" + std::to_string(i));
    a.Add(a[3]); // the buffer is replaced while the argument points into it
    EXPECT_EQ(a[10], "item3");
}

TEST(TIArray, SetCapacityOnlyGrows) {
    TIArray<int> a;
    a.Add(7);
    EXPECT_FALSE(a.SetCapacity(10));
    EXPECT_FALSE(a.SetCapacity(3));
    EXPECT_TRUE(a.SetCapacity(40));
    EXPECT_EQ(a.GetCapacity(), 40u);
    EXPECT_EQ(a[0], 7);
}

TEST(TIArray, AssignmentTakesCountAndCapacity) {
    TIArray<int> a, b;
    for (int i = 0; i < 12; ++i)
        a.Add(i);
    b.Add(99);
    b = a;
    EXPECT_EQ(b.GetCount(), 12);
    EXPECT_EQ(b.GetCapacity(), 15u);
    EXPECT_EQ(Values(b), Values(a));
    a[0] = 42;
    EXPECT_EQ(b[0], 0) << "the copy has its own buffer";
}

// A stream over a byte vector with the members the array expects.
struct ByteStream {
    std::vector<unsigned char> bytes;
    long long pos = 0;
    long long GetSize() const { return static_cast<long long>(bytes.size()); }
    long long GetPosition() const { return pos; }
    int Write(const void* p, int n) {
        auto* c = static_cast<const unsigned char*>(p);
        bytes.insert(bytes.begin() + pos, c, c + n);
        pos += n;
        return n;
    }
    int Read(void* p, int n) {
        std::memcpy(p, bytes.data() + pos, n);
        pos += n;
        return n;
    }
};

TEST(TIArray, StreamRoundTripReadsWholeItemsOnly) {
    struct Pt {
        int x, y;
    };
    TIArray<Pt> a;
    a.Add({1, 2});
    a.Add({3, 4});
    ByteStream s;
    a.WriteToStream(s);
    ASSERT_EQ(s.bytes.size(), 2 * sizeof(Pt));
    s.bytes.push_back(0xEE); // a partial item at the end is not read
    s.pos = 0;
    TIArray<Pt> b;
    b.ReadFromStream(s);
    ASSERT_EQ(b.GetCount(), 2);
    EXPECT_EQ(b.GetCapacity(), 7u);
    EXPECT_EQ(b[1].x, 3);
    EXPECT_EQ(b[1].y, 4);
}

TEST(TIPArray, DeletesWhatItOwnsAndRemovesWithoutDeleting) {
    std::vector<int> deleted;
    Tracked* kept = nullptr;
    {
        TIPArray<Tracked> a;
        for (int i = 0; i < 6; ++i)
            a.Add(new Tracked(i, &deleted));
        EXPECT_EQ(a.Add(nullptr), 6);
        a.DeleteAt(6); // a null slot is only removed
        EXPECT_TRUE(deleted.empty());

        a.DeleteAt(1);
        EXPECT_EQ(deleted, (std::vector<int>{1}));
        kept = a[0];
        a.RemoveAt(0);       // ownership passes to us
        a.DeleteRange(1, 2); // items 3 and 4
        EXPECT_EQ(deleted, (std::vector<int>{1, 3, 4}));
        ASSERT_EQ(a.GetCount(), 2);
        EXPECT_EQ(a[0]->value, 2);
        EXPECT_EQ(a[1]->value, 5);
    } // the destructor deletes 2 and 5
    EXPECT_EQ(deleted, (std::vector<int>{1, 3, 4, 2, 5}));
    delete kept;
}

TEST(TIPArray, BadRangeThrowsBeforeDeletingAnything) {
    std::vector<int> deleted;
    TIPArray<Tracked> a;
    for (int i = 0; i < 3; ++i)
        a.Add(new Tracked(i, &deleted));
    EXPECT_EQ(ThrownInt([&] { a.DeleteRange(1, 3); }), 0);
    EXPECT_EQ(ThrownInt([&] { (void)a[3]; }), 0);
    EXPECT_EQ(ThrownInt([&] { a.RemoveRange(-1, 1); }), 0);
    EXPECT_TRUE(deleted.empty());
    EXPECT_EQ(a.GetCount(), 3);
    a.RemoveRange(1, 0);
    EXPECT_EQ(a.GetCount(), 3);
}

TEST(TIPArray, ClearWithoutDeleteLeavesItemsAlive) {
    std::vector<int> deleted;
    Tracked a0(0, &deleted), a1(1, &deleted); // owned by the test
    {
        TIPArray<Tracked> a;
        a.Add(&a0);
        a.Add(&a1);
        a.Clear(false);
        EXPECT_EQ(a.GetCount(), 0);
        a.Add(new Tracked(7, &deleted));
        a.Clear(true);
        EXPECT_EQ(deleted, (std::vector<int>{7}));
    }
    EXPECT_EQ(deleted, (std::vector<int>{7}));
}

// A derived list sees every removal, also those the delete operations make.
TEST(TIPArray, DeleteReachesOverriddenRemove) {
    struct Watched : TIPArray<int> {
        std::vector<std::string> calls;
        void RemoveAt(std::int32_t i) override {
            calls.push_back("at" + std::to_string(i));
            TIPArray::RemoveAt(i);
        }
        void RemoveRange(std::int32_t s, std::int32_t n) override {
            calls.push_back("range" + std::to_string(s) + "," + std::to_string(n));
            TIPArray::RemoveRange(s, n);
        }
    } w;
    for (int i = 0; i < 4; ++i)
        w.Add(new int(i));
    w.DeleteAt(0);
    w.DeleteRange(1, 2);
    EXPECT_EQ(w.calls, (std::vector<std::string>{"at0", "range1,2"}));
    EXPECT_EQ(*w[0], 1);
}

TEST(TIPArray, GrowsLikeTheValueArray) {
    TIPArray<int> a;
    for (int i = 0; i < 16; ++i)
        a.Add(new int(i));
    EXPECT_EQ(a.GetCapacity(), 20u);
    EXPECT_TRUE(a.Insert(new int(-1), 0));
    EXPECT_EQ(*a[0], -1);
    EXPECT_EQ(*a[16], 15);
}

TEST(Istring, NullBecomesEmptyText) {
    istring fromNull(nullptr);
    ASSERT_NE(fromNull.c_str(), nullptr);
    EXPECT_EQ(fromNull.c_str()[0], '\0');
    EXPECT_TRUE(fromNull.IsEmpty());
    EXPECT_FALSE(fromNull == nullptr);
    EXPECT_TRUE(fromNull != nullptr);
    EXPECT_TRUE(fromNull == "");

    istring s("abc");
    s = static_cast<const char*>(nullptr);
    EXPECT_STREQ(s.c_str(), "");
    s.Assign(nullptr, false);
    EXPECT_STREQ(s.c_str(), "");
}

TEST(Istring, AssignTakesOverOrCopies) {
    char* owned = new char[4];
    std::strcpy(owned, "xyz");
    istring s;
    s.Assign(owned, false);
    EXPECT_EQ(s.c_str(), owned) << "the buffer is taken over, not copied";
    char local[] = "copy";
    s.Assign(local, true);
    EXPECT_NE(s.c_str(), local);
    local[0] = 'X';
    EXPECT_STREQ(s.c_str(), "copy");
    istring& same = s;
    s = same; // self-assignment keeps the text
    EXPECT_STREQ(s.c_str(), "copy");
}

TEST(Istring, AppendTable) {
    struct Case {
        const char* start;
        const char* src;
        int pos, len;
        const char* want;
    } cases[] = {
        {"ab", "012345", 3, -1, "ab345"}, // from the fourth character on
        {"ab", "012345", 0, 2, "ab01"},   //
        {"ab", "012345", 4, 100, "ab45"}, // a length past the end takes the rest
        {"ab", "012345", 6, -1, "ab"},    // pos at the end: nothing
        {"ab", "012345", -1, 2, "ab"},    // negative pos is far past the end
        {"ab", nullptr, 0, -1, "ab"},     // null changes nothing
        {"", "xyz", 0, 0, ""},
    };
    for (const auto& c : cases) {
        istring s(c.start);
        s.Append(c.src, c.pos, c.len);
        EXPECT_STREQ(s.c_str(), c.want) << c.start << " + " << (c.src ? c.src : "null") << " " << c.pos;
    }
    istring a("ab");
    a += a;
    EXPECT_STREQ(a.c_str(), "abab");
    EXPECT_STREQ((a + "!").c_str(), "abab!");
    EXPECT_STREQ((a + istring("?")).c_str(), "abab?");
}

TEST(Istring, FindMidAndCompare) {
    istring s("hello world");
    EXPECT_EQ(s.Find("o"), 4);
    EXPECT_EQ(s.Find("o", 5), 7);
    EXPECT_EQ(s.Find("o", 11), -1) << "from at the length";
    EXPECT_EQ(s.Find("o", -1), -1) << "negative from is far past the end";
    EXPECT_EQ(s.Find(nullptr), -1);
    EXPECT_EQ(s.Find("xyz"), -1);

    istring fb("fallback");
    EXPECT_STREQ(s.Mid(6, 3, fb).c_str(), "wor");
    EXPECT_STREQ(s.Mid(6, -1, fb).c_str(), "world");
    EXPECT_STREQ(s.Mid(11, 1, fb).c_str(), "fallback");
    EXPECT_STREQ(s.Mid(-2, 1, fb).c_str(), "fallback");

    EXPECT_TRUE(istring("Abc") == "Abc");
    EXPECT_FALSE(istring("Abc") == "abc");
    EXPECT_FALSE(istring("Abc") == istring("Abcd"));
    EXPECT_EQ(s.Length(), 11);
}

TEST(Istrings, TagStartsAndClearsAtMinusOne) {
    istrings fresh;
    EXPECT_EQ(fresh.GetTag(), -1);
    EXPECT_EQ(fresh.GetCount(), 0);
    fresh.SetTag(4);
    fresh.AddText("x");
    fresh.Clear();
    EXPECT_EQ(fresh.GetTag(), -1);
    EXPECT_EQ(fresh.GetCount(), 0);
}

TEST(Istrings, CopiesAreIndependentAndCarryTheTag) {
    istrings a;
    a.SetTag(5);
    istring src("a");
    a.Add(src);
    a.AddText("b");
    a.AddText(nullptr);
    src = "changed";
    EXPECT_STREQ(a[0].c_str(), "a") << "Add stores a copy";
    EXPECT_STREQ(a[2].c_str(), "") << "a null text adds the empty text";

    istrings b(a);
    EXPECT_EQ(b.GetTag(), 5);
    ASSERT_EQ(b.GetCount(), 3);
    b[1] = "B";
    EXPECT_STREQ(a[1].c_str(), "b") << "the copy owns its own texts";

    istrings c;
    c.AddText("old");
    c = a;
    EXPECT_EQ(c.GetTag(), 5);
    ASSERT_EQ(c.GetCount(), 3) << "assignment frees the old texts before copying";
    EXPECT_STREQ(c[0].c_str(), "a");

    istrings& same = c;
    c = same;
    EXPECT_EQ(c.GetTag(), 5);
    ASSERT_EQ(c.GetCount(), 3) << "assigning a list to itself leaves it as it was";
    EXPECT_STREQ(c[1].c_str(), "b");
}

TEST(Istrings, BadIndexThrowsOneWhereTheBaseThrowsZero) {
    istrings a;
    a.AddText("x");
    a.AddText("y");
    for (int bad : {-1, 2}) {
        int thrown = -100;
        try {
            (void)a[bad];
        } catch (int code) {
            thrown = code;
        }
        EXPECT_EQ(thrown, 1) << "index " << bad;
        thrown = -100;
        try {
            (void)static_cast<QuorArrays::TIPArray<istring>&>(a)[bad];
        } catch (int code) {
            thrown = code;
        }
        EXPECT_EQ(thrown, 0) << "base access, index " << bad;
        thrown = -100;
        try {
            a.DeleteAt(bad);
        } catch (int code) {
            thrown = code;
        }
        EXPECT_EQ(thrown, 0) << "DeleteAt keeps the base's check, index " << bad;
    }
    a.DeleteAt(0);
    ASSERT_EQ(a.GetCount(), 1);
    EXPECT_STREQ(a[0].c_str(), "y");
    // Removing hands the text to the caller, who then frees it.
    istring* taken = static_cast<QuorArrays::TIPArray<istring>&>(a)[0];
    a.RemoveAt(0);
    EXPECT_EQ(a.GetCount(), 0);
    EXPECT_STREQ(taken->c_str(), "y");
    delete taken;
}

TEST(TIString, FieldsTable) {
    struct Case {
        const char* text;
        int count;
        std::vector<std::pair<int, const char*>> fields;
    } cases[] = {
        {"one;two;", 3, {{0, ""}, {1, "one"}, {2, "two"}, {3, ""}, {4, ""}}},
        {"", 1, {{1, ""}, {2, ""}}},
        {"whole", 1, {{1, "whole"}, {2, ""}}},
        {";;x", 3, {{1, ""}, {2, ""}, {3, "x"}}},
    };
    for (const auto& c : cases) {
        TIString t(c.text);
        EXPECT_EQ(t.GetFieldCount(';'), c.count) << c.text;
        for (auto [n, want] : c.fields)
            EXPECT_EQ(t.GetField(';', n).GetText(), want) << c.text << " field " << n;
    }
    // Only the characters before a NUL count.
    TIString nul(std::string("a;b\0;c;d", 8));
    EXPECT_EQ(nul.GetFieldCount(';'), 2);
    EXPECT_EQ(nul.GetField(';', 2).GetText(), "b");
}

} // namespace
