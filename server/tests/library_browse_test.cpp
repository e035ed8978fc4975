#include "server/library_browse.h"

#include "playlist/library_env.h"
#include "protocol/element_block.h"
#include "protocol/structure.h"
#include "playlist/library_fs.h"
#include "playlist/profile_file.h"
#include "server/tests/script_transport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <random>

using namespace peer;
using peertest::Cat;
using peertest::I32;
using peertest::ScriptTransport;
using peertest::Txt;
using zulserver::LibraryBrowse;

namespace {

class Services : public SessionServices {
  public:
    std::string Option(const std::string& s, const std::string& k) override {
        return s == "Personal" ? (k == "Nick" ? "Nicky" : k == "Name" ? "N. Ame" : "") : "";
    }
    std::string ProgramFolder() override { return "P"; }
    std::string DataFolder() override { return "D"; }
    regdb::TIRegistrationBuffer* Registry() override { return nullptr; }
    void ControlNumberAlarm(std::int32_t, const std::string&) override {}
    bool StopRequested() override { return false; }
    bool ShouldReapIdle(Millis) override { return true; }
    void Sleep(Millis) override {}
    std::optional<std::string> ServedFile(const std::string&, const std::string&) override {
        return std::nullopt;
    }
};

// A library with Lists\Net.inf, a password folder share with songs, an open
// list-file share and a folder that is not shared.
class Browse : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string base = std::filesystem::temp_directory_path().string();
        while (!base.empty() && (base.back() == '/' || base.back() == '\\'))
            base.pop_back();
        prog_ = base + (base.find('\\') != std::string::npos ? "\\" : "/") + "zulsrv_" +
                std::to_string(std::random_device{}() % 1000000000u);
        std::filesystem::create_directories(Native(prog_));
        lists_ = prog_ + "\\Lists";
        plist::SetProgramFolder(prog_);
        Mkdir(lists_);
        Write(
            "Net.inf",
            "[Shared Lists]\r\n1=Songs\r\n2=Open.lst\r\n[Songs]\r\nPassword=pw\r\nComment=friends only\r\n");
        Mkdir(lists_ + "\\Songs");
        Write("Songs\\dirinfo.di", "[List]\r\n1=Sub\r\n");
        Write("Songs\\_Songs", "[List]\r\n1=a\r\n2=b\r\n3=c\r\n4=d\r\n[a]\r\nPath=C:\\M\\one.MP3\r\nIcon="
                               "i1\r\nAdvProp=1;2;3;44\r\n"
                               "[b]\r\nPath=C:\\M\\two.ra\r\n[c]\r\nPath=C:\\M\\three.wav\r\n[d]\r\nPath=C:"
                               "\\M\\four.mp3.txt\r\n");
        Mkdir(lists_ + "\\Songs\\Sub");
        Write("Songs\\Sub\\dirinfo.di", "[List]\r\n");
        Write("Songs\\Sub\\_Sub", "[List]\r\n");
        Write("dirinfo.di",
              "[List]\r\n1=Songs\r\n2=Open.lst\r\n3=Private\r\n[Open.lst]\r\nIcon=#\\o.ico\r\n");
        Write("Open.lst", "[List]\r\n1=Blue Train\r\n2=Red Sky\r\n[Blue Train]\r\nPath=C:\\M\\bt.mp3\r\n"
                          "[Red Sky]\r\nPath=C:\\M\\rs.mp3\r\n");
        Mkdir(lists_ + "\\Private");
        Write("Private\\dirinfo.di", "[List]\r\n");
        Write("Private\\_Private", "[List]\r\n");
        LibraryBrowse::Env env;
        env.lists_dir = lists_;
        env.option = [this](const std::string& s, const std::string& k) { return svc_.Option(s, k); };
        env.is_name_server = [] { return false; };
        env.random_index = [](int n) { return n - 1; };
        browse_ = std::make_unique<LibraryBrowse>(env, access_);
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(Native(prog_), ec);
    }
    static std::string Native(std::string p) {
#ifndef _WIN32
        for (auto& c : p)
            if (c == '\\') c = '/';
#endif
        return p;
    }
    void Write(const std::string& rel, const std::string& bytes) {
        ASSERT_TRUE(plist::fs::WriteFileAtomic(lists_ + "\\" + rel, bytes)) << rel;
    }
    void Mkdir(const std::string& p) {
        ASSERT_TRUE(plist::fs::CreateDir(p)) << p;
    }
    std::string Read(const std::string& rel) {
        std::string out;
        bool missing = false;
        (void)plist::fs::ReadFile(lists_ + "\\" + rel, out, missing);
        return out;
    }
    // One connection from address running the given request bytes.
    std::vector<std::uint8_t> Talk(const std::vector<std::uint8_t>& req, const char* address = "127.0.0.3") {
        ScriptTransport t;
        t.address = address;
        t.Add(req);
        PeerSession s(t, svc_, browse_.get(), {});
        s.Run();
        return t.out;
    }

    std::string prog_, lists_;
    Services svc_;
    sharepath::ShareAccess access_;
    std::unique_ptr<LibraryBrowse> browse_;
};

} // namespace

TEST(LibraryRules, QuerySearchOverCachedNames) {
    const std::vector<std::string> names = {"Blue Train", "Red Sky"};
    struct Case {
        const char* q;
        bool match;
    } cases[] = {{"train&sky", false}, {"Train&Sky", true},  {"violin Sky", true}, {"   ", false},
                 {"", false},          {"Blue&Train", true}, {"Green", false}};
    for (auto c : cases)
        EXPECT_EQ(zulserver::SearchNames(c.q, names), c.match) << c.q;
    EXPECT_FALSE(zulserver::SearchNames("Blue", {}));
}

TEST_F(Browse, SharedListsDropDeadEntries) {
    Write("Net.inf", "[Shared Lists]\r\n1=Gone\r\n2=Open.lst\r\n3=\r\n[Gone]\r\nPassword=x\r\n");
    EXPECT_EQ(Talk(I32({1})), Cat({I32({1}), Txt("Open.lst"), Txt(prog_ + "\\o.ico"), I32({-1})}));
    plist::ProfileFile net;
    ASSERT_TRUE(net.Load(lists_ + "\\Net.inf"));
    EXPECT_EQ(net.SectionKeys("Shared Lists"), std::vector<std::string>{"1"});
    EXPECT_EQ(net.ReadString("Shared Lists", "1"), "Open.lst");
    EXPECT_FALSE(net.HasSection("Gone"));
}

TEST_F(Browse, PasswordDialogueGuardsTheListingAndUnlocksTheAddress) {
    // go 0: the comment and nothing more; the next command is read.
    EXPECT_EQ(Talk(Cat({I32({4}), Txt("Songs"), I32({0}), I32({2}), Txt("Songs\\Sub")})),
              Cat({I32({1}), Txt("friends only"), I32({-1})}));
    // A wrong password: 0, and the protected content stays refused.
    EXPECT_EQ(Talk(Cat({I32({4}), Txt("Songs\\Sub"), I32({1}), Txt("PW"), I32({5}), Txt("Songs")})),
              Cat({I32({1}), Txt("friends only"), I32({0}), I32({0, 0, 0})}));
    // The right password: folders, then only .mp3/.ra/.rm files.
    const auto listing = Talk(Cat({I32({4}), Txt("Songs"), I32({1}), Txt("pw")}));
    EXPECT_EQ(listing, Cat({I32({1}), Txt("friends only"), I32({1}), I32({1}), Txt("Sub"), Txt(""), I32({2}),
                            Txt("a"), Txt("i1"), I32({44}), Txt("b"), Txt(""), I32({-1})}));
    // Unlocked for that address on later connections, not for others.
    EXPECT_EQ(Talk(Cat({I32({2}), Txt("Songs\\Sub")})), I32({0}));
    EXPECT_EQ(Talk(Cat({I32({2}), Txt("Songs\\Sub")}), "127.0.0.4"), I32({-1}));
    // Command 8: the dialogue, then the kind of a second path.
    EXPECT_EQ(Talk(Cat({I32({8}), Txt("Open.lst"), Txt("Songs")}), "127.0.0.4"), I32({0, -1}));
    EXPECT_EQ(Talk(Cat({I32({8}), Txt("Songs"), I32({1}), Txt("pw"), Txt("Songs")}), "127.0.0.4"),
              Cat({I32({1}), Txt("friends only"), I32({1, 0})}));
}

TEST_F(Browse, FiveWrongPasswordsCloseTheConnection) {
    std::vector<std::uint8_t> req;
    for (int i = 0; i < 6; ++i)
        req = Cat({req, I32({4}), Txt("Songs"), I32({1}), Txt("nope")});
    const auto out = Talk(req, "127.0.0.5");
    const auto one = Cat({I32({1}), Txt("friends only"), I32({0})});
    EXPECT_EQ(out.size(), 5 * one.size()); // the sixth is never answered
    // The address now waits before any password is compared, even the right one.
    EXPECT_EQ(Talk(Cat({I32({4}), Txt("Songs"), I32({1}), Txt("pw")}), "127.0.0.5"), one);
}

TEST_F(Browse, PathsOutsideTheSharesAreUnknown) {
    for (const char* p : {"Private", "Private\\x", "Songs\\..\\Private", "..\\..\\etc", "C:\\Windows",
                          "Open.lst:s", "\\\\host\\x", "NUL"}) {
        EXPECT_EQ(Talk(Cat({I32({2}), Txt(p)})), I32({-1})) << p;
        EXPECT_EQ(Talk(Cat({I32({4}), Txt(p)})), I32({-1})) << p;
        EXPECT_EQ(Talk(Cat({I32({5}), Txt(p)})), I32({0, 0, 0})) << p;
    }
    EXPECT_EQ(Talk(Cat({I32({2}), Txt("Open.lst")})), I32({1}));
    EXPECT_EQ(Talk(Cat({I32({2}), Txt("Open.lst\\Blue Train")})), I32({2}));
    EXPECT_EQ(Talk(Cat({I32({2}), Txt(".Sharings")})), I32({3}));
}

TEST_F(Browse, ContentsPropertiesAndStructure) {
    const auto contents = Talk(Cat({I32({5}), Txt("Open.lst")}));
    WireReader r(contents);
    EXPECT_EQ(r.Int32(), 0);
    EXPECT_EQ(r.Int32(), 2);
    EXPECT_EQ(r.Text(), "Blue Train");
    EXPECT_EQ(r.Text(), "Red Sky");
    EXPECT_EQ(r.Int32(), 2);
    const auto e = ReadElementBlock(r);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->path, "C:\\M\\bt.mp3");

    EXPECT_EQ(Talk(Cat({I32({3}), Txt("Open.lst")})),
              Cat({Txt(""), Txt(""), Txt(prog_ + "\\o.ico"), Txt(""), Txt("")}));

    // A list file, and a section of it: the same record, properties as stored (not expanded).
    const std::string list = Read("Open.lst");
    for (const char* p : {"Open.lst", "Open.lst\\Red Sky"}) {
        const auto out = Talk(Cat({I32({6}), Txt(p)}));
        WireReader s(out);
        const auto size = s.Int32();
        ASSERT_TRUE(size);
        EXPECT_EQ(static_cast<std::size_t>(*size),
                  (4 + 9) + 4 + (4 + 1) * 2 + (4 + 7 + 1) + (4 + 1) + 4 + list.size());
        auto node = ReadStructureNode(s);
        ASSERT_TRUE(node);
        EXPECT_EQ(node->name, "Open.lst");
        EXPECT_EQ(node->kind, 1);
        EXPECT_EQ(node->icon, "#\\o.ico");
        EXPECT_EQ(node->list_file, list);
    }
    const auto sharings = Talk(Cat({I32({6}), Txt(".Sharings")}));
    WireReader sr(sharings);
    (void)sr.Int32();
    EXPECT_EQ(ReadStructureNode(sr), (StructureNode{".Sharings", 3}));
}

TEST_F(Browse, LinksAreStoredOnceAndCappedAtAHundred) {
    Write("Net.inf",
          "[Shared Lists]\r\n1=Open.lst\r\n[Music Servers]\r\nmusic.example=1\r\n"
          "[Registration Servers]\r\n1=10.1.2.3:17\r\n2=nocolon\r\n[Network Links]\r\nfriend=zul://x\r\n");
    EXPECT_TRUE(
        Talk(Cat({I32({10}), Txt("zul://a"), I32({10}), Txt("zul://a"), I32({10}), Txt("bad\r\nkey=x")}))
            .empty());
    EXPECT_EQ(Talk(I32({9})), Cat({I32({5}), Txt("music.example"), Txt("10.1.2.3"), Txt(""), Txt("zul://x"),
                                   Txt("zul://a")}));
    std::string many = "[Usefull Network Links]\r\n";
    for (int i = 1; i <= 100; ++i)
        many += std::to_string(i) + "=l" + std::to_string(i) + "\r\n";
    Write("NetSearch.ini", many);
    (void)Talk(Cat({I32({10}), Txt("newest")}));
    plist::ProfileFile ini;
    ASSERT_TRUE(ini.Load(lists_ + "\\NetSearch.ini"));
    EXPECT_EQ(ini.SectionKeys("Usefull Network Links").size(), 100u);
    EXPECT_EQ(ini.ReadString("Usefull Network Links", "100"), "newest");

    // Queries: the search over shared element names, the name server, the owner's name.
    EXPECT_EQ(Talk(Cat({I32({11, 0}), Txt("Train&Sky"), I32({11, 0}), Txt("train"), I32({11, 1}), Txt(""),
                        I32({11, 2}), Txt("N. Ame")})),
              Cat({I32({0}), Txt("Nicky"), I32({-1}), I32({-1}), I32({0}), Txt("Nicky")}));
}
