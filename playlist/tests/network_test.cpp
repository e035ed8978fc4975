// The network branch of node construction against a scripted peer client.
#include "playlist/library_fs.h"
#include "playlist/tests/test_library.h"

#include <map>

namespace {

class FakePeer : public plist::PeerLink {
  public:
    explicit FakePeer(LibraryTest* t, std::function<void(const std::string&)> mirror)
        : mirror_(std::move(mirror)) {}
    std::map<std::string, int> kinds; // remainder -> remote kind
    bool connectOk = true;
    int connects = 0, disconnects = 0, mirrors = 0, contents = 0;
    std::string lastUser, lastAddress;

    bool ConnectToUser(TPList&, const std::string& address, TPListTree*, const std::string& user) override {
        ++connects;
        lastAddress = address;
        lastUser = user;
        return connectOk;
    }
    int OpenNetworkPath(TPList&, const std::string&, TPListTree*) override {
        ++connects;
        return connectOk ? 0 : -1;
    }
    int GetRemoteKind(TPList&, const std::string& remainder) override {
        auto it = kinds.find(remainder);
        return it == kinds.end() ? -1 : it->second;
    }
    int GetRemoteProperties(TPList& node, const std::string&) override {
        node.Icon = "remote.ico";
        node.AdvProp = TAdvProp(-1, -1, -1, 1234);
        return 0;
    }
    int LoadRemoteContents(TPList& node, const std::string&) override {
        ++contents;
        node.listNames = {"r1"};
        TPListElem e;
        e.Name = "r1";
        node.elements.push_back(e);
        return 0;
    }
    int MirrorRemoteList(TPList&, const std::string& folder, const std::string&) override {
        ++mirrors;
        mirror_(folder);
        return 0;
    }
    int DownloadElementFiles(TPList&, const std::string&) override { return -1; }
    void Disconnect(TPList&) override { ++disconnects; }

  private:
    std::function<void(const std::string&)> mirror_;
};

class Network : public LibraryTest {
  protected:
    void SetUp() override {
        LibraryTest::SetUp();
        Write(L("dirinfo.di"), "[List]\r\n");
        Write(L("_Lists"), "[List]\r\n");
        peer = std::make_unique<FakePeer>(this, [this](const std::string& folder) {
            Folder(folder + "\\Rock", "[List]\r\n",
                   "[List]\r\n1=m1\r\n\r\n[m1]\r\nPath=m1.mp3\r\nIcon=i\r\n");
        });
        peer->kinds = {{"Rock", 0}, {"Rock\\Song", 2}};
        plist::SetPeerLink(peer.get());
    }
    void TearDown() override {
        plist::SetPeerLink(nullptr);
        LibraryTest::TearDown();
    }
    std::unique_ptr<FakePeer> peer;
};

TEST_F(Network, LoadModesOnARemoteFolder) {
    const std::string net = ".\\Network\\Bob\\Rock";
    struct Case {
        int mode;
        int kind;
        int remote;
        bool mirrored;
        std::vector<std::string> lists;
    } cases[] = {
        {6, 3, 0, false, {}},                              // only the mirror is emptied
        {2, 0, 1, false, {}},                              // kind from the peer
        {4, 0, 1, false, {}},                              // properties from the peer
        {1, 0, 1, false, {"r1"}},                          // own connection, whole contents
        {7, 0, 1, false, {"r1"}}, {0, 0, 1, true, {"m1"}}, // through the mirror, then as local
        {3, 0, 1, true, {"m1"}},  {8, 0, 1, true, {"m1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode));
        TPList n(net, 0, 3, static_cast<std::int8_t>(c.mode));
        EXPECT_EQ(n.kind, c.kind);
        EXPECT_EQ(n.remoteFlag, c.remote);
        EXPECT_EQ(n.listNames, c.lists);
        if (c.mirrored) {
            EXPECT_EQ(n.path, L("NetTemp\\Rock"));
            EXPECT_EQ(n.networkPath, net);
        } else {
            EXPECT_EQ(n.path, net);
        }
        if (c.mode == 4) EXPECT_EQ(n.AdvProp, TAdvProp(-1, -1, -1, 1234));
    }
    // The mirror folder exists and is never listed in the root.
    EXPECT_TRUE(plist::fs::DirExists(L("NetTemp")));
    TPList root(L(""), 0, 3, 3);
    EXPECT_TRUE(root.folderNames.empty());
}

TEST_F(Network, EveryOpeningEmptiesTheMirrorAndFailuresGiveMinusOne) {
    {
        TPList first(".\\Network\\Bob\\Rock", 0, 3, 0);
        ASSERT_TRUE(Exists(L("NetTemp\\Rock\\_Rock")));
    }
    Write(L("NetTemp\\dirinfo.di"), "[List]\r\n1=Rock\r\n");
    {
        TPList second(".\\Network\\Bob\\Rock", 0, 3, 6);
        EXPECT_FALSE(Exists(L("NetTemp\\Rock")));
    }
    // An element is left at its mirror path, unloaded.
    TPList song(".\\Network\\Bob\\Rock\\Song", 0, 3, 0);
    EXPECT_EQ(song.kind, 3);
    EXPECT_EQ(song.path, L("NetTemp\\Rock\\Song"));

    peer->connectOk = false;
    TPList down(".\\Network\\Bob\\Rock", 0, 3, 2);
    EXPECT_EQ(down.kind, -1);
    peer->connectOk = true;
    TPList unknown(".\\Network\\Bob\\Nothing", 0, 3, 2);
    EXPECT_EQ(unknown.kind, -1);
    const std::string address = "10.0.0.9;ns:17";
    TPList viaAddress(".\\Network\\Bob\\Rock", 0, 3, 2, nullptr, &address);
    EXPECT_EQ(peer->lastUser, "Bob");
    EXPECT_EQ(peer->lastAddress, address);

    // A node that keeps a connection closes it when it goes; others send nothing.
    const int before = peer->disconnects;
    {
        TPList held(".\\Network\\Bob\\Rock", 0, 3, 7);
        EXPECT_EQ(peer->disconnects, before + 1); // the construction's own connection node
    }
    EXPECT_EQ(peer->disconnects, before + 2);
    { TPList quiet(".\\Network\\Bob\\Rock", 0, 3, 6); }
    EXPECT_EQ(peer->disconnects, before + 2);

    // Without a peer client nothing on the network can be opened.
    plist::SetPeerLink(nullptr);
    TPList none(".\\Network\\Bob\\Rock", 0, 3, 2);
    EXPECT_EQ(none.kind, -1);
    EXPECT_EQ(none.remoteFlag, 0);
}

} // namespace
