#include "server/registration_db.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <thread>

using namespace regdb;
namespace fs = std::filesystem;

namespace {

class RegDb : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("zul-regdb-" + std::to_string(std::random_device{}()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::unique_ptr<TIRegistrationBuffer> Open() {
        return std::make_unique<TIRegistrationBuffer>((dir_ / "Registrants").string(),
                                                      [this] { return next_++; });
    }
    std::vector<std::uint8_t> FileBytes(const char* name) {
        std::ifstream f(dir_ / "Registrants" / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(f), {}};
    }
    std::vector<std::int32_t> IndexFile() {
        auto b = FileBytes("Index");
        std::vector<std::int32_t> v;
        for (std::size_t i = 4; i + 4 <= b.size(); i += 4)
            v.push_back(peer::LoadInt32(&b[i]));
        if (b.size() >= 4) v.resize(static_cast<std::size_t>(peer::LoadInt32(b.data())));
        return v;
    }
    static peer::UserRecord Rec(const char* host, const char* nick) {
        peer::UserRecord r;
        r.SetHost(host);
        r.SetNick(nick);
        r.SetPort(2332);
        return r;
    }

    fs::path dir_;
    std::int32_t next_ = 1000;
};

} // namespace

TEST_F(RegDb, IdsAreGivenInOrderReusedAfterUnregisterAndStoredAtTheirOffsets) {
    auto db = Open();
    EXPECT_EQ(FileBytes("Index"), (std::vector<std::uint8_t>{0, 0, 0, 0}));
    EXPECT_TRUE(FileBytes("Data").empty());
    for (const char* h : {"10.0.0.1", "10.0.0.2", "10.0.0.3"}) {
        auto r = Rec(h, "n");
        ASSERT_TRUE(db->Register(r));
    }
    EXPECT_EQ(IndexFile(), (std::vector<std::int32_t>{1, 2, 3}));
    auto data = FileBytes("Data");
    ASSERT_EQ(data.size(), 3u * 176);
    EXPECT_EQ(peer::LoadInt32(&data[176]), 2);
    EXPECT_EQ(peer::LoadInt32(&data[176 + 8]), 1001); // the server control number issued second

    ASSERT_TRUE(db->Unregister(2));
    EXPECT_FALSE(db->Unregister(2));
    auto again = Rec("10.9.9.9", "again");
    ASSERT_TRUE(db->Register(again));
    EXPECT_EQ(again.Id(), 2);
    EXPECT_EQ(IndexFile(), (std::vector<std::int32_t>{1, 2, 3}));
    peer::UserRecord out;
    ASSERT_TRUE(db->Read(2, out));
    EXPECT_EQ(out.Host(), "10.9.9.9");

    for (std::int32_t id : {0, -5, 4, 99})
        EXPECT_FALSE(db->Read(id, out)) << id;
}

TEST_F(RegDb, EveryFifthHitOutsideTheFirstSlotMovesTheFoundIdForward) {
    auto db = Open();
    for (int i = 0; i < 3; ++i) {
        auto r = Rec("h", "n");
        ASSERT_TRUE(db->Register(r));
    }
    std::string host, nick;
    std::int32_t port = 0;
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(db->Resolve(1, host, port, nick)); // slot 0: never counts
    EXPECT_EQ(db->Slots(), (std::vector<std::int32_t>{1, 2, 3}));
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(db->Resolve(2, host, port, nick));
    ASSERT_TRUE(db->Resolve(3, host, port, nick)); // the fifth hit moves ID 3, not ID 2
    EXPECT_EQ(db->Slots(), (std::vector<std::int32_t>{1, 3, 2}));
    EXPECT_EQ(IndexFile(), (std::vector<std::int32_t>{1, 3, 2}));
    EXPECT_EQ(host, "h");
    EXPECT_EQ(port, 2332);

    // After the swap, slot 2 freed: its position's ID 3 is held by slot 1, so a new
    // registration must take ID 2, the one no slot holds.
    ASSERT_TRUE(db->Unregister(2));
    auto r = Rec("new", "n");
    ASSERT_TRUE(db->Register(r));
    EXPECT_EQ(r.Id(), 2);
    EXPECT_EQ(db->Slots(), (std::vector<std::int32_t>{1, 3, 2}));
}

TEST_F(RegDb, ListWalksSlotsSkippingFreeOnes) {
    auto db = Open();
    for (const char* h : {"a", "b", "c", "d"}) {
        auto r = Rec(h, "n");
        ASSERT_TRUE(db->Register(r));
    }
    ASSERT_TRUE(db->Unregister(3));
    struct Case {
        std::int32_t first, count;
        std::vector<std::string> hosts;
    } cases[] = {{1, 5, {"b", "d"}}, {0, 3, {"a", "b"}}, {-1, 5, {}},
                 {4, 5, {}},         {0, 0, {}},         {3, 0x7FFFFFFF, {"d"}}};
    for (const auto& c : cases) {
        std::vector<std::string> hosts;
        EXPECT_TRUE(db->List(c.first, c.count, hosts));
        EXPECT_EQ(hosts, c.hosts) << c.first << "," << c.count;
    }
}

TEST_F(RegDb, ControlNumbersGuardEveryChange) {
    auto db = Open();
    auto r = Rec("1.2.3.4", "me");
    r.SetControl(0);
    ASSERT_TRUE(db->RegisterFrom(r, "127.0.0.5"));
    const std::int32_t issued = r.ServerControl();
    EXPECT_EQ(r.Control(), issued); // nobody can claim the fresh ID with a guessed 0
    EXPECT_EQ(r.Host(), "127.0.0.5");

    peer::UserRecord attacker = r;
    attacker.SetControl(0);
    EXPECT_EQ(db->RenewChecked(attacker, "6.6.6.6"), Check::kWrongNumber);
    EXPECT_EQ(db->UnregisterChecked(r.Id(), 0), Check::kWrongNumber);
    EXPECT_EQ(db->UpdateChecked(attacker, "6.6.6.6"), Check::kWrongNumber);

    // Update twice with the issued number: both succeed; host is the caller's.
    auto upd = r;
    upd.SetHost("spoofed");
    EXPECT_EQ(db->UpdateChecked(upd, "127.0.0.6"), Check::kDone);
    EXPECT_EQ(db->UpdateChecked(upd, "127.0.0.6"), Check::kDone);
    std::string host, nick;
    std::int32_t port = 0;
    ASSERT_TRUE(db->Resolve(r.Id(), host, port, nick));
    EXPECT_EQ(host, "127.0.0.6");
    EXPECT_EQ(nick, "me");

    // Address change: renew with the confirmed number, then update with the new one.
    auto ren = upd;
    ASSERT_EQ(db->RenewChecked(ren, "127.0.0.7"), Check::kDone);
    EXPECT_NE(ren.ServerControl(), issued);
    auto stale = upd; // the old number no longer updates
    EXPECT_EQ(db->UpdateChecked(stale, "127.0.0.7"), Check::kWrongNumber);
    ren.SetControl(ren.ServerControl());
    EXPECT_EQ(db->UpdateChecked(ren, "127.0.0.7"), Check::kDone);

    EXPECT_EQ(db->UnregisterChecked(r.Id(), ren.Control()), Check::kDone);
    EXPECT_EQ(db->UnregisterChecked(r.Id(), ren.Control()), Check::kNotRegistered);
    EXPECT_FALSE(db->Resolve(r.Id(), host, port, nick));
}

TEST_F(RegDb, ErrorCountAndRegistrationsSurviveARestart) {
    {
        auto db = Open();
        for (int i = 1; i <= 3; ++i)
            EXPECT_EQ(db->ReportControlError(), i);
        auto r = Rec("keep", "k");
        ASSERT_TRUE(db->Register(r));
    }
    auto db = Open();
    EXPECT_EQ(db->ReportControlError(), 4);
    std::string host, nick;
    std::int32_t port = 0;
    ASSERT_TRUE(db->Resolve(1, host, port, nick));
    EXPECT_EQ(host, "keep");
}

TEST_F(RegDb, DamagedIndexIsClampedToTheFileAndDuplicatesAreFreed) {
    fs::create_directories(dir_ / "Registrants");
    {
        // Count 9 but only three slots; ID 2 twice (a torn swap); ID 77 impossible.
        std::ofstream f(dir_ / "Registrants" / "Index", std::ios::binary);
        const std::uint8_t b[] = {9, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 77, 0, 0, 0};
        f.write(reinterpret_cast<const char*>(b), sizeof b);
    }
    auto db = Open();
    EXPECT_EQ(db->Slots(), (std::vector<std::int32_t>{2, 0, 0}));
    EXPECT_EQ(IndexFile(), (std::vector<std::int32_t>{2, 0, 0}));
    auto r = Rec("x", "x");
    ASSERT_TRUE(db->Register(r));
    EXPECT_EQ(r.Id(), 1); // slot 1's own ID 2 is taken, so the free ID 1 is used
    peer::UserRecord out;
    EXPECT_FALSE(db->Read(2, out)); // its record lies beyond the end of Data
}

// ZULServer serves each connection on a thread of its own: registrations,
// look-ups and listings of several peers meet in one database.
TEST_F(RegDb, ConnectionsOnSeveralThreadsAtOnce) {
    auto db = Open();
    constexpr int kConnections = 4, kEach = 40;
    std::vector<std::vector<std::int32_t>> ids(kConnections);
    std::atomic<bool> done{false};
    std::thread lister([&] {
        while (!done) {
            std::vector<std::string> hosts;
            ASSERT_TRUE(db->List(0, 1000, hosts));
            ASSERT_LE(hosts.size(), std::size_t{kConnections * kEach});
            (void)db->ReportControlError();
        }
    });
    std::vector<std::thread> connections;
    for (int c = 0; c < kConnections; ++c)
        connections.emplace_back([&, c] {
            for (int i = 0; i < kEach; ++i) {
                const std::string host = "10." + std::to_string(c) + ".0." + std::to_string(i);
                auto r = Rec(host.c_str(), "n");
                ASSERT_TRUE(db->RegisterFrom(r, host));
                ids[static_cast<std::size_t>(c)].push_back(r.Id());
                std::string got, nick;
                std::int32_t port = 0;
                ASSERT_TRUE(db->Resolve(r.Id(), got, port, nick));
                ASSERT_EQ(got, host) << "another connection's record under this ID";
                if (i % 4 == 3) {
                    ASSERT_EQ(db->UnregisterChecked(r.Id(), r.Control()), Check::kDone);
                }
            }
        });
    for (std::thread& t : connections)
        t.join();
    done = true;
    lister.join();
    std::set<std::int32_t> kept;
    for (int c = 0; c < kConnections; ++c)
        for (int i = 0; i < kEach; ++i)
            if (i % 4 != 3) {
                const std::int32_t id = ids[static_cast<std::size_t>(c)][static_cast<std::size_t>(i)];
                EXPECT_TRUE(kept.insert(id).second) << "ID " << id << " given twice";
                peer::UserRecord out;
                ASSERT_TRUE(db->Read(id, out));
                EXPECT_EQ(out.Host(), "10." + std::to_string(c) + ".0." + std::to_string(i));
            }
    std::set<std::int32_t> held;
    for (std::int32_t id : db->Slots())
        if (id != 0) held.insert(id);
    EXPECT_EQ(held, kept);
}
