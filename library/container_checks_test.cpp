#include "library/container_checks.h"

#include "library/tests/mixed_containers.h"
#include "playlist/tests/test_library.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using zul::library::EmptyContainerChecks;
using Item = EmptyContainerChecks::Item;

struct Reports {
    std::mutex mutex;
    std::vector<std::pair<std::uint64_t, std::vector<std::uintptr_t>>> got;
    void Add(std::uint64_t token, const std::vector<Item>& empty) {
        std::vector<std::uintptr_t> ids;
        for (const Item& i : empty)
            ids.push_back(i.id);
        const std::lock_guard lock(mutex);
        got.emplace_back(token, std::move(ids));
    }
};

bool WaitIdle(EmptyContainerChecks& checks) {
    for (int i = 0; i < 1000; ++i) {
        if (checks.Idle()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

std::vector<Item> Items(std::uintptr_t first, int count) {
    std::vector<Item> items;
    for (int i = 0; i < count; ++i)
        items.push_back({first + static_cast<std::uintptr_t>(i), "c" + std::to_string(first + i)});
    return items;
}

// The empty containers of each batch come back under its token, batches in
// the order they were added, a batch's containers in its order and in chunks
// of at most the chunk size; a batch without an empty container and an empty
// batch report nothing. Each batch is prepared once, before its probes.
TEST(EmptyContainerChecks, ReportsEachBatchsEmptyContainersInOrderAndInChunks) {
    // Worker-only state, read once the checks are idle.
    std::set<std::string> current;
    std::vector<std::string> prepared; // each prepared batch's first container
    bool unprepared = false;
    // Containers whose number is a multiple of 3 are empty.
    auto probe = [&](const std::string& path) {
        unprepared = unprepared || current.count(path) == 0;
        return std::stoi(path.substr(1)) % 3 == 0;
    };
    auto prepare = [&](const std::vector<Item>& batch) {
        current.clear();
        for (const Item& i : batch)
            current.insert(i.path);
        prepared.push_back(batch.front().path);
    };
    Reports reports;
    EmptyContainerChecks checks(
        probe, [&](std::uint64_t t, std::vector<Item> e) { reports.Add(t, e); }, 4, prepare);
    EXPECT_TRUE(checks.Idle());
    checks.Add(7, Items(1, 10));  // 3, 6, 9
    checks.Add(8, {});            // nothing to look at
    checks.Add(9, Items(100, 2)); // 100, 101: none empty
    checks.Add(10, Items(30, 1)); // 30
    ASSERT_TRUE(WaitIdle(checks));
    const std::lock_guard lock(reports.mutex);
    // Chunks of 4 containers: {1..4} gives 3, {5..8} gives 6, {9, 10} gives 9.
    const std::vector<std::pair<std::uint64_t, std::vector<std::uintptr_t>>> want = {
        {7, {3}}, {7, {6}}, {7, {9}}, {10, {30}}};
    EXPECT_EQ(reports.got, want);
    EXPECT_EQ(prepared, (std::vector<std::string>{"c1", "c100", "c30"}));
    EXPECT_FALSE(unprepared) << "a container was probed before its batch was prepared";
}

// Going away stops a big batch before its next container and drops those not
// begun: nothing more is looked at or reported.
TEST(EmptyContainerChecks, GoingAwayStopsTheBatchUnderWay) {
    std::atomic<int> probes{0};
    auto probe = [&](const std::string&) {
        ++probes;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return true;
    };
    Reports reports;
    auto checks = std::make_unique<EmptyContainerChecks>(
        probe, [&](std::uint64_t t, std::vector<Item> e) { reports.Add(t, e); }, 100000);
    checks->Add(1, Items(1, 100000));
    checks->Add(2, Items(1, 10));
    for (int i = 0; i < 1000 && probes == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_GT(probes, 0);
    checks.reset();
    const int seen = probes;
    EXPECT_LT(seen, 100000);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(probes, seen);
    const std::lock_guard lock(reports.mutex);
    EXPECT_TRUE(reports.got.empty()) << "a stopped batch reports nothing";
}

// The listing's answers are the model's own for every container, made the
// ways the library makes them or damaged; only those whose list file's size
// cannot tell (the library's empty list among them), folders, missing files
// and names that are no plain child reach the full probe.
class ListingProbeTest : public LibraryTest {};

TEST_F(ListingProbeTest, AnswersAsTheModelAndReadsOnlyWhatTheSizeCannotTell) {
    std::string name = "Mixed";
    {
        TPList root(L(""), 0, kKindUnclassified, 0);
        ASSERT_EQ(root.CreateSubFolder(name, false, true), 1);
    }
    const auto rows = zul::library::testing::MakeMixedContainers(L(name));
    auto model = [](const std::string& path) {
        const TPList probe(path, 0, kKindUnclassified, 1);
        return probe.GetFolderNames().empty() && probe.GetListNames().empty();
    };
    std::vector<std::string> read;
    zul::library::ListingProbe listing([&](const std::string& path) {
        read.push_back(path);
        return model(path);
    });
    std::vector<Item> batch;
    for (const auto& r : rows)
        batch.push_back({batch.size(), L(name + "\\" + r.name)});
    listing.Prepare(batch);
    std::vector<std::string> wantRead;
    for (const auto& r : rows) {
        const std::string path = L(name + "\\" + r.name);
        EXPECT_EQ(model(path), r.empty) << r.name;
        EXPECT_EQ(listing(path), r.empty) << r.name;
        if (r.read) wantRead.push_back(path);
    }
    EXPECT_EQ(read, wantRead);

    // Unprepared, or for another folder's containers, everything is read.
    read.clear();
    zul::library::ListingProbe fresh([&](const std::string& path) {
        read.push_back(path);
        return model(path);
    });
    EXPECT_FALSE(fresh(L(name + "\\One")));
    listing.Prepare({{0, L("Other\\One")}});
    EXPECT_FALSE(listing(L(name + "\\One")));
    EXPECT_EQ(read.size(), 2u);
}

} // namespace
