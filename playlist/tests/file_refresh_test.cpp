#include "playlist/file_refresh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

namespace {

// The due rule with scripted draws, a fixed clock and an in-memory store.
struct DueRun {
    std::vector<int> draws;  // answers of the random source, in order
    std::vector<int> bounds; // what it was asked for
    std::map<std::string, double> stored;
    std::vector<double> writes;

    bool Run(double now, double days = 7) {
        central::RefreshDueSources s;
        s.random = [this](int n) {
            bounds.push_back(n);
            const int v = draws.empty() ? 0 : draws.front();
            if (!draws.empty()) draws.erase(draws.begin());
            return v;
        };
        s.now = [now] { return now; };
        s.readDue = [this](const std::string& name) -> std::optional<double> {
            auto it = stored.find(name);
            if (it == stored.end()) return std::nullopt;
            return it->second;
        };
        s.writeDue = [this](const std::string& name, double due) {
            stored[name] = due;
            writes.push_back(due);
        };
        return central::IsUpgradeCheckDue(days, "foadvanc", s);
    }
};

TEST(FileRefresh, DueRule) {
    const double now = 47000.25;
    struct Case {
        const char* what;
        std::vector<int> draws;
        std::optional<double> stored;
        bool due;
        std::vector<double> writes;
    };
    const Case cases[] = {
        {"four draws in five stop at once", {3}, now - 100, false, {}},
        {"nothing stored counts as long ago", {0, 50}, std::nullopt, true, {now + 7}},
        {"due exactly now, earliest spread", {0, 0}, now, true, {now + 6.5}},
        {"overdue, latest spread", {0, 99}, now - 3, true, {now + 7.49}},
        {"not yet due", {0}, now + 1.5, false, {}},
        {"two days ahead is kept", {0}, now + 2, false, {}},
        {"ten days ahead comes back to tomorrow", {0}, now + 10, false, {now + 1}},
        {"just over two days ahead too", {0}, now + 2.01, false, {now + 1}},
    };
    for (const Case& c : cases) {
        DueRun run;
        run.draws = c.draws;
        if (c.stored) run.stored["foadvanc"] = *c.stored;
        EXPECT_EQ(run.Run(now), c.due) << c.what;
        ASSERT_EQ(run.writes.size(), c.writes.size()) << c.what;
        for (std::size_t i = 0; i < c.writes.size(); ++i)
            EXPECT_NEAR(run.writes[i], c.writes[i], 1e-9) << c.what;
        ASSERT_FALSE(run.bounds.empty());
        EXPECT_EQ(run.bounds[0], 5) << c.what;
        EXPECT_EQ(run.bounds.size(), c.due ? 2u : 1u) << c.what;
        if (c.due) EXPECT_EQ(run.bounds[1], 100) << c.what;
    }
}

// Where no date can be kept, nothing is asked and nothing stored.
TEST(FileRefresh, NoStoreNoCheck) {
    DueRun run;
    central::RefreshDueSources s;
    s.random = [](int) { return 0; };
    s.now = [] { return 47000.0; };
    s.readDue = [](const std::string&) { return std::optional<double>(); };
    s.writeDue = [&](const std::string&, double due) { run.writes.push_back(due); };
    s.canStore = [] { return false; };
    EXPECT_FALSE(central::IsUpgradeCheckDue(7, "foadvanc", s));
    EXPECT_TRUE(run.writes.empty());
    s.canStore = [] { return true; };
    EXPECT_TRUE(central::IsUpgradeCheckDue(7, "foadvanc", s));
    EXPECT_EQ(run.writes.size(), 1u);
}

// A due date far ahead, pulled back to tomorrow, then comes due a day later
// and moves one interval on.
TEST(FileRefresh, FarDateComesDueTomorrow) {
    DueRun run;
    run.stored["foadvanc"] = 47010;
    EXPECT_FALSE(run.Run(47000));
    EXPECT_FALSE(run.Run(47000.9));
    run.draws = {0, 50};
    EXPECT_TRUE(run.Run(47001));
    EXPECT_NEAR(run.stored["foadvanc"], 47008, 1e-9);
    EXPECT_FALSE(run.Run(47001.1));
}

TEST(FileRefresh, StoredDateText) {
    EXPECT_EQ(central::FormatDueDate(47001.5), "47001.500000");
    struct Case {
        const char* text;
        std::optional<double> value;
    };
    const Case cases[] = {{"47001.500000", 47001.5}, {"47001,25", 47001.25}, {"0", 0.0},
                          {"", std::nullopt},        {"soon", std::nullopt}, {"12x", std::nullopt}};
    for (const Case& c : cases) {
        const std::optional<double> v = central::ParseDueDate(c.text);
        ASSERT_EQ(v.has_value(), c.value.has_value()) << c.text;
        if (v) EXPECT_DOUBLE_EQ(*v, *c.value) << c.text;
    }
    const double odd = 46371.123456;
    EXPECT_NEAR(*central::ParseDueDate(central::FormatDueDate(odd)), odd, 1e-6);
}

} // namespace
