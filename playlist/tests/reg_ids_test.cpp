#include "playlist/reg_ids.h"

#include "playlist/library_fs.h"
#include "playlist/net_inf.h"
#include "net/netclient_options.h"
#include "playlist/tests/test_library.h"

#include <chrono>
#include <deque>
#include <future>
#include <map>
#include <set>

namespace {

// A name server in memory: commands 15, 17 and 18 as ZULServer answers them.
struct NameServer {
    bool nameServerMode = true;
    bool reachable = true;
    std::int32_t nextId = 41;
    std::map<std::int32_t, std::int32_t> controls; // ID -> control number
    std::map<std::int32_t, peer::UserRecord> records;
    std::vector<std::string> hostsAsked;
    std::vector<std::int32_t> commands;
    bool refuseRenewal = false;

    struct Conn : regids::Link {
        explicit Conn(NameServer& s) : s(s) {}
        bool Send(const void* data, std::size_t n) override {
            const auto* p = static_cast<const std::uint8_t*>(data);
            in.insert(in.end(), p, p + n);
            Process();
            return true;
        }
        bool Receive(void* data, std::size_t n) override {
            if (out.size() < n) return false; // the peer has nothing more to say: the connection ends
            for (std::size_t i = 0; i < n; ++i) {
                static_cast<std::uint8_t*>(data)[i] = out.front();
                out.pop_front();
            }
            return true;
        }
        void Reply(std::int32_t v) {
            std::uint8_t b[4];
            peer::StoreInt32(b, v);
            out.insert(out.end(), b, b + 4);
        }
        std::int32_t Take() {
            std::uint8_t b[4];
            for (auto& c : b) {
                c = in.front();
                in.pop_front();
            }
            return peer::LoadInt32(b);
        }
        void Process() {
            for (;;) {
                if (command == 0 && in.size() >= 4) {
                    command = Take();
                    s.commands.push_back(command);
                    Reply(s.nameServerMode ? 0 : -1);
                    if (!s.nameServerMode) command = 0;
                    continue;
                }
                if (command != 0 && in.size() >= 4 + 176) {
                    EXPECT_EQ(Take(), 176);
                    std::array<std::uint8_t, 176> raw;
                    for (auto& c : raw) {
                        c = in.front();
                        in.pop_front();
                    }
                    peer::UserRecord r = peer::UserRecord::FromBytes(raw);
                    if (command == 15) {
                        const std::int32_t id = s.nextId++;
                        s.controls[id] = 1000 + id;
                        s.records[id] = r;
                        Reply(id);
                        Reply(1000 + id);
                    } else if (command == 17) {
                        const bool ok =
                            !s.refuseRenewal && s.controls.count(r.Id()) && s.controls[r.Id()] == r.Control();
                        if (ok) s.controls[r.Id()] += 500;
                        Reply(ok ? s.controls[r.Id()] : -1);
                    } else if (command == 18) {
                        const bool ok = s.controls.count(r.Id()) && s.controls[r.Id()] == r.Control();
                        if (ok) s.records[r.Id()] = r;
                        Reply(ok ? 1 : 0);
                    }
                    command = 0;
                    continue;
                }
                return;
            }
        }
        NameServer& s;
        std::deque<std::uint8_t> in, out;
        std::int32_t command = 0;
    };
};

class RegIdsTest : public LibraryTest {
  protected:
    void SetUp() override {
        LibraryTest::SetUp();
        Write(L("Net.inf"), "");
        Write(prog + "\\sfratu32.dll", std::string(1279, 'i'));
        netopt::SetReader([this](const std::string& s, const std::string& k) { return opts[s + "/" + k]; });
        regids::SetConnector([this](const std::string& host, int port) -> std::unique_ptr<regids::Link> {
            ns.hostsAsked.push_back(host + ":" + std::to_string(port));
            if (!ns.reachable) return nullptr;
            return std::make_unique<NameServer::Conn>(ns);
        });
    }
    void TearDown() override {
        regids::SetConnector(nullptr);
        netopt::SetReader(nullptr);
        LibraryTest::TearDown();
    }
    std::vector<regids::Pair> FilePairs(std::size_t n) {
        std::vector<regids::Pair> p;
        EXPECT_TRUE(regids::ReadPairs(prog + "\\sfratu32.dll", n, p));
        return p;
    }
    std::map<std::string, std::string> opts;
    NameServer ns;
};

TEST_F(RegIdsTest, RecordFieldsAreCutInsideTheirWidths) {
    opts = {{"Personal/Nick", "ABCDEFGHIJKLMNOPQRST"},
            {"Personal/Name", "Name"},
            {"Personal/Comment", "line one\\r\\nline two, which goes on and on past fifty-two bytes"}};
    peer::UserRecord r;
    BuildUserRecord(r);
    EXPECT_EQ(r.Nick(), "ABCDEFGHIJKLMN");
    EXPECT_EQ(r.Bytes()[62], 0);
    EXPECT_EQ(r.Name(), "Name");
    EXPECT_EQ(r.Bytes()[63], 'N');
    EXPECT_EQ(r.Comment(),
              std::string("line one\\r\\nline two, which goes on and on past fifty").substr(0, 52));
    EXPECT_EQ(r.Port(), 2332);
    EXPECT_EQ(r.Id(), 0);
    EXPECT_EQ(r.Host(), "");
}

TEST_F(RegIdsTest, RegistrationsFillBothFiles) {
    opts["Server/Name Server Port"] = "18650";
    TRegIDs reg;
    ASSERT_TRUE(reg.HasIdFile());
    ASSERT_TRUE(reg.Register("ns1.example"));
    ASSERT_TRUE(reg.Register("127.0.0.30"));
    const plist::ProfileFile ini = plist::ReadNetInf();
    EXPECT_EQ(ini.ReadString("Registration Servers", "1"), "ns1.example:41");
    EXPECT_EQ(ini.ReadString("Registration Servers", "2"), "127.0.0.30:42");
    const std::string file = Read(prog + "\\sfratu32.dll");
    ASSERT_EQ(file.size(), 1279u + 16u);
    EXPECT_EQ(file.substr(0, 1279), std::string(1279, 'i'));
    const auto pairs = FilePairs(2);
    EXPECT_EQ(pairs[0].id, 41);
    EXPECT_EQ(pairs[0].control, 1041);
    EXPECT_EQ(pairs[1].id, 42);
    EXPECT_EQ(pairs[1].control, 1042);
    EXPECT_EQ(ns.hostsAsked, (std::vector<std::string>{"ns1.example:18650", "127.0.0.30:18650"}));
    // Command 18 followed each registration, with the numbers command 15 gave.
    EXPECT_EQ(ns.commands, (std::vector<std::int32_t>{15, 18, 15, 18}));
    EXPECT_EQ(ns.records[42].Control(), 1042);
}

TEST_F(RegIdsTest, RefusedRegistrationsChangeNothing) {
    TRegIDs reg;
    // URLs and texts that would break the Net.inf line are refused before connecting.
    for (const char* host :
         {"http://ns", "HTTP://ns", "https://ns", "zul://x", "mms://x", "", "a:b", "a\r\nb"})
        EXPECT_FALSE(reg.Register(host)) << host;
    EXPECT_TRUE(ns.hostsAsked.empty());
    ns.nameServerMode = false;
    EXPECT_FALSE(reg.Register("plain.server"));
    ns.nameServerMode = true;
    ns.reachable = false;
    EXPECT_FALSE(reg.Register("down.server"));
    EXPECT_FALSE(plist::ReadNetInf().HasSection("Registration Servers"));
    EXPECT_EQ(Read(prog + "\\sfratu32.dll").size(), 1279u);

    // Without an ID file nothing is ever sent.
    ns.reachable = true;
    ASSERT_TRUE(plist::fs::RemoveFile(prog + "\\sfratu32.dll"));
    TRegIDs none;
    EXPECT_FALSE(none.HasIdFile());
    EXPECT_FALSE(none.Register("ns1.example"));
    EXPECT_EQ(ns.hostsAsked.size(), 2u);
}

TEST_F(RegIdsTest, RefreshRenewsEveryEntryAndDropsBrokenOnes) {
    TRegIDs reg;
    ASSERT_TRUE(reg.Register("a.example")); // 41
    ASSERT_TRUE(reg.Register("b.example")); // 42
    ASSERT_TRUE(reg.Register("c.example")); // 43
    {
        // An entry without a host between good ones.
        plist::NetInfEdit e;
        ASSERT_TRUE(e.ok());
        e.ini().WriteString("Registration Servers", "2", "no-colon");
        ASSERT_TRUE(e.Commit());
    }
    ns.commands.clear();
    std::vector<std::string> alarms;
    reg.Refresh([&](const std::string& h) { alarms.push_back(h); });
    EXPECT_TRUE(alarms.empty());
    const plist::ProfileFile ini = plist::ReadNetInf();
    EXPECT_EQ(ini.SectionKeys("Registration Servers"), (std::vector<std::string>{"1", "3"}));
    // The pair of the dropped entry went with it: key 3 still pairs with ID 43.
    const auto pairs = FilePairs(2);
    EXPECT_EQ(pairs[0].id, 41);
    EXPECT_EQ(pairs[0].control, 1541);
    EXPECT_EQ(pairs[1].id, 43);
    EXPECT_EQ(pairs[1].control, 1543);
    EXPECT_EQ(ns.commands, (std::vector<std::int32_t>{17, 18, 17, 18}));
    EXPECT_EQ(ns.records[43].Control(), 1543);

    // A refused control number is reported and the stored one kept.
    ns.refuseRenewal = true;
    reg.Refresh([&](const std::string& h) { alarms.push_back(h); });
    EXPECT_EQ(alarms, (std::vector<std::string>{"a.example", "c.example"}));
    EXPECT_EQ(FilePairs(2)[0].control, 1541);
}

TEST_F(RegIdsTest, BackgroundRegistrationReportsItsResult) {
    TRegIDs reg;
    std::promise<bool> done;
    ASSERT_TRUE(reg.RegisterInBackground("ns1.example", [&](bool ok) { done.set_value(ok); }));
    auto f = done.get_future();
    ASSERT_EQ(f.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    EXPECT_TRUE(f.get());
    EXPECT_EQ(plist::ReadNetInf().ReadString("Registration Servers", "1"), "ns1.example:41");
}

TEST_F(RegIdsTest, ABackgroundRegistrationAndRegistrationsOnThisThreadTakeTurns) {
    // The worker and this thread share the link, Net.inf and the ID file only
    // through the registration lock (the ThreadSanitizer build checks it).
    TRegIDs reg;
    std::promise<bool> done;
    ASSERT_TRUE(reg.RegisterInBackground("bg.example", [&](bool ok) { done.set_value(ok); }));
    EXPECT_TRUE(reg.Register("fg1.example"));
    EXPECT_TRUE(reg.Register("fg2.example"));
    auto f = done.get_future();
    ASSERT_EQ(f.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    EXPECT_TRUE(f.get());
    // Three keys, each paired with the numbers the server gave its host.
    const plist::ProfileFile ini = plist::ReadNetInf();
    const std::vector<std::string> keys = ini.SectionKeys("Registration Servers");
    ASSERT_EQ(keys.size(), 3u);
    const auto pairs = FilePairs(3);
    std::set<std::string> hosts;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const std::string line = ini.ReadString("Registration Servers", keys[i]);
        const auto colon = line.find(':');
        ASSERT_NE(colon, std::string::npos) << line;
        hosts.insert(line.substr(0, colon));
        EXPECT_EQ(line.substr(colon + 1), std::to_string(pairs[i].id)) << line;
        EXPECT_EQ(pairs[i].control, ns.controls[pairs[i].id]) << line;
    }
    EXPECT_EQ(hosts, (std::set<std::string>{"bg.example", "fg1.example", "fg2.example"}));
}

} // namespace
