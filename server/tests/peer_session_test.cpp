#include "server/peer_session.h"
#include "server/registration_db.h"
#include "server/tests/script_transport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <random>
#include <set>

using namespace peer;
using peertest::Cat;
using peertest::I32;
using peertest::ScriptTransport;
using peertest::Txt;
namespace fs = std::filesystem;

namespace {

const std::vector<std::uint8_t> kMarker(kAbortMarker.begin(), kAbortMarker.end());

// In-memory files for command 7.
class MemFiles {
  public:
    std::map<std::string, std::vector<std::uint8_t>> files;
    int short_reads = 0; // the next reads that fail
    std::unique_ptr<FileReader> Make() {
        struct R : FileReader {
            MemFiles* m;
            const std::vector<std::uint8_t>* f = nullptr;
            bool Open(const std::string& p) override {
                auto it = m->files.find(p);
                f = it == m->files.end() ? nullptr : &it->second;
                return f != nullptr;
            }
            std::int64_t Length() override { return f ? static_cast<std::int64_t>(f->size()) : -1; }
            bool ReadAt(std::int64_t o, std::uint8_t* b, std::size_t n) override {
                if (!f || m->short_reads-- > 0) return false;
                if (o < 0 || static_cast<std::size_t>(o) + n > f->size()) return false;
                std::copy_n(f->begin() + o, n, b);
                return true;
            }
            void Close() override { f = nullptr; }
        };
        auto r = std::make_unique<R>();
        r->m = this;
        return r;
    }
};

class FakeServices : public SessionServices {
  public:
    std::map<std::string, std::string> options{{"Personal/Nick", "Nicky"},
                                               {"Personal/Name", "N. Ame"},
                                               {"Personal/EMail", "n@x.org"},
                                               {"Personal/Comment", "hi"},
                                               {"Program/Version", "1.8"}};
    regdb::TIRegistrationBuffer* registry = nullptr;
    std::vector<std::pair<std::int32_t, std::string>> alarms;
    std::set<std::string> served;
    int reap_after_waits = 1 << 30;
    int idle_waits = 0;

    std::string Option(const std::string& s, const std::string& k) override { return options[s + "/" + k]; }
    std::string ProgramFolder() override { return "C:\\ZUL"; }
    std::string DataFolder() override { return "D:\\Data"; }
    regdb::TIRegistrationBuffer* Registry() override { return registry; }
    void ControlNumberAlarm(std::int32_t c, const std::string& a) override { alarms.emplace_back(c, a); }
    bool StopRequested() override { return false; }
    bool ShouldReapIdle(Millis) override { return ++idle_waits >= reap_after_waits; }
    // A clock that only sleeps (and whatever a test adds) move.
    std::chrono::steady_clock::time_point clock{};
    std::vector<Millis> sleeps;
    void Sleep(Millis d) override {
        sleeps.push_back(d);
        clock += d;
    }
    std::chrono::steady_clock::time_point Now() override { return clock; }
    std::optional<std::string> ServedFile(const std::string& p, const std::string&) override {
        if (served.count(p)) return p;
        return std::nullopt;
    }
};

// Commands 1-6 and 8-11 belong to the library; here they read one text and answer its length.
class EchoBrowse : public BrowseHandler {
  public:
    void Handle(std::int32_t cmd, TISocketStream& s, PeerInfo&) override {
        const auto t = Need(ReadText(s, kRequestText));
        s.WriteInt32(cmd * 1000 + static_cast<std::int32_t>(t.size()));
    }
};

struct Conn {
    ScriptTransport t;
    FakeServices svc;
    EchoBrowse browse;
    MemFiles files;
    explicit Conn(bool hold_open = false) : t(hold_open) {}
    void Go() {
        PeerSession s(t, svc, &browse, [this] { return files.Make(); });
        s.Run();
    }
};

} // namespace

TEST(PeerSession, IdentityCommandsAndIgnoredNumbers) {
    struct Case {
        std::vector<std::uint8_t> request, reply;
    } cases[] = {
        {I32({0}), Txt("Nicky")},
        {I32({21}), Cat({Txt("N. Ame"), Txt("n@x.org"), Txt("hi")})},
        {I32({22}), Txt("1.8")},
        {I32({24}), Cat({Txt("C:\\ZUL"), Txt("D:\\Data")})},
        {Cat({I32({23}), Txt("caller")}), {}},
        {I32({13, 14, 26, 1000, -1}), {}},
        {std::vector<std::uint8_t>(8, 0xFF), {}},
        {Cat({I32({5}), Txt("abc")}), I32({5003})},
    };
    for (const auto& c : cases) {
        Conn r;
        r.t.Add(c.request);
        r.t.Add(I32({0})); // the connection still answers after the request
        r.Go();
        EXPECT_EQ(r.t.out, Cat({c.reply, Txt("Nicky")}));
    }
}

TEST(PeerSession, EndCommandClosesWithoutAByte) {
    Conn r(true);
    r.t.Add(I32({12, 0}));
    r.Go();
    EXPECT_TRUE(r.t.out.empty());
}

TEST(PeerSession, AbortMarkerIsEchoedWhereverItArrives) {
    { // between requests, split 4 + 4 with a pause: one echo, then the next command
        Conn r;
        r.t.Add({kMarker.begin(), kMarker.begin() + 4});
        r.t.Add({kMarker.begin() + 4, kMarker.end()});
        r.t.Add(I32({22}));
        r.Go();
        EXPECT_EQ(r.t.out, Cat({kMarker, Txt("1.8")}));
    }
    { // inside the text of a request: the request is dropped
        Conn r;
        r.t.Add(Cat({I32({23, 40}), {'a', 'b'}, kMarker}));
        r.t.Add(I32({22}));
        r.Go();
        EXPECT_EQ(r.t.out, Cat({kMarker, Txt("1.8")}));
    }
    { // 19 19 08 50 CC FD 09 13 32 inside a text is data, not a marker
        Conn r;
        r.t.Add(Cat({I32({5, 10}), {0x19, 0x19, 0x08, 0x50, 0xCC, 0xFD, 0x09, 0x13, 0x32, 0}}));
        r.Go();
        EXPECT_EQ(r.t.out, I32({5009}));
    }
    { // ... but where a command is expected it is command 25 and answered
        Conn r;
        r.t.Add({0x19, 0x19, 0x08, 0x50, 0xCC, 0xFD, 0x09, 0x13, 0x32});
        r.t.Add(I32({0}));
        r.Go();
        EXPECT_EQ(r.t.out, Cat({kMarker, Txt("Nicky")}));
    }
}

TEST(PeerSession, SilentAndClosingPeers) {
    { // silent between requests: the connection stays until it is reaped
        Conn r(true);
        r.svc.reap_after_waits = 3;
        r.t.Add(I32({22}));
        r.Go();
        EXPECT_EQ(r.t.out, Txt("1.8"));
        EXPECT_EQ(r.svc.idle_waits, 3);
    }
    { // half a request, then silence: the field times out, nothing is sent
        Conn r(true);
        r.t.Add({23, 0});
        r.Go();
        EXPECT_TRUE(r.t.out.empty());
        EXPECT_EQ(r.svc.idle_waits, 0);
    }
}

TEST(PeerSession, OversizedLengthsEndTheConnection) {
    regdb::TIRegistrationBuffer* none = nullptr;
    struct Case {
        std::vector<std::uint8_t> request;
        std::vector<std::uint8_t> reply_before_close;
    } cases[] = {
        {Cat({I32({23, kMaxRequestText + 1})}), {}},
        {Cat({I32({23, 0})}), {}},
        {Cat({I32({7}), Txt("f"), I32({0})}), {}},
        {Cat({I32({7}), Txt("f"), I32({kMaxBlockSize + 1})}), {}},
    };
    for (const auto& c : cases) {
        Conn r;
        r.svc.registry = none;
        r.t.Add(c.request);
        r.t.Add(I32({0}));
        r.Go();
        EXPECT_EQ(r.t.out, c.reply_before_close);
    }
}

class NameServer : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("zul-ns-" + std::to_string(std::random_device{}()));
        db_ = std::make_unique<regdb::TIRegistrationBuffer>((dir_ / "Registrants").string());
    }
    void TearDown() override {
        db_.reset();
        fs::remove_all(dir_);
    }
    static std::vector<std::uint8_t> RecordRequest(std::int32_t cmd, std::int32_t id, std::int32_t control,
                                                   const char* host) {
        UserRecord rec;
        rec.SetId(id);
        rec.SetControl(control);
        rec.SetHost(host);
        rec.SetPort(2332);
        rec.SetNick("nick");
        return Cat({I32({cmd, kUserRecordSize}), {rec.Bytes().begin(), rec.Bytes().end()}});
    }
    fs::path dir_;
    std::unique_ptr<regdb::TIRegistrationBuffer> db_;
};

TEST_F(NameServer, GateRefusesWhenNotANameServer) {
    Conn r;
    r.t.Add(I32({19, 22})); // the ID is read as the next command: 22
    r.Go();
    EXPECT_EQ(r.t.out, Cat({I32({-1}), Txt("1.8")}));
}

TEST_F(NameServer, RegisterUpdateResolveListUnregister) {
    Conn r;
    r.svc.registry = db_.get();
    r.t.address = "127.0.0.4";
    r.t.Add(RecordRequest(15, 0, 0, "1.1.1.1"));
    r.Go();
    WireReader rd(r.t.out);
    ASSERT_EQ(rd.Int32(), 0);
    const std::int32_t id = *rd.Int32();
    const std::int32_t number = *rd.Int32();
    EXPECT_EQ(id, 1);
    EXPECT_GE(number, 0);

    Conn r2;
    r2.svc.registry = db_.get();
    r2.t.address = "127.0.0.4";
    r2.t.Add(Cat({RecordRequest(18, id, number, "9.9.9.9"), RecordRequest(18, id, number, "9.9.9.9"),
                  I32({19, id}), I32({20, 0, 3}), I32({17}), I32({kUserRecordSize + 1})}));
    r2.Go();
    EXPECT_EQ(r2.t.out,
              Cat({I32({0, 1, 0, 1}), I32({0}), Txt("127.0.0.4"), I32({2332}), Txt("nick"), I32({0, 1}),
                   Txt("127.0.0.4"), I32({0})})); // the record of wrong length closes after the gate

    Conn r3;
    r3.svc.registry = db_.get();
    r3.t.Add(Cat({I32({16, id, number + 1}), I32({16, id, number}), I32({19, id})}));
    r3.Go();
    EXPECT_EQ(r3.t.out, Cat({I32({0, -1, 0, 0}), I32({0}), Txt(""), I32({0}), Txt("")}));
}

TEST_F(NameServer, WrongNumbersAreCountedAndAlarmAboveFifty) {
    for (int i = 0; i < 49; ++i)
        ASSERT_GT(db_->ReportControlError(), 0);
    Conn r;
    r.svc.registry = db_.get();
    r.t.address = "127.0.0.7";
    r.t.Add(RecordRequest(15, 0, 0, "h"));
    r.Go();
    const std::int32_t id = LoadInt32(&r.t.out[4]);
    Conn r2;
    r2.svc.registry = db_.get();
    r2.t.address = "127.0.0.8";
    r2.t.Add(Cat({RecordRequest(17, id, 12345, "h"), RecordRequest(17, id, 12345, "h")}));
    r2.Go();
    EXPECT_EQ(r2.t.out, I32({0, -1, 0, -1}));
    ASSERT_EQ(r2.svc.alarms.size(), 1u); // the 50th is counted quietly, the 51st alarms
    EXPECT_EQ(r2.svc.alarms[0], std::make_pair(51, std::string("127.0.0.8")));
}

namespace {
std::vector<std::uint8_t> Pattern(std::size_t n) {
    std::vector<std::uint8_t> v(n);
    for (std::size_t i = 0; i < n; ++i)
        v[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
    return v;
}
// Parses blocks {offset, length, bytes} out of a reply after the length field.
std::vector<std::pair<std::int32_t, std::int32_t>> Blocks(const std::vector<std::uint8_t>& out,
                                                          const std::vector<std::uint8_t>& file) {
    std::vector<std::pair<std::int32_t, std::int32_t>> v;
    WireReader r(out);
    (void)r.Int32();
    while (r.Remaining() >= 8) {
        const std::int32_t o = *r.Int32(), n = *r.Int32();
        v.emplace_back(o, n);
        if (o < 0) break;
        auto b = r.Bytes(static_cast<std::size_t>(n));
        EXPECT_TRUE(b && std::equal(b->begin(), b->end(), file.begin() + o)) << o;
    }
    return v;
}
} // namespace

TEST(FileServing, BlocksRangesAndTheEndPair) {
    using P = std::vector<std::pair<std::int32_t, std::int32_t>>;
    { // 45000 bytes in 20000-byte blocks, then the wait for the end pair
        Conn r;
        r.files.files["C:\\s\\a.mp3"] = Pattern(45000);
        r.svc.served.insert("C:\\s\\a.mp3");
        r.t.Add(Cat({I32({7}), Txt("C:\\s\\a.mp3"), I32({20000})}));
        r.t.Add(I32({-1, -1}), 4 + 45000 + 24);
        r.t.Add(I32({22}));
        r.Go();
        EXPECT_EQ(LoadInt32(r.t.out.data()), 45000);
        EXPECT_EQ(Blocks({r.t.out.begin(), r.t.out.end() - 8}, r.files.files.begin()->second),
                  (P{{0, 20000}, {20000, 20000}, {40000, 5000}}));
        EXPECT_EQ(std::vector<std::uint8_t>(r.t.out.end() - 8, r.t.out.end()), Txt("1.8"));
        EXPECT_EQ(r.t.send_buffers.front(), 60000);
    }
    { // a range request in the middle moves the sequential position
        Conn r;
        r.files.files["f"] = Pattern(1000000);
        r.svc.served.insert("f");
        r.t.Add(Cat({I32({7}), Txt("f"), I32({20000})}));
        r.t.Add(I32({600000, 20000}), 4 + 2 * 20008);
        r.t.Add(I32({-1, -1}), 4 + 4 * 20008);
        r.Go();
        EXPECT_EQ(Blocks(r.t.out, r.files.files["f"]),
                  (P{{0, 20000}, {20000, 20000}, {600000, 20000}, {620000, 20000}}));
    }
    { // a range reaching beyond the end: the end pair from the server
        Conn r;
        r.files.files["f"] = Pattern(1000000);
        r.svc.served.insert("f");
        r.t.Add(Cat({I32({7}), Txt("f"), I32({20000}), I32({990000, 20000})}));
        r.t.Add(I32({0}));
        r.Go();
        EXPECT_EQ(r.t.out, Cat({I32({1000000, -1, -1}), Txt("Nicky")}));
    }
    { // an empty file: the length 0 and no block; a file not served: -1
        Conn r;
        r.files.files["e"] = {};
        r.files.files["secret"] = Pattern(10);
        r.svc.served.insert("e");
        r.t.Add(Cat({I32({7}), Txt("e"), I32({20000})}));
        r.t.Add(Cat({I32({-1, -1}), I32({7}), Txt("secret"), I32({20000})}), 4);
        r.Go();
        EXPECT_EQ(r.t.out, I32({0, -1}));
    }
    { // three failed reads of a block: the end pair
        Conn r;
        r.files.files["f"] = Pattern(100);
        r.files.short_reads = 3;
        r.svc.served.insert("f");
        r.t.Add(Cat({I32({7}), Txt("f"), I32({20000})}));
        r.Go();
        EXPECT_EQ(r.t.out, I32({100, -1, -1}));
    }
    { // the peer leaves while the server waits at the end of the file
        Conn r;
        r.files.files["f"] = Pattern(10);
        r.svc.served.insert("f");
        r.t.Add(Cat({I32({7}), Txt("f"), I32({20000})}));
        r.Go();
        EXPECT_EQ(r.t.out.size(), 4u + 8 + 10);
    }
}

// Each block starts one pause after the previous one started: what its send
// took is taken off its pause, never added to it, and no two blocks start
// closer than the pause, also when the send took a fraction of a millisecond.
TEST(FileServing, BlocksStartOnePauseApartWhateverTheirSendTakes) {
    using std::chrono::microseconds;
    struct Case {
        microseconds send;
        std::vector<Millis> sleeps;
        std::vector<microseconds> gaps; // between the blocks' starts
    } cases[] = {
        {microseconds(0), {Millis(100), Millis(100), Millis(100)}, {Millis(100), Millis(100)}},
        {microseconds(30000), {Millis(70), Millis(70), Millis(70)}, {Millis(100), Millis(100)}},
        {microseconds(29600),
         {Millis(71), Millis(71), Millis(71)},
         {Millis(100) + microseconds(600), Millis(100) + microseconds(600)}},
        {microseconds(100000), {}, {Millis(100), Millis(100)}},
        {microseconds(250000), {}, {Millis(250), Millis(250)}},
    };
    for (const auto& c : cases) {
        Conn r;
        r.files.files["f"] = Pattern(60000);
        r.svc.served.insert("f");
        std::vector<std::chrono::steady_clock::time_point> starts;
        r.t.on_send = [&](std::size_t n) {
            if (n <= 8) return; // the length, not a block
            starts.push_back(r.svc.clock);
            r.svc.clock += c.send;
        };
        r.t.Add(Cat({I32({7}), Txt("f"), I32({20000})}));
        r.t.Add(I32({-1, -1}), 4 + 3 * 20008);
        r.Go();
        ASSERT_EQ(starts.size(), 3u) << c.send.count();
        EXPECT_EQ(r.svc.sleeps, c.sleeps) << c.send.count();
        std::vector<microseconds> gaps;
        for (std::size_t i = 1; i < starts.size(); ++i)
            gaps.push_back(std::chrono::duration_cast<microseconds>(starts[i] - starts[i - 1]));
        EXPECT_EQ(gaps, c.gaps) << c.send.count();
    }
}
