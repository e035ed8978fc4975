#include "core/util/string_params.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using Reads = std::vector<std::optional<std::string>>;

std::optional<std::string> Opt(const char* p) {
    return p ? std::optional<std::string>(p) : std::nullopt;
}

// Reads with the cursor until null, at most limit times.
Reads ReadAll(TIStringParams& p, int limit = 10) {
    Reads r;
    for (int i = 0; i < limit; ++i) {
        r.push_back(Opt(p.GetNextParam()));
        if (!r.back()) break;
    }
    return r;
}

TEST(TIStringParams, ReadingTable) {
    const std::nullopt_t none = std::nullopt;
    struct Case {
        const char* text;
        int count;
        bool empty;
        Reads reads; // cursor reads, ending with null
    } cases[] = {
        {"Name{}", 0, true, {none}},
        {"Name{a,,b}", 3, false, {"a", "", "b", none}},
        {"Name{1,{2,3},4}", 3, false, {"1", "{2,3}", "4", none}},
        {"Bounds{Region{Point{3,4},Point{5,6}},x}", 2, false, {"Region{Point{3,4},Point{5,6}}", "x", none}},
        {"{ a , b }", 2, false, {" a ", " b ", none}}, // blanks are part of values; no name is fine
        {"NoBraceAtAll", 0, false, {none}},
        {"", 0, false, {none}},
        // Malformed: never read past the end of the text.
        {"Name{a,b", 2, false, {"a", "b", none}},
        {"Name{a,{b,c", 2, false, {"a", "{b,c", none}},
        {"Name{{{{", 1, false, {"{{{", none}},
        {"Name{a}}}", 1, false, {"a", none}},
        {"Name}{x}", 1, false, {"x", none}},
        {"Name{,", 2, false, {"", none}},
        {"Name{a,}", 2, false, {"a", none}},
    };
    for (const auto& c : cases) {
        TIStringParams p{std::string(c.text)};
        EXPECT_EQ(p.GetParamsCount(), c.count) << c.text;
        EXPECT_EQ(p.IsEmpty(), c.empty) << c.text;
        EXPECT_EQ(ReadAll(p), c.reads) << c.text;
        EXPECT_EQ(p.GetNextParam(), nullptr) << "stays at the end: " << c.text;
    }
}

TEST(TIStringParams, EmbeddedNulEndsTheText) {
    TIStringParams p{std::string("N{a,b\0,c}", 9)};
    EXPECT_EQ(ReadAll(p), (Reads{"a", "b", std::nullopt}));
}

TEST(TIStringParams, FetchByIndexRewindsAndClamps) {
    TIStringParams p{std::string("Name{a,{b,c},d}")};
    struct Case {
        int index;
        const char* want;
    } cases[] = {{0, "a"}, {1, "{b,c}"}, {2, "d"}, {7, "d"}, {-1, "d"}};
    for (const auto& c : cases)
        EXPECT_STREQ(p.GetParam(c.index), c.want) << c.index;
    // The cursor is left after the fetched parameter.
    EXPECT_STREQ(p.GetParam(0), "a");
    EXPECT_STREQ(p.GetNextParam(), "{b,c}");
    // Counting and testing for emptiness rewind too.
    (void)p.GetParamsCount();
    EXPECT_STREQ(p.GetNextParam(), "a");
    (void)p.IsEmpty();
    EXPECT_STREQ(p.GetNextParam(), "a");

    TIStringParams empty{std::string("Name{}")};
    EXPECT_EQ(empty.GetParam(0), nullptr);
}

TEST(TIStringParams, NumbersReadAndWritten) {
    TIStringParams w("Pos");
    w.SetNextParam(3);
    w.SetNextParam(-4);
    w.SetNextParam(2.5);
    w.SetNextParam(std::string("x"));
    w.End();
    EXPECT_EQ(std::string(w), "Pos{3,-4,2.500000,x}");

    TIStringParams r{std::string("N{ 12, -7abc,99999999999,2.5, 1e3,junk}")};
    EXPECT_EQ(r.GetNextParamInt(), 12);
    EXPECT_EQ(r.GetNextParamInt(), -7);
    EXPECT_EQ(r.GetNextParamInt(), 2147483647) << "saturates at 32 bits";
    EXPECT_DOUBLE_EQ(r.GetNextParamDouble(), 2.5);
    EXPECT_DOUBLE_EQ(r.GetNextParamDouble(), 1000.0);
    EXPECT_EQ(r.GetNextParamInt(), 0);
    EXPECT_EQ(r.GetNextParamInt(), 0) << "none left";
    EXPECT_EQ(r.GetNextParamDouble(), 0.0);
}

TEST(TIStringParams, WritingAndAddingAtLast) {
    TIStringParams point("Point");
    point.SetNextParam(3);
    point.SetNextParam(4);
    point.End();
    EXPECT_EQ(std::string(point), "Point{3,4}");
    point.SetParamAtLast("5");
    EXPECT_EQ(std::string(point), "Point{3,4,5}");

    TIStringParams nothing("Point");
    nothing.End();
    EXPECT_EQ(std::string(nothing), "Point{}");
    nothing.SetParamAtLast("5");
    EXPECT_EQ(std::string(nothing), "Point{5}");

    // A nested record goes in as its finished text and reads back whole.
    TIStringParams outer("Bounds");
    outer.SetNextParam(std::string(point));
    outer.SetNextParam(std::string(""));
    outer.End();
    EXPECT_EQ(std::string(outer), "Bounds{Point{3,4,5},}");
    outer.Reset();
    TIStringParams inner{std::string(outer.GetNextParam())};
    EXPECT_EQ(inner.GetParamsCount(), 3);

    TIStringParams nullName(static_cast<const char*>(nullptr));
    nullName.End();
    EXPECT_EQ(std::string(nullName), "{}");
}

TEST(TIStringParams, ReplaceAndRemoveTable) {
    struct Case {
        const char* text;
        int index;
        const char* value;
        bool remove;
        const char* want;
    } cases[] = {
        {"Name{a,b,c}", 1, "x", false, "Name{a,x,c}"},
        {"Name{a,b,c}", 9, "x", false, "Name{a,b,x}"}, // past the last: the last
        {"Name{a,{b,c},d}", 1, "{}", false, "Name{a,{},d}"},
        {"Name{a,b}", 0, "", true, "Name{b}"},
        {"Name{a,b}", 1, "", true, "Name{a}"},
        {"Name{a}", 0, "", true, "Name{}"},
        {"Name{a,,c}", 1, "", true, "Name{a,c}"},
        {"Name{}", 0, "x", false, "Name{}"}, // nothing to replace
        {"Name{a,b", 1, "", true, "Name{a"},
    };
    for (const auto& c : cases) {
        TIStringParams p{std::string(c.text)};
        p.ReplaceParam(c.index, c.value, c.remove);
        EXPECT_EQ(std::string(p), c.want) << c.text << " #" << c.index;
    }
}

TEST(TIStringParams, CopiesKeepTextAndCursorButNotResults) {
    TIStringParams a{std::string("N{a,b,c}")};
    const char* first = a.GetNextParam();
    EXPECT_STREQ(first, "a");
    TIStringParams b(a);
    EXPECT_STREQ(b.GetNextParam(), "b") << "the cursor is copied";
    EXPECT_STREQ(first, "a") << "a's result is a's own";
    TIStringParams c;
    EXPECT_EQ(c.GetNextParam(), nullptr);
    c = a;
    EXPECT_STREQ(c.GetNextParam(), "b");
    EXPECT_EQ(TIStringParams::FindEndSeparator("x{a{b}}c", 1), 6);
    EXPECT_EQ(TIStringParams::FindEndSeparator("x{a{b}c", 1), -1);
    EXPECT_EQ(TIStringParams::FindEndSeparator("x{a}", 0), -1);
    EXPECT_EQ(TIStringParams::FindEndSeparator("x{a}", 99), -1);
}

} // namespace
