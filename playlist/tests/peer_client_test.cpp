// The peer client against scripted servers: each connection to a host gets the
// next prepared reply bytes, and what the client sent is kept for checking.
#include "net/sparse_stream.h"
#include "playlist/library_fs.h"
#include "playlist/peer_client.h"
#include "playlist/profile_file.h"
#include "playlist/tests/test_library.h"
#include "protocol/structure.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <map>

namespace {

struct Connection {
    std::string where; // host:port
    std::vector<std::uint8_t> sent;
    std::vector<std::uint8_t> reply;
    std::size_t pos = 0;
};

struct ScriptedNet {
    std::map<std::string, std::deque<std::vector<std::uint8_t>>> replies; // host:port -> one per connection
    std::vector<Connection> log;
    std::size_t chunk = 0;   // bytes GetReceiveLength shows at once (0: all)
    std::vector<bool> stops; // stop flags the channels were given

    void Add(const std::string& where, const peer::WireWriter& w) { replies[where].push_back(w.Data()); }
};

class ScriptedChannel final : public plist::PeerChannel {
  public:
    explicit ScriptedChannel(ScriptedNet& net) : net_(net) {}
    bool Connect(const std::string& host, int port) override {
        last_ = host;
        if (connected_) return false;
        auto& q = net_.replies[host + ":" + std::to_string(port)];
        if (q.empty()) return false;
        net_.log.push_back({host + ":" + std::to_string(port), {}, q.front()});
        q.pop_front();
        cur_ = net_.log.size() - 1;
        connected_ = true;
        return true;
    }
    void Disconnect() override { connected_ = false; }
    bool Connected() const override { return connected_; }
    int SendBuffer(const void* data, int n) override {
        if (!connected_) return -1;
        const auto* b = static_cast<const std::uint8_t*>(data);
        net_.log[cur_].sent.insert(net_.log[cur_].sent.end(), b, b + n);
        return n;
    }
    int ReceiveBuffer(void* data, int n) override {
        Connection& c = net_.log[cur_];
        if (!connected_ || c.pos + static_cast<std::size_t>(n) > c.reply.size()) {
            connected_ = false; // the server went quiet: the socket layer gives up
            return -1;
        }
        std::copy_n(c.reply.begin() + static_cast<std::ptrdiff_t>(c.pos), n,
                    static_cast<std::uint8_t*>(data));
        c.pos += static_cast<std::size_t>(n);
        return n;
    }
    int GetReceiveLength() override {
        const Connection& c = net_.log[cur_];
        const std::size_t left = c.reply.size() - c.pos;
        return static_cast<int>(net_.chunk ? std::min(left, net_.chunk) : left);
    }
    void SetStop(bool stop) override { net_.stops.push_back(stop); }
    bool SetTransferOptions(int, bool) override { return true; }
    std::string LastHost() const override { return last_; }

  private:
    ScriptedNet& net_;
    std::size_t cur_ = 0;
    bool connected_ = false;
    std::string last_;
};

// A literal with its embedded NULs.
template <std::size_t N> std::string Bin(const char (&s)[N]) {
    return std::string(s, N - 1);
}

peer::WireWriter Texts(std::initializer_list<std::string> texts) {
    peer::WireWriter w;
    for (const auto& t : texts)
        w.Text(t);
    return w;
}

// The client's requests on one connection, read back as int32 and texts.
struct Sent {
    explicit Sent(const Connection& c) : r(c.sent) {}
    std::int32_t Int() { return r.Int32().value_or(-999); }
    std::string Text() { return r.Text(peer::kReplyText).value_or("<none>"); }
    peer::WireReader r;
};

class PeerClientTest : public LibraryTest {
  protected:
    void SetUp() override {
        LibraryTest::SetUp();
        plist::PeerClientEnv env;
        env.makeChannel = [this](TPListTree*) { return std::make_unique<ScriptedChannel>(net); };
        env.ownNick = [this] { return ownNick; };
        env.askPassword = [this](const plist::PasswordRequest& r) {
            asked.push_back(r);
            return password;
        };
        env.sleep = [](int) {};
        env.nowMs = [] { return std::int64_t{0}; };
        client = std::make_unique<plist::PeerClient>(env);
    }
    // A node connected directly to host (whose nick answers "Bob").
    void Connected(TPList& node, const std::string& host, peer::WireWriter session) {
        net.Add(host + ":2332", Texts({"Bob"}));
        net.Add(host + ":2332", session);
        ASSERT_TRUE(client->ConnectToUser(node, host, nullptr, "Bob"));
    }

    ScriptedNet net;
    std::string ownNick = "Me";
    std::optional<std::string> password;
    std::vector<plist::PasswordRequest> asked;
    std::unique_ptr<plist::PeerClient> client;
};

TEST_F(PeerClientTest, ConnectChoosesTheEntryByNickAndResolvesIds) {
    struct Case {
        const char* what;
        std::string address;
        std::map<std::string, std::vector<peer::WireWriter>> replies;
        bool ok;
        std::vector<std::string> connections; // in order
    };
    auto status = [](std::int32_t s, std::initializer_list<std::string> rest, std::int32_t port) {
        peer::WireWriter w;
        w.Int32(s);
        if (s == 0) {
            auto it = rest.begin();
            w.Text(*it++);
            w.Int32(port);
            w.Text(*it);
        }
        return w;
    };
    const std::vector<Case> cases = {
        {"one entry is taken whatever its nick",
         "a",
         {{"a:2332", {Texts({"Carol"}), {}}}},
         true,
         {"a:2332", "a:2332"}},
        {"a first entry with another nick is passed over",
         "a;b",
         {{"a:2332", {Texts({"Carol"})}}, {"b:2332", {Texts({"Dave"}), {}}}},
         true,
         {"a:2332", "b:2332", "b:2332"}},
        {"a first entry whose nick is the label is taken",
         "a;b",
         {{"a:2332", {Texts({"Bob"}), {}}}},
         true,
         {"a:2332", "a:2332"}},
        {"an empty nick counts as known", "a;b", {{"a:2332", {Texts({""}), {}}}}, true, {"a:2332", "a:2332"}},
        {"a name server resolves the id",
         "ns:1234",
         {{"ns:2332", {status(0, {"10.0.0.7", "Bob"}, 2400)}}, {"10.0.0.7:2400", {{}}}},
         true,
         {"ns:2332", "10.0.0.7:2400"}},
        {"a machine that is no name server",
         "ns:1234",
         {{"ns:2332", {status(-1, {}, 0)}}},
         false,
         {"ns:2332"}},
        {"an unknown id gives an empty host",
         "ns:99",
         {{"ns:2332", {status(0, {"", ""}, 0)}}},
         false,
         {"ns:2332"}},
        {"nothing answers", "", {}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        net = ScriptedNet();
        for (const auto& [where, list] : c.replies)
            for (const auto& w : list)
                net.Add(where, w);
        TPList node;
        EXPECT_EQ(client->ConnectToUser(node, c.address, nullptr, "Bob"), c.ok);
        std::vector<std::string> made;
        for (const Connection& conn : net.log)
            made.push_back(conn.where);
        EXPECT_EQ(made, c.connections);
        // Every contact but the lasting one ends with the closing command.
        for (std::size_t i = 0; i + 1 < net.log.size(); ++i) {
            const auto& s = net.log[i].sent;
            ASSERT_GE(s.size(), 4u);
            EXPECT_EQ(peer::LoadInt32(&s[s.size() - 4]), peer::kCmdEnd);
        }
        if (c.ok) {
            Sent last(net.log.back());
            EXPECT_EQ(last.Int(), peer::kCmdCallerNick);
            EXPECT_EQ(last.Text(), "Me");
            EXPECT_EQ(node.peerAddress, c.address);
        }
    }
    // The name-server exchange: 19, then the id after the status.
    net = ScriptedNet();
    net.Add("ns:2332", status(0, {"h", "Bob"}, 2332));
    net.Add("h:2332", {});
    TPList node;
    ASSERT_TRUE(client->ConnectToUser(node, "ns:1234", nullptr, "Bob"));
    Sent ns(net.log[0]);
    EXPECT_EQ(ns.Int(), peer::kCmdResolve);
    EXPECT_EQ(ns.Int(), 1234);
    EXPECT_EQ(ns.Int(), peer::kCmdEnd);

    // An empty own nick goes out as length 1 and one NUL.
    ownNick.clear();
    net = ScriptedNet();
    TPList quiet;
    Connected(quiet, "a", {});
    const auto& sent = net.log.back().sent;
    EXPECT_EQ(sent, (std::vector<std::uint8_t>{23, 0, 0, 0, 1, 0, 0, 0, 0}));

    // The node's stop flag reaches its connection's waits.
    quiet.SetStopFlag(true);
    quiet.SetStopFlag(false);
    EXPECT_EQ(net.stops, (std::vector<bool>{true, false}));
}

TEST_F(PeerClientTest, RepliesOutsideTheirBoundsFail) {
    auto lengthOnly = [](std::int32_t len, std::vector<std::uint8_t> bytes) {
        peer::WireWriter w;
        w.Int32(len);
        w.Bytes(bytes);
        return w;
    };
    std::vector<std::uint8_t> big(70000, 'x');
    big.back() = 0;
    struct Case {
        const char* what;
        peer::WireWriter reply;
    } nicks[] = {
        {"negative length", lengthOnly(-5, {})},
        {"zero length", lengthOnly(0, {})},
        {"beyond 64 KiB", lengthOnly(70000, big)},
        {"no terminating NUL", lengthOnly(3, {'a', 'b', 'c'})},
        {"shorter than announced", lengthOnly(10, {'a', 0})},
    };
    for (const Case& c : nicks) {
        SCOPED_TRACE(c.what);
        net = ScriptedNet();
        TPList node;
        Connected(node, "a", c.reply);
        EXPECT_EQ(client->GetPeerNick(node), "");
    }

    // Contents: counts and element blocks are checked before use.
    auto contents = [](std::int32_t nd, std::int32_t nf, std::int32_t m, std::string block) {
        peer::WireWriter w;
        w.Int32(nd);
        for (int i = 0; i < nd; ++i)
            w.Text("f" + std::to_string(i));
        w.Int32(nf);
        for (int i = 0; i < nf; ++i)
            w.Text("e" + std::to_string(i));
        w.Int32(m);
        for (int i = 0; i < m; ++i) {
            w.Int32(static_cast<std::int32_t>(block.size()));
            w.Bytes(block);
        }
        return w;
    };
    const std::string good = Bin("C:\\a.mp3\0\0\0\0-1;-1;-1;5000\0");
    struct Bad {
        const char* what;
        peer::WireWriter reply;
    } bad[] = {
        {"negative folder count", contents(-1, 0, 0, good)},
        {"more elements than names", contents(0, 1, 2, good)},
        {"an AdvProp with blanks", contents(0, 1, 1, Bin("C:\\a.mp3\0\0\0\0-1; -1;-1;5\0"))},
        {"a block whose texts do not fill it", contents(0, 1, 1, Bin("a\0b\0"))},
    };
    for (const Bad& c : bad) {
        SCOPED_TRACE(c.what);
        net = ScriptedNet();
        TPList node;
        Connected(node, "a", c.reply);
        EXPECT_EQ(client->LoadRemoteContents(node, "Rock"), -1);
    }
    net = ScriptedNet();
    TPList node;
    Connected(node, "a", contents(1, 1, 2, good));
    ASSERT_EQ(client->LoadRemoteContents(node, "Rock"), 0);
    ASSERT_EQ(node.elements.size(), 2u);
    EXPECT_EQ(node.elements[0].Name, "f0");
    EXPECT_EQ(node.elements[1].Name, "e0");
    EXPECT_EQ(node.elements[1].Path, ".\\Network\\Bob\\C:\\a.mp3");
    EXPECT_EQ(node.elements[1].Image, ""); // nothing is prefixed to an empty text
    EXPECT_EQ(node.elements[1].ListPath, ".\\Network\\Bob\\Rock");
    EXPECT_EQ(node.elements[1].AdvProp, TAdvProp(-1, -1, -1, 5000));
}

TEST_F(PeerClientTest, TheUsersRootIsAskedAsSharings) {
    peer::WireWriter session;
    session.Int32(0);
    session.Int32(0);
    session.Int32(0);
    session.Bytes(Texts({"C:\\x.mp3", "", "pic.ico", "", "-1;-1;-1;-1"}).Data());
    TPList node;
    Connected(node, "a", session);
    EXPECT_EQ(client->GetRemoteKind(node, ""), 0); // no exchange
    EXPECT_EQ(client->GetRemoteKind(node, "Bob"), 0);
    EXPECT_EQ(client->LoadRemoteContents(node, "Bob"), 0);
    EXPECT_EQ(client->GetRemoteProperties(node, "Rock"), 0);
    EXPECT_EQ(node.Path, ".\\Network\\Bob\\C:\\x.mp3");
    EXPECT_EQ(node.Icon, ".\\Network\\Bob\\pic.ico");
    EXPECT_EQ(node.Image, "");
    Sent s(net.log.back());
    ASSERT_EQ(s.Int(), peer::kCmdCallerNick);
    (void)s.Text();
    EXPECT_EQ(s.Int(), peer::kCmdContents);
    EXPECT_EQ(s.Text(), ".Sharings");
    EXPECT_EQ(s.Int(), peer::kCmdNodeProps);
    EXPECT_EQ(s.Text(), "Rock");
}

TEST_F(PeerClientTest, AbortFindsTheEchoedMarkerAcrossReads) {
    peer::WireWriter junk;
    junk.Bytes(std::string("\x19\x08\x50 unfinished reply"));
    for (std::uint8_t b : peer::kAbortMarker)
        junk.Bytes(std::string(1, static_cast<char>(b)));
    junk.Int32(7); // the next reply, after the marker
    net.chunk = 3;
    TPList node;
    Connected(node, "a", junk);
    EXPECT_TRUE(client->AbortTransfer(node));
    const auto& sent = net.log.back().sent;
    EXPECT_TRUE(std::equal(std::begin(peer::kAbortMarker), std::end(peer::kAbortMarker), sent.end() - 8));

    TPList never;
    EXPECT_TRUE(client->AbortTransfer(never)); // nothing to clean on a node that never connected
    // A connection that stays silent: after the silence the old socket still
    // counts as connected, so the reconnect fails and the abort reports it.
    TPList silent;
    Connected(silent, "b", {});
    EXPECT_FALSE(client->AbortTransfer(silent));
}

TEST_F(PeerClientTest, ProtectedListingAsksForThePasswordWithHostAndPort) {
    auto listing = [](std::int32_t state, std::optional<std::int32_t> accepted) {
        peer::WireWriter w;
        w.Int32(state);
        if (state != 0) w.Text("members only");
        if (accepted) w.Int32(*accepted);
        if (state == 0 || accepted.value_or(0) != 0) {
            w.Int32(1);
            w.Bytes(Texts({"Sub", ""}).Data());
            w.Int32(1);
            w.Bytes(Texts({"Song", "C:\\i.ico"}).Data());
            w.Int32(3);
        }
        return w;
    };
    struct Case {
        const char* what;
        std::int32_t state;
        std::optional<std::string> password;
        std::optional<std::int32_t> accepted;
        int result;
        std::vector<int> messages;
        std::size_t children;
    } cases[] = {
        {"open share", 0, std::nullopt, std::nullopt, 0, {}, 2},
        {"refused password", 1, "wrong", 0, 1, {9}, 0},
        {"cancelled dialog", 1, std::nullopt, std::nullopt, 2, {}, 0},
        {"accepted password", 1, "right", 1, 0, {}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        net = ScriptedNet();
        numbered.clear();
        asked.clear();
        password = c.password;
        TPList node;
        Connected(node, "10.0.0.5", listing(c.state, c.accepted));
        plist::RemoteTreeNode tree;
        EXPECT_EQ(client->LoadFolderListing(node, "Rock\\Best", tree), c.result);
        EXPECT_EQ(numbered, c.messages);
        ASSERT_EQ(tree.children.size(), c.children);
        Sent s(net.log.back());
        (void)s.Int(), (void)s.Text();
        EXPECT_EQ(s.Int(), peer::kCmdListing);
        EXPECT_EQ(s.Text(), "Rock\\Best");
        if (c.state != 0) {
            ASSERT_EQ(asked.size(), 1u);
            EXPECT_EQ(asked[0].host, "10.0.0.5");
            EXPECT_EQ(asked[0].port, 2332);
            EXPECT_EQ(asked[0].comment, "members only");
            EXPECT_EQ(asked[0].location, ".\\Network\\Bob\\Rock\\Best");
            EXPECT_EQ(s.Int(), c.password ? 1 : 0);
            if (c.password) {
                EXPECT_EQ(s.Text(), *c.password);
            }
        }
        if (c.children) {
            EXPECT_TRUE(tree.children[0].expandable);
            EXPECT_EQ(tree.children[0].iconLocation, "");
            EXPECT_FALSE(tree.children[1].expandable);
            EXPECT_EQ(tree.children[1].image, kTreePictureElement);
            EXPECT_EQ(tree.children[1].iconNumber, 3);
            EXPECT_EQ(tree.children[1].iconLocation, ".\\Network\\Bob\\C:\\i.ico");
        }
    }
}

TEST_F(PeerClientTest, AProtectedShareIsOpenedWithItsPasswordBeforeItsKindIsRead) {
    auto session = [](bool accepted) {
        peer::WireWriter w;
        w.Int32(-1); // kind: refused like a missing path
        w.Int32(1);  // listing: protected
        w.Text("members only");
        w.Int32(accepted ? 1 : 0);
        if (accepted) {
            w.Int32(0);
            w.Int32(0);
            w.Int32(1); // kind, asked again
        }
        return w;
    };
    struct Case {
        std::optional<std::string> password;
        bool accepted;
        int kind;
        std::vector<int> messages;
    } cases[] = {{"pw", true, 1, {}}, {"guess", false, -1, {9}}, {std::nullopt, false, -1, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.password.value_or("cancelled"));
        net = ScriptedNet();
        numbered.clear();
        asked.clear();
        password = c.password;
        TPList node;
        Connected(node, "a", session(c.accepted));
        EXPECT_EQ(client->GetRemoteKind(node, "Private\\x"), c.kind);
        EXPECT_EQ(asked.size(), 1u);
        EXPECT_EQ(numbered, c.messages);
        Sent s(net.log.back());
        (void)s.Int(), (void)s.Text();
        EXPECT_EQ(s.Int(), peer::kCmdNodeKind);
        EXPECT_EQ(s.Text(), "Private\\x");
        EXPECT_EQ(s.Int(), peer::kCmdListing);
        EXPECT_EQ(s.Text(), "Private\\x");
        EXPECT_EQ(s.Int(), c.password ? 1 : 0);
        if (c.password) {
            EXPECT_EQ(s.Text(), *c.password);
        }
        if (c.accepted) {
            EXPECT_EQ(s.Int(), peer::kCmdNodeKind);
            EXPECT_EQ(s.Text(), "Private\\x");
        }
        EXPECT_EQ(s.r.Remaining(), 0u);
    }
}

TEST_F(PeerClientTest, SharedListsNestByTheirFolders) {
    using Names = std::vector<std::string>;
    auto names = [](const plist::RemoteTreeNode& n) {
        Names out;
        for (const auto& c : n.children)
            out.push_back(c.name + (c.expandable ? "+" : "") + (c.children.empty() ? "" : "{" + [&] {
                              std::string s;
                              for (const auto& g : c.children)
                                  s += g.name + (g.expandable ? "+" : "") +
                                       (g.children.empty() ? "" : "{" + g.children[0].name + "}") + ",";
                              return s;
                          }() + "}"));
        return out;
    };
    struct Case {
        Names shared;
        Names expected;
    } cases[] = {
        {{}, {}},
        {{"Rock\\Best", "Rock"}, {"Rock+"}},
        {{"Rock", "Rock\\Best"}, {"Rock+"}},
        {{"Rock\\Best", "Rockabilly"}, {"Rockabilly+", "Rock{Best+,}"}},
        {{"A\\B\\C", "A\\D"}, {"A{D+,B{C},}"}},
    };
    for (const Case& c : cases) {
        plist::RemoteTreeNode user;
        for (const auto& s : c.shared)
            user.children.push_back({s});
        plist::NestSharedListNodes(user, true);
        EXPECT_EQ(names(user), c.expected);
    }

    // Command 1 fills the user node; icons point back at the same user.
    peer::WireWriter w;
    w.Int32(2);
    w.Bytes(Texts({"Jazz", "C:\\j.ico"}).Data());
    w.Int32(4);
    w.Bytes(Texts({"Rock\\Best", ""}).Data());
    w.Int32(-1);
    TPList node;
    Connected(node, "a", w);
    plist::RemoteTreeNode user;
    ASSERT_EQ(client->LoadSharedLists(node, user), 1);
    ASSERT_EQ(names(user), (Names{"Jazz+", "Rock{Best+,}"}));
    EXPECT_EQ(user.children[0].iconLocation, ".\\Network\\Bob\\C:\\j.ico");
    EXPECT_EQ(user.children[0].iconNumber, 4);
    EXPECT_EQ(user.children[1].children[0].iconLocation, "");
}

// A peer answering the list commands with huge counts and entries past
// their bounds (a path longer than Windows takes, the 64 KiB texts a reply
// once carried): the reply is refused with the query's failure, nothing of
// it is kept, and the connection, out of step with the peer, ends.
TEST_F(PeerClientTest, ListRepliesPastTheirBoundsAreRefusedAndEndTheConnection) {
    auto reply = [](std::initializer_list<std::int32_t> head, std::size_t entries, std::size_t length,
                    bool pair, bool number) {
        peer::WireWriter w;
        for (auto v : head)
            w.Int32(v);
        for (std::size_t i = 0; i < entries; ++i) {
            w.Text(std::string(length, 'n'));
            if (pair) w.Text(std::string(length, 'i'));
            if (number) w.Int32(1);
        }
        return w;
    };
    const std::size_t path = peer::kMaxPathText - 1;
    struct Case {
        const char* what;
        peer::WireWriter reply;
        std::function<int(TPList&)> query;
        int failure;
    } cases[] = {
        {"1: 30000 shares of 64 KiB", reply({30000}, 2, 65535, true, true),
         [this](TPList& n) {
             plist::RemoteTreeNode user;
             const int r = client->LoadSharedLists(n, user);
             EXPECT_TRUE(user.children.empty());
             return r;
         },
         0},
        {"1: shares whose path is one past MAX_PATH", reply({30000}, 1, path + 1, true, true),
         [this](TPList& n) {
             plist::RemoteTreeNode user;
             return client->LoadSharedLists(n, user);
         },
         0},
        {"4: 100000 folders, the fourth too long",
         [&] {
             auto w = reply({0, 100000}, 3, path, true, false);
             w.Bytes(reply({}, 1, path + 1, true, false).Data());
             return w;
         }(),
         [this](TPList& n) {
             plist::RemoteTreeNode tree;
             const int r = client->LoadFolderListing(n, "Rock", tree);
             EXPECT_TRUE(tree.children.empty());
             return r;
         },
         -1},
        {"5: 100000 folder names of 64 KiB", reply({100000}, 2, 65535, false, false),
         [this](TPList& n) {
             const int r = client->LoadRemoteContents(n, "Rock");
             EXPECT_TRUE(n.folderNames.empty());
             EXPECT_TRUE(n.elements.empty());
             return r;
         },
         -1},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        net = ScriptedNet();
        TPList node;
        Connected(node, "a", c.reply);
        EXPECT_EQ(c.query(node), c.failure);
        const std::size_t sent = net.log.back().sent.size();
        EXPECT_EQ(client->GetPeerNick(node), "");
        EXPECT_EQ(net.log.back().sent.size(), sent) << "a question went out on the ended connection";
    }
}

// ---------------------------------------------------------------- mirror

peer::StructureNode ListNode(const std::string& name, const std::string& file) {
    peer::StructureNode n;
    n.name = name;
    n.kind = peer::kKindListFile;
    n.list_file = file;
    return n;
}

std::vector<std::uint8_t> Stream(const peer::StructureNode& n) {
    peer::WireWriter w;
    peer::WriteStructureNode(w, n);
    return w.Data();
}

TEST_F(PeerClientTest, MirrorWritesTheTreeWithRemoteLocations) {
    Folder(L("M"), "[List]\r\n1=Rock\r\n2=1Rock\r\n", "[List]\r\n");
    Mkdir(L("M\\Rock"));
    Mkdir(L("M\\1Rock"));
    peer::StructureNode rock;
    rock.name = "Rock";
    rock.kind = peer::kKindFolder;
    rock.image = "#\\pics\\rock.jpg";
    rock.adv_prop = "-1;-1;-1;9000";
    rock.folder_description = "[List]\r\n1=Best\r\n";
    rock.folder_list = "[List]\r\n1=intro\r\n\r\n[intro]\r\nPath=$\\Music\\a.mp3\r\nImage=http://x/p.jpg\r\n";
    rock.children.push_back(
        ListNode("Best", "[List]\r\n1=s\r\n\r\n[s]\r\nPath=C:\\s.mp3\r\nIcon=#\\s.ico\r\n"));
    ASSERT_EQ(plist::WriteMirrorTree(L("M"), Stream(rock), "Bob", "E:\\Prog", "D:\\Data"), 0);

    // The clash takes 2Rock, for the folder, its own list file and the [List] entry.
    ASSERT_TRUE(plist::fs::DirExists(L("M\\2Rock")));
    const plist::ProfileFile top = plist::ProfileFile::Parse(Read(L("M\\dirinfo.di")));
    EXPECT_EQ(top.ReadString("List", "3"), "2Rock");
    EXPECT_EQ(top.ReadString("2Rock", "Image"), ".\\Network\\Bob\\E:\\Prog\\pics\\rock.jpg");
    EXPECT_EQ(top.ReadString("2Rock", "AdvProp"), "-1;-1;-1;9000");
    EXPECT_FALSE(top.Get("2Rock", "HTML")); // empty properties write no key
    const plist::ProfileFile own = plist::ProfileFile::Parse(Read(L("M\\2Rock\\_2Rock")));
    EXPECT_EQ(own.ReadString("intro", "Path"), ".\\Network\\Bob\\D:\\Data\\Music\\a.mp3");
    EXPECT_EQ(own.ReadString("intro", "Image"), "http://x/p.jpg");
    const plist::ProfileFile best = plist::ProfileFile::Parse(Read(L("M\\2Rock\\Best")));
    EXPECT_EQ(best.ReadString("s", "Path"), ".\\Network\\Bob\\C:\\s.mp3");
    // Element pictures are places at the other user too, never local paths.
    EXPECT_EQ(best.ReadString("s", "Icon"), ".\\Network\\Bob\\E:\\Prog\\s.ico");
    // The child is listed by the received dirinfo.di only, not added again.
    EXPECT_EQ(plist::ProfileFile::Parse(Read(L("M\\2Rock\\dirinfo.di"))).SectionKeys("List").size(), 1u);

    // The mirror reads like a local folder.
    TPList mirrored(L("M\\2Rock"), 0, 3, 0);
    EXPECT_EQ(mirrored.kind, 0);
    EXPECT_EQ(mirrored.GetListNames(), (TStringList{"intro"}));
}

TEST_F(PeerClientTest, MirrorRefusesUnsafeNamesAndBrokenStreams) {
    Mkdir(L("M"));
    struct Case {
        const char* what;
        std::vector<std::uint8_t> stream;
    };
    peer::StructureNode deep = ListNode("leaf", "");
    for (int i = 0; i < 70; ++i) {
        peer::StructureNode f;
        f.name = "d" + std::to_string(i);
        f.kind = peer::kKindFolder;
        f.children.push_back(std::move(deep));
        deep = std::move(f);
    }
    peer::StructureNode escape;
    escape.name = "ok";
    escape.kind = peer::kKindFolder;
    escape.children.push_back(ListNode("..", "x"));
    auto truncated = Stream(ListNode("Best", "[List]\r\n"));
    truncated.resize(truncated.size() - 3);
    auto trailing = Stream(ListNode("Best", "[List]\r\n"));
    trailing.push_back(0);
    const std::vector<Case> cases = {
        {"parent folder", Stream(ListNode("..", "x"))},
        {"path separator", Stream(ListNode("a\\b", "x"))},
        {"drive", Stream(ListNode("C:x", "x"))},
        {"the folder's own list file", Stream(ListNode("_M", "x"))},
        {"a child that climbs out", Stream(escape)},
        {"nesting beyond the limit", Stream(deep)},
        {"a stream cut short", truncated},
        {"bytes after the record", trailing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(plist::WriteMirrorTree(L("M"), c.stream, "Bob", "", ""), -1);
    }
    // Nothing landed outside the target, nor as the folder's own list file; what
    // was written before the refused child stays.
    auto entries = [](const std::string& folder) {
        std::vector<plist::fs::Entry> e;
        EXPECT_TRUE(plist::fs::ListDir(folder, e));
        std::vector<std::string> names;
        for (const auto& x : e)
            names.push_back(x.name);
        std::sort(names.begin(), names.end());
        return names;
    };
    EXPECT_EQ(entries(L("")), (std::vector<std::string>{"M"}));
    EXPECT_EQ(entries(L("M")), (std::vector<std::string>{"dirinfo.di", "ok"}));
    EXPECT_EQ(entries(L("M\\ok")), (std::vector<std::string>{"_ok", "dirinfo.di"}));
}

TEST_F(PeerClientTest, MirrorAsksForTheStructureAndTheUsersFolders) {
    const auto body = Stream(ListNode("Best", "[List]\r\n1=s\r\n\r\n[s]\r\nPath=#\\s.mp3\r\n"));
    peer::WireWriter w;
    w.Int32(static_cast<std::int32_t>(body.size()));
    w.Bytes(body);
    w.Bytes(Texts({"Q:\\Prog", "Q:\\Data"}).Data());
    Mkdir(L("M"));
    TPList node;
    Connected(node, "a", w);
    ASSERT_EQ(client->MirrorRemoteList(node, L("M"), "Bob"), 0);
    Sent s(net.log.back());
    (void)s.Int(), (void)s.Text();
    EXPECT_EQ(s.Int(), peer::kCmdStructure);
    EXPECT_EQ(s.Text(), ".Sharings");
    EXPECT_EQ(s.Int(), peer::kCmdFolders);
    EXPECT_EQ(plist::ProfileFile::Parse(Read(L("M\\Best"))).ReadString("s", "Path"),
              ".\\Network\\Bob\\Q:\\Prog\\s.mp3");

    // An announced size beyond the bound is refused before anything is taken.
    peer::WireWriter huge;
    huge.Int32(peer::kMaxStructureBytes + 1);
    TPList other;
    Connected(other, "b", huge);
    EXPECT_EQ(client->MirrorRemoteList(other, L("M"), "Rock"), -1);
}

// ---------------------------------------------------------------- files

std::string Pattern(int n) {
    std::string s(static_cast<std::size_t>(n), '\0');
    for (int i = 0; i < n; ++i)
        s[static_cast<std::size_t>(i)] = static_cast<char>((i * 7 + i / 251) & 0xff);
    return s;
}

peer::WireWriter FileReply(std::int32_t total, const std::string& data,
                           std::vector<std::pair<std::int32_t, std::int32_t>> blocks) {
    peer::WireWriter w;
    w.Int32(total);
    for (auto [off, len] : blocks) {
        w.Int32(off);
        w.Int32(len);
        if (off >= 0 && len > 0 && static_cast<std::size_t>(off + len) <= data.size())
            w.Bytes(data.substr(static_cast<std::size_t>(off), static_cast<std::size_t>(len)));
    }
    return w;
}

TEST_F(PeerClientTest, FileTransferFillsTheStreamAndChecksEveryBlock) {
    const std::string data = Pattern(45000);
    const std::string address = "a";
    struct Case {
        const char* what;
        std::int32_t total;
        std::vector<std::pair<std::int32_t, std::int32_t>> blocks;
        int result;
        bool endPair;
        bool closes = true; // false: the connection broke, nothing more can be sent
    } cases[] = {
        {"whole file in order", 45000, {{0, 20000}, {20000, 20000}, {40000, 5000}}, 0, true},
        {"empty file", 0, {}, 0, true},
        {"server cannot open it", -1, {}, -1, false},
        {"server ends early", 45000, {{0, 20000}, {-1, -1}}, 0, true},
        {"block beyond the file", 45000, {{0, 20000}, {40000, 20000}}, -1, false},
        {"block longer than asked", 45000, {{0, 30000}}, -1, false},
        {"negative offset", 45000, {{-20000, 100}}, -1, false},
        {"server goes quiet", 45000, {{0, 20000}}, -1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        net = ScriptedNet();
        net.Add("a:2332", Texts({"Bob"}));
        net.Add("a:2332", FileReply(c.total, data, c.blocks));
        zul::net::TIMapedMemStream stream(prog, "", true);
        TPList ctx;
        EXPECT_EQ(ctx.DownloadListFile(".\\Network\\Bob\\C:\\music\\a.mp3", stream, nullptr, &address), -1)
            << "without a peer client nothing is fetched";
        EXPECT_EQ(
            client->DownloadListFile(ctx, ".\\Network\\Bob\\C:\\music\\a.mp3", stream, nullptr, &address),
            c.result);
        Sent s(net.log.back());
        EXPECT_EQ(s.Int(), peer::kCmdCallerNick);
        (void)s.Text();
        EXPECT_EQ(s.Int(), peer::kCmdFile);
        EXPECT_EQ(s.Text(), "C:\\music\\a.mp3");
        EXPECT_EQ(s.Int(), 20000);
        std::vector<std::int32_t> rest;
        while (s.r.Remaining() >= 4)
            rest.push_back(s.Int());
        // The closing command always ends the connection; the end pair only a finished exchange.
        if (c.closes) {
            ASSERT_FALSE(rest.empty());
            EXPECT_EQ(rest.back(), peer::kCmdEnd);
        }
        const bool endPair = rest.size() >= 3 && rest[rest.size() - 3] == -1 && rest[rest.size() - 2] == -1;
        EXPECT_EQ(endPair, c.endPair);
        if (c.result == 0 && c.total == 45000 && c.blocks.size() == 3) {
            EXPECT_EQ(rest.size(), 3u) << "a sequential read asks for nothing";
            std::string back(45000, '\0');
            stream.SetReadPosition(0);
            EXPECT_EQ(stream.ReadAvailable(back.data(), 45000), 45000);
            EXPECT_EQ(back, data);
        }
    }
}

TEST_F(PeerClientTest, AReaderSeekAsksForItsRangeFirst) {
    const std::string data = Pattern(100000);
    const std::string address = "a";
    zul::net::TIMapedMemStream stream(prog, "", true);
    stream.AddReadRequest(60000, 5000);
    net.Add("a:2332", Texts({"Bob"}));
    // The server answers the request, then runs on from there.
    net.Add("a:2332",
            FileReply(
                100000, data,
                {{60000, 5000}, {65000, 20000}, {85000, 15000}, {0, 20000}, {20000, 20000}, {40000, 20000}}));
    TPList ctx;
    ASSERT_EQ(client->DownloadListFile(ctx, ".\\Network\\Bob\\x.mp3", stream, nullptr, &address), 0);
    Sent s(net.log.back());
    (void)s.Int(), (void)s.Text(), (void)s.Int(), (void)s.Text(), (void)s.Int();
    EXPECT_EQ(s.Int(), 60000);
    EXPECT_EQ(s.Int(), 5000);
    std::string back(100000, '\0');
    stream.SetReadPosition(0);
    EXPECT_EQ(stream.ReadAvailable(back.data(), 100000), 100000);
    EXPECT_EQ(back, data);
}

TEST_F(PeerClientTest, AReaderRangeLongerThanABlockComesInOneBlock) {
    // A reader that asks for more than 20000 bytes at once: the server answers
    // the requested range with one block of that length, which is taken.
    const std::string data = Pattern(100000);
    const std::string address = "a";
    zul::net::TIMapedMemStream stream(prog, "", true);
    stream.AddReadRequest(60000, 30000);
    net.Add("a:2332", Texts({"Bob"}));
    net.Add("a:2332",
            FileReply(100000, data,
                      {{60000, 30000}, {90000, 10000}, {0, 20000}, {20000, 20000}, {40000, 20000}}));
    TPList ctx;
    ASSERT_EQ(client->DownloadListFile(ctx, ".\\Network\\Bob\\x.mp3", stream, nullptr, &address), 0);
    std::string back(100000, '\0');
    stream.SetReadPosition(0);
    EXPECT_EQ(stream.ReadAvailable(back.data(), 100000), 100000);
    EXPECT_EQ(back, data);
}

TEST_F(PeerClientTest, ElementFilesAreCopiedOrQueuedInASessionPerPlace) {
    Write(prog + "\\a.mp3", "song");
    Write(prog + "\\a.jpg", "pic");
    Write(L("dirinfo.di"), "[List]\r\n1=Mix\r\n");
    Write(L("Mix"),
          "[List]\r\n1=one\r\n2=two\r\n3=three\r\n\r\n[one]\r\nPath=#\\a.mp3\r\nImage=#\\a.jpg\r\n\r\n"
          "[two]\r\nPath=.\\Network\\Bob\\C:\\b.mp3\r\n\r\n[three]\r\nPath=.\\Network\\Carol\\D:\\c.mp3\r\n");
    Write(L("Net.inf"), "[Network Links]\r\nBob=10.0.0.1\r\nCarol=10.0.0.2\r\n");
    std::vector<std::string> sessions, items, started;
    plist::PeerClientEnv env;
    env.addDownloadSession = [&](const std::string& name, const std::string& base) {
        sessions.push_back(name + "," + base);
        return "S" + std::to_string(sessions.size());
    };
    env.addDownloadItem = [&](const std::string& s, const std::string& target, const std::string& source,
                              const std::string& list, const std::string& section, const std::string& key) {
        items.push_back(s + "|" + target + "|" + source + "|" + list + "|" + section + "|" + key);
    };
    env.startDownloadSession = [&](const std::string& s) { started.push_back(s); };
    plist::PeerClient queueing(env);
    TPList mix(L("Mix"), 0, 3, 0);
    Mkdir(data);
    const std::string folder = data + "\\Mix";
    ASSERT_EQ(queueing.DownloadElementFiles(mix, folder), 0);
    EXPECT_EQ(Read(folder + "\\a.mp3"), "song");
    EXPECT_EQ(Read(folder + "\\a.jpg"), "pic");
    const plist::ProfileFile list = plist::ProfileFile::Parse(Read(L("Mix")));
    EXPECT_EQ(list.ReadString("one", "Path"), "$\\Mix\\a.mp3");
    EXPECT_EQ(list.ReadString("one", "Image"), "$\\Mix\\a.jpg");
    // Each user's files go to a session of that user's (a worker fetches a
    // session's files from its base alone).
    EXPECT_EQ(sessions, (std::vector<std::string>{"Bob,10.0.0.1", "Carol,10.0.0.2"}));
    EXPECT_EQ(items,
              (std::vector<std::string>{
                  "S1|" + folder + "\\b.mp3|.\\Network\\Bob\\C:\\b.mp3|" + L("Mix") + "|two|Path",
                  "S2|" + folder + "\\c.mp3|.\\Network\\Carol\\D:\\c.mp3|" + L("Mix") + "|three|Path"}));
    EXPECT_EQ(started, (std::vector<std::string>{"S1", "S2"}));

    // Without a download manager no session can be made: said, and a failure.
    TPList again(L("Mix"), 0, 3, 0);
    EXPECT_EQ(client->DownloadElementFiles(again, data + "\\Other"), -1);
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back(), "Can not create session to download from Bob");
}

} // namespace

namespace {

// A web of pages: each URL lists the pages and files it links to.
struct FakeWeb {
    std::map<std::string, plist::UrlListing> pages;
    std::vector<std::string> listed;
    bool stopOnList = false;
    TPListTree* statusTree = nullptr;
};

class FakeUrlClient final : public plist::UrlFolderClient {
  public:
    FakeUrlClient(FakeWeb& web, std::string base) : web_(web), base_(std::move(base)) {}
    std::string BaseUrl() const override { return base_; }
    std::string MakeFullUrl(const std::string& path) const override { return base_ + path + "/"; }
    int GetListType(const std::string& path) override {
        return path.find(".mp3") != std::string::npos ? 2 : 1;
    }
    int GetListProperties(const std::string& path, std::string& t1, std::string& t2) override {
        t1 = path;
        t2.clear();
        return 0;
    }
    bool List(const std::string& url, plist::UrlListing& out) override {
        web_.listed.push_back(url);
        const auto it = web_.pages.find(url);
        if (it == web_.pages.end()) return false;
        const plist::UrlListing& l = it->second;
        out.folderUrls.insert(out.folderUrls.end(), l.folderUrls.begin(), l.folderUrls.end());
        out.folderNames.insert(out.folderNames.end(), l.folderNames.begin(), l.folderNames.end());
        out.fileUrls.insert(out.fileUrls.end(), l.fileUrls.begin(), l.fileUrls.end());
        out.fileNames.insert(out.fileNames.end(), l.fileNames.begin(), l.fileNames.end());
        return true;
    }
    void SetStop(bool) override {}
    void Flush() override {}
    void SetStatusTree(TPListTree* tree) override { web_.statusTree = tree; }

  private:
    FakeWeb& web_;
    std::string base_;
};

class UrlMirrorTest : public LibraryTest {
  protected:
    void SetUp() override {
        LibraryTest::SetUp();
        plist::PeerClientEnv env;
        env.makeUrlClient = [this](const std::string& url, TPListTree*) {
            return std::make_unique<FakeUrlClient>(web, url);
        };
        // The busy text and how many entries the user node had when it ended.
        env.showBusy = [this](TPListTree* tree, const std::string& text) -> std::shared_ptr<void> {
            busyShown.emplace_back(tree, text);
            return std::shared_ptr<void>(new int(0), [this](void* p) {
                delete static_cast<int*>(p);
                busyEndedAt.push_back(busyNode ? busyNode->children.size() : 0);
            });
        };
        client = std::make_unique<plist::PeerClient>(env);
        Folder(L("Mirror"), "[List]\r\n", "[List]\r\n");
    }
    void Page(const std::string& url, std::vector<std::pair<std::string, std::string>> folders,
              std::vector<std::pair<std::string, std::string>> files) {
        plist::UrlListing& l = web.pages[url];
        for (auto& [name, u] : folders) {
            l.folderNames.push_back(name);
            l.folderUrls.push_back(u);
        }
        for (auto& [name, u] : files) {
            l.fileNames.push_back(name);
            l.fileUrls.push_back(u);
        }
    }
    FakeWeb web;
    std::unique_ptr<plist::PeerClient> client;
    std::vector<std::pair<TPListTree*, std::string>> busyShown;
    std::vector<std::size_t> busyEndedAt;
    const plist::RemoteTreeNode* busyNode = nullptr;
};

TEST_F(UrlMirrorTest, ATreeGivenLaterShowsTheFirstLevelBeingResolved) {
    Page("http://h/", {{"Rock", "http://h/rock/"}}, {{"Intro", "http://h/intro.mp3"}});
    int treeA = 0, treeB = 0;
    auto* a = reinterpret_cast<TPListTree*>(&treeA);
    auto* b = reinterpret_cast<TPListTree*>(&treeB);
    TPList node;
    ASSERT_TRUE(client->ConnectToUser(node, "http://h/", nullptr, "Web"));
    plist::RemoteTreeNode user;
    busyNode = &user;
    // Without an owner tree nothing is shown.
    ASSERT_EQ(client->LoadSharedLists(node, user), 1);
    EXPECT_TRUE(busyShown.empty());
    EXPECT_EQ(user.children.size(), 2u);

    node.SetOwnerTree(a);
    EXPECT_EQ(web.statusTree, a);
    node.SetOwnerTree(b);
    EXPECT_EQ(web.statusTree, b);
    ASSERT_EQ(client->LoadSharedLists(node, user), 1);
    ASSERT_EQ(busyShown.size(), 1u);
    EXPECT_EQ(busyShown[0].first, b);
    EXPECT_EQ(busyShown[0].second, "Resolving structure");
    // Ended once, after the entries were added.
    EXPECT_EQ(busyEndedAt, std::vector<std::size_t>{2});

    // A listing that fails shows nothing.
    web.pages.clear();
    ASSERT_EQ(client->LoadSharedLists(node, user), 1);
    EXPECT_EQ(busyShown.size(), 1u);
    EXPECT_TRUE(user.children.empty());
}

TEST_F(UrlMirrorTest, PagesThatLinkInACircleAreMirroredOnceEach) {
    Page("http://h/", {{"Rock", "http://h/rock/"}, {"Gone", "http://h/gone/"}},
         {{"Intro", "http://h/intro.mp3"}});
    Page("http://h/rock/", {{"Home", "http://h/"}, {"Deep", "http://h/rock/deep/"}},
         {{"Song", "http://h/rock/a.mp3"}});
    Page("http://h/rock/deep/", {{"Up", "http://h/rock/"}}, {{"Tune", "http://h/rock/deep/t.mp3"}});
    TPList node;
    ASSERT_TRUE(client->ConnectToUser(node, "http://h/", nullptr, "Web"));
    ASSERT_EQ(client->MirrorRemoteList(node, L("Mirror"), ""), 0);
    // Each page once; the missing one leaves nothing behind.
    EXPECT_EQ(web.listed, (std::vector<std::string>{"http://h/", "http://h/rock/", "http://h/rock/deep/",
                                                    "http://h/gone/"}));
    TPList top(L("Mirror\\Web"), 0, kKindUnclassified, 0);
    ASSERT_EQ(top.kind, kKindFolder);
    EXPECT_EQ(top.folderNames, std::vector<std::string>{"Rock"});
    ASSERT_EQ(top.listNames, std::vector<std::string>{"Intro"});
    TPList rock(L("Mirror\\Web\\Rock"), 0, kKindUnclassified, 0);
    EXPECT_EQ(rock.folderNames, std::vector<std::string>{"Deep"});
    // Deep links back up only: a folder (it lists a page) holding its song.
    TPList deep(L("Mirror\\Web\\Rock\\Deep"), 0, kKindUnclassified, 0);
    ASSERT_EQ(deep.kind, kKindFolder);
    EXPECT_TRUE(deep.folderNames.empty());
    ASSERT_EQ(deep.listNames, std::vector<std::string>{"Tune"});
    EXPECT_EQ(deep.elements.back().Path, "http://h/rock/deep/t.mp3");
}

TEST_F(UrlMirrorTest, AnEndlessChainOfPagesStopsAtTheDepthBound) {
    for (int i = 0; i < 20; ++i)
        Page("http://h/" + std::to_string(i) + "/", {{"Next", "http://h/" + std::to_string(i + 1) + "/"}},
             {{"S", "http://h/s.mp3"}});
    TPList node;
    ASSERT_TRUE(client->ConnectToUser(node, "http://h/0/", nullptr, "Web"));
    ASSERT_EQ(client->MirrorRemoteList(node, L("Mirror"), ""), 0);
    EXPECT_EQ(web.listed.size(), static_cast<std::size_t>(plist::kMaxUrlMirrorDepth));
}

TEST_F(UrlMirrorTest, AFolderNameThatIsNoFileNameFailsTheMirror) {
    for (const char* bad : {"..", "a\\b", "c:d", "x/y"}) {
        SCOPED_TRACE(bad);
        web = FakeWeb();
        Page("http://h/", {{bad, "http://h/sub/"}}, {});
        Page("http://h/sub/", {}, {{"S", "http://h/s.mp3"}});
        TPList node;
        ASSERT_TRUE(client->ConnectToUser(node, "http://h/", nullptr, "Web"));
        EXPECT_EQ(client->MirrorRemoteList(node, L("Mirror"), ""), -1);
        EXPECT_EQ(web.listed, std::vector<std::string>{"http://h/"}); // refused before it is followed
    }
    // Without an internet client such a link does not open.
    plist::PeerClient bare{plist::PeerClientEnv{}};
    TPList node;
    EXPECT_FALSE(bare.ConnectToUser(node, "http://h/", nullptr, "Web"));
}

} // namespace
