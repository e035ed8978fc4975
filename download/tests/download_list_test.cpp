#include "download/download_list.h"

#include "net/sparse_stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using zul::download::DownloadList;
using zul::download::ItemFields;
using zul::download::kNoNode;
using zul::download::NodeId;
using zul::download::TProcessInfo;

ItemFields Item(const std::string& name) {
    return {"C:\\t\\" + name, "http://h.test/" + name, "", "", ""};
}

// The targets' file names of a session's items, in order.
std::vector<std::string> Names(const DownloadList& list, NodeId session) {
    std::vector<std::string> out;
    for (NodeId id : list.Items(session))
        out.push_back(list.Get(id)->Caption());
    return out;
}

TEST(DownloadList, SessionsAndItemsKeepTheirOrderAndIds) {
    DownloadList list;
    const NodeId web = list.AddSession("1", "h.test", "http://h.test/", false);
    const NodeId peer = list.AddSession("2", "Alice", "127.0.0.9", true);
    const NodeId a = list.AddItem(web, Item("a.bin"));
    const NodeId b = list.AddItem(web, Item("b.bin"));
    const NodeId c = list.AddItem(peer, Item("c.mp3"));
    EXPECT_EQ(list.AddItem(a, Item("x")), kNoNode) << "an item has no items";
    EXPECT_EQ(list.AddItem(999, Item("x")), kNoNode);

    EXPECT_EQ(list.Sessions(), (std::vector<NodeId>{web, peer}));
    EXPECT_EQ(Names(list, web), (std::vector<std::string>{"a.bin", "b.bin"}));
    EXPECT_EQ(list.FirstItem(peer), c);
    EXPECT_EQ(list.SessionOf(b), web);
    EXPECT_EQ(list.SessionOf(web), kNoNode);
    EXPECT_EQ(list.PlaceOf(b), 1);
    EXPECT_EQ(list.ItemCount(web), 2);
    const auto s = list.Get(peer);
    ASSERT_TRUE(s);
    EXPECT_FALSE(s->IsItem());
    EXPECT_EQ(s->Caption(), "Alice");
    EXPECT_EQ(s->runFlag, 1);
    EXPECT_EQ(list.Get(web)->runFlag, 0);
    const auto item = list.Get(a);
    ASSERT_TRUE(item);
    EXPECT_TRUE(item->IsItem());
    EXPECT_EQ(item->source, "http://h.test/a.bin");
    EXPECT_EQ(item->totalSize, -1);

    ASSERT_TRUE(list.Remove(a));
    EXPECT_FALSE(list.Get(a));
    EXPECT_EQ(list.PlaceOf(a), -1);
    EXPECT_EQ(list.PlaceOf(b), 0);
    EXPECT_FALSE(list.Remove(a)) << "gone already";
    const NodeId d = list.AddItem(web, Item("d.bin"));
    EXPECT_GT(d, c) << "ids are never used again";

    list.SetRunning(c, true, 5);
    ASSERT_TRUE(list.Remove(peer));
    EXPECT_FALSE(list.Get(c)) << "a session goes with its items";
    EXPECT_TRUE(list.RunningTasks().empty()) << "and with their running entries";
    EXPECT_EQ(list.Sessions(), std::vector<NodeId>{web});
}

TEST(DownloadList, MovingAnItem) {
    struct Case {
        const char* name;
        int from, to;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"to the head", 2, 0, {"2", "0", "1", "3"}},
        {"to the end", 0, -1, {"1", "2", "3", "0"}},
        {"past the end is the end", 1, 9, {"0", "2", "3", "1"}},
        {"into the middle", 3, 1, {"0", "3", "1", "2"}},
        {"to its own place", 1, 1, {"0", "1", "2", "3"}},
    };
    for (const Case& c : cases) {
        DownloadList list;
        const NodeId s = list.AddSession("1", "h", "http://h/", true);
        std::vector<NodeId> ids;
        for (int i = 0; i < 4; ++i)
            ids.push_back(list.AddItem(s, Item(std::to_string(i))));
        ASSERT_TRUE(list.MoveItem(ids[static_cast<std::size_t>(c.from)], c.to)) << c.name;
        EXPECT_EQ(Names(list, s), c.expected) << c.name;
        EXPECT_EQ(list.Get(ids[static_cast<std::size_t>(c.from)])->id, ids[static_cast<std::size_t>(c.from)])
            << "a moved item keeps its id";
    }
    DownloadList list;
    EXPECT_FALSE(list.MoveItem(7, 0));
}

TEST(DownloadList, RunningItemsFailuresAndStreams) {
    const auto folder =
        std::filesystem::temp_directory_path() / ("zul-dl-list-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(folder);
    DownloadList list;
    const NodeId s = list.AddSession("1", "h", "http://h/", true);
    const NodeId a = list.AddItem(s, Item("a"));
    const NodeId b = list.AddItem(s, Item("b"));
    const std::string path = (folder / "a.part").string();
    auto stream = std::make_shared<zul::net::TIMapedMemStream>("", path, false);
    ASSERT_TRUE(list.Update(a, [&](TProcessInfo& r) {
        r.stream = stream;
        r.id = 77; // ids and sessions cannot be changed this way
        r.session = kNoNode;
    }));
    EXPECT_EQ(list.Get(a)->id, a);
    EXPECT_EQ(list.Get(a)->session, s);

    std::shared_ptr<zul::net::TIMapedMemStream> found;
    EXPECT_FALSE(list.FindStreamByFileName(path, found)) << "its item does not run";
    ASSERT_TRUE(list.SetRunning(a, true, 1000));
    ASSERT_TRUE(list.SetRunning(a, true, 2000));
    ASSERT_TRUE(list.SetRunning(s, true, 3000));
    const auto tasks = list.RunningTasks();
    ASSERT_EQ(tasks.size(), 1u) << "one entry per running item; sessions have none";
    EXPECT_EQ(tasks[0].node, a);
    EXPECT_EQ(tasks[0].startTick, 1000u);
    EXPECT_TRUE(list.FindStreamByFileName(path, found));
    EXPECT_EQ(found, stream);
    EXPECT_FALSE(list.FindStreamByFileName(path + "x", found));
    EXPECT_EQ(found, nullptr);
    list.DropRunningEntry(a);
    EXPECT_FALSE(list.FindStreamByFileName(path, found));
    EXPECT_EQ(list.Get(a)->running, 1) << "dropping the entry keeps the flags";
    ASSERT_TRUE(list.SetRunning(a, false, 0));
    EXPECT_EQ(list.Get(a)->runFlag, 0);

    for (int i = 0; i < 3; ++i)
        list.CountFailure(a, 1);
    list.CountFailure(b, 1);
    EXPECT_EQ(list.Get(a)->failures, 3);
    list.CountFailure(a, 0);
    EXPECT_EQ(list.Get(a)->failures, 0);
    list.CountFailure(a, 1);
    list.CountFailure(s, 1);
    list.CountFailure(s, 0);
    EXPECT_EQ(list.Get(s)->failures, 0);
    EXPECT_EQ(list.Get(a)->failures, 0) << "a session's clear clears its items";
    EXPECT_EQ(list.Get(b)->failures, 0);
    EXPECT_FALSE(list.CountFailure(99, 1));

    stream.reset();
    found.reset();
    list.Remove(s);
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}

// The listener hears every change once, after the lock: it may read the list.
TEST(DownloadList, TheListenerHearsEachChangeOutsideTheLock) {
    DownloadList list;
    std::vector<std::pair<NodeId, std::uint64_t>> heard;
    std::vector<bool> readable;
    list.SetListener([&](const DownloadList::Change& c) {
        heard.emplace_back(c.node, c.serial);
        readable.push_back(list.Serial() == c.serial);
    });
    const NodeId s = list.AddSession("1", "h", "http://h/", true);
    const NodeId a = list.AddItem(s, Item("a"));
    (void)list.Get(a);
    (void)list.Snapshot();
    list.Update(a, [](TProcessInfo& r) { r.position = 10; });
    list.MoveItem(a, 0);
    list.Remove(s);
    EXPECT_FALSE(list.Update(a, [](TProcessInfo&) {})) << "nothing to change, nothing heard";
    const std::vector<std::pair<NodeId, std::uint64_t>> expected{{s, 1}, {a, 2}, {a, 3}, {a, 4}, {s, 5}};
    EXPECT_EQ(heard, expected);
    EXPECT_EQ(readable, std::vector<bool>(5, true));
    list.SetListener(nullptr);
    list.AddSession("2", "g", "http://g/", true);
    EXPECT_EQ(heard.size(), 5u);
}

// Workers count and report on their items while the window moves, removes
// and adds items and views the list: every snapshot is a whole state, and no
// worker's change is lost.
TEST(DownloadList, WorkersAndTheWindowAtOnce) {
    DownloadList list;
    std::atomic<int> told{0};
    list.SetListener([&](const DownloadList::Change&) { ++told; });
    constexpr int kWorkers = 4, kRounds = 300;
    std::vector<NodeId> sessions, kept;
    for (int w = 0; w < kWorkers; ++w) {
        sessions.push_back(list.AddSession(std::to_string(w + 1), "s", "http://h/", true));
        kept.push_back(list.AddItem(sessions.back(), Item("kept" + std::to_string(w))));
    }
    std::atomic<bool> stop{false};
    std::vector<std::thread> workers;
    for (int w = 0; w < kWorkers; ++w)
        workers.emplace_back([&, w] {
            const NodeId item = kept[static_cast<std::size_t>(w)];
            for (int i = 0; i < kRounds; ++i) {
                list.SetRunning(item, true, static_cast<std::uint32_t>(i));
                list.Update(item, [i](TProcessInfo& r) { r.position = i; });
                list.CountFailure(item, 1);
                (void)list.FirstItem(sessions[static_cast<std::size_t>(w)]);
            }
            list.SetRunning(item, false, 0);
        });
    std::thread window([&] {
        std::mt19937 random(7);
        while (!stop) {
            const NodeId s = sessions[random() % kWorkers];
            const NodeId extra = list.AddItem(s, Item("extra"));
            list.MoveItem(extra, 0);
            list.MoveItem(list.FirstItem(s), -1);
            list.Remove(extra);
        }
    });
    std::thread view([&] {
        while (!stop)
            for (const DownloadList::SessionView& v : list.Snapshot()) {
                std::set<NodeId> ids;
                for (const TProcessInfo& i : v.items) {
                    ASSERT_EQ(i.session, v.session.id) << "an item under another session";
                    ASSERT_TRUE(ids.insert(i.id).second) << "an item twice";
                }
            }
    });
    for (std::thread& t : workers)
        t.join();
    stop = true;
    window.join();
    view.join();
    for (NodeId item : kept) {
        const auto r = list.Get(item);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->failures, kRounds);
        EXPECT_EQ(r->position, kRounds - 1);
        EXPECT_EQ(r->running, 0);
    }
    EXPECT_TRUE(list.RunningTasks().empty());
    EXPECT_EQ(static_cast<std::uint64_t>(told.load()), list.Serial());
}

} // namespace
