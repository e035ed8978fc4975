// Each command's codec: what the server writes, a client reads back whole, and
// a reply cut short anywhere is refused; the requests as the server reads them;
// the bytes of the small fields that peers of any build rely on.
#include "protocol/commands.h"

#include "protocol/file_transfer.h"
#include "protocol/structure.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace peer;

namespace {

std::vector<std::uint8_t> I32(std::initializer_list<std::int32_t> v) {
    WireWriter w;
    for (auto x : v)
        w.Int32(x);
    return w.Data();
}

// A reply (or request) read from exactly its bytes gives want; read from any
// shorter run of them it fails.
template <class T>
void ExpectWholeOnly(const std::vector<std::uint8_t>& bytes,
                     const std::function<std::optional<T>(Source&)>& read, const T& want, const char* what) {
    WireReader whole(bytes);
    const auto got = read(whole);
    ASSERT_TRUE(got) << what;
    EXPECT_EQ(*got, want) << what;
    EXPECT_EQ(whole.Remaining(), 0u) << what;
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        WireReader part(std::span<const std::uint8_t>(bytes).first(n));
        EXPECT_FALSE(read(part)) << what << ": cut after " << n << " bytes";
    }
}

TEST(PeerCommands, RepliesReadBackWholeAndFailWhenCut) {
    {
        WireWriter w;
        owner_nick::WriteReply(w, "Nicky");
        ExpectWholeOnly<std::string>(w.Data(), owner_nick::ReadReply, "Nicky", "owner nick");
    }
    {
        const std::vector<shared_lists::Entry> e{{"Rock", "#\\r.ico", 3}, {"Jazz\\Blue", "", -1}};
        WireWriter w;
        shared_lists::WriteReply(w, e);
        ExpectWholeOnly<std::vector<shared_lists::Entry>>(w.Data(), shared_lists::ReadReply, e,
                                                          "shared lists");
    }
    {
        WireWriter w;
        node_kind::WriteReply(w, kKindListFile);
        ExpectWholeOnly<std::int32_t>(w.Data(), node_kind::ReadReply, 1, "node kind");
    }
    {
        const node_props::Props p{"C:\\a.mp3", "i.bmp", "i.ico", "p.htm", "1;2;3;4"};
        WireWriter w;
        node_props::WriteReply(w, p);
        ExpectWholeOnly<node_props::Props>(w.Data(), node_props::ReadReply, p, "node properties");
    }
    {
        const listing::Entries e{{{"Sub", "#\\s.ico"}}, {{"a", "", 120000}, {"b", "b.ico", -1}}};
        WireWriter w;
        listing::WriteEntries(w, e);
        ExpectWholeOnly<listing::Entries>(w.Data(), listing::ReadEntries, e, "listing");
    }
    {
        const contents::Reply r{
            {"F"}, {"L1", "L2"}, {{"C:\\a.mp3", "", "", "", ""}, {"x", "y", "z", "w", "1;2;3;4"}}};
        WireWriter w;
        contents::WriteReply(w, r);
        ExpectWholeOnly<contents::Reply>(w.Data(), contents::ReadReply, r, "contents");
    }
    {
        const std::vector<std::string> t{"music.example", "", "Bob"};
        WireWriter w;
        servers_links::WriteReply(w, t);
        ExpectWholeOnly<std::vector<std::string>>(w.Data(), servers_links::ReadReply, t, "servers and links");
    }
    {
        WireWriter w;
        query::WriteReply(w, std::string("Nicky"));
        ExpectWholeOnly<std::optional<std::string>>(w.Data(), query::ReadReply, std::string("Nicky"),
                                                    "query match");
        WireWriter none;
        query::WriteReply(none, std::nullopt);
        EXPECT_EQ(none.Data(), I32({-1}));
        ExpectWholeOnly<std::optional<std::string>>(none.Data(), query::ReadReply, std::nullopt,
                                                    "query miss");
    }
    {
        const name_server::Resolved r{"10.0.0.7", 2332, "Bob"};
        WireWriter w;
        name_server::WriteResolved(w, r);
        ExpectWholeOnly<name_server::Resolved>(w.Data(), name_server::ReadResolved, r, "resolve");
        const std::vector<std::string> hosts{"10.0.0.7", "10.0.0.8"};
        WireWriter h;
        name_server::WriteHosts(h, hosts);
        ExpectWholeOnly<std::vector<std::string>>(h.Data(), name_server::ReadHosts, hosts, "list hosts");
    }
    {
        const identity::Identity id{"N. Ame", "n@x.org", "hi"};
        WireWriter w;
        identity::WriteReply(w, id);
        ExpectWholeOnly<identity::Identity>(w.Data(), identity::ReadReply, id, "identity");
        WireWriter v;
        version::WriteReply(v, "1.8");
        ExpectWholeOnly<std::string>(v.Data(), version::ReadReply, "1.8", "version");
        const folders::Folders f{"C:\\ZUL", "D:\\Data"};
        WireWriter fw;
        folders::WriteReply(fw, f);
        ExpectWholeOnly<folders::Folders>(fw.Data(), folders::ReadReply, f, "folders");
    }
    {
        WireWriter w;
        structure::WriteReplySize(w, 3);
        w.Bytes(std::string_view("abc"));
        ExpectWholeOnly<std::vector<std::uint8_t>>(w.Data(), structure::ReadReply, {'a', 'b', 'c'},
                                                   "structure");
    }
}

TEST(PeerCommands, RequestsReadAsTheServerTakesThem) {
    WireWriter w;
    node_kind::WriteRequest(w, "Rock\\Blue");
    query::WriteRequest(w, 3, "Nicky");
    file::WriteRequest(w, "a.mp3", 20000);
    caller_nick::WriteRequest(w, "Me");
    access::WriteAnswer(w, std::string("secret"));
    access::WriteAnswer(w, std::nullopt);
    name_server::WriteNumbers(w, {7, -3});
    WireReader r(w.Data());
    EXPECT_EQ(r.Int32(), kCmdNodeKind);
    EXPECT_EQ(text_request::Read(r), "Rock\\Blue");
    EXPECT_EQ(r.Int32(), kCmdQuery);
    const auto q = query::ReadRequest(r);
    ASSERT_TRUE(q);
    EXPECT_EQ(q->type, 3);
    EXPECT_EQ(q->text, "Nicky");
    EXPECT_EQ(r.Int32(), kCmdFile);
    EXPECT_TRUE(file::ReadRequest(r));
    EXPECT_EQ(r.Int32(), kCmdCallerNick);
    EXPECT_EQ(text_request::Read(r), "Me");
    const auto yes = access::ReadAnswer(r);
    ASSERT_TRUE(yes);
    EXPECT_TRUE(yes->go);
    EXPECT_EQ(yes->password, "secret");
    const auto no = access::ReadAnswer(r);
    ASSERT_TRUE(no);
    EXPECT_FALSE(no->go);
    const auto n = name_server::ReadNumbers(r);
    ASSERT_TRUE(n);
    EXPECT_EQ(n->first, 7);
    EXPECT_EQ(n->second, -3);
    EXPECT_EQ(r.Remaining(), 0u);

    // A request text the server would not take: L = 0, and L beyond its bound.
    for (std::int32_t len : {0, kMaxRequestText + 1}) {
        std::vector<std::uint8_t> bad = I32({len});
        bad.resize(bad.size() + 8192, 'x');
        WireReader br(bad);
        EXPECT_FALSE(text_request::Read(br)) << len;
    }
}

TEST(PeerCommands, AccessDialogueAndGateBytes) {
    WireWriter w;
    access::WriteState(w, access::kProtected, "ask me");
    access::WriteState(w, access::kOpen, "ignored");
    access::WriteState(w, access::kNotShared);
    access::WriteVerdict(w, true);
    access::WriteVerdict(w, false);
    WireWriter want;
    want.Int32(1);
    want.Text("ask me");
    want.Int32(0);
    want.Int32(-1);
    want.Int32(1);
    want.Int32(0);
    EXPECT_EQ(w.Data(), want.Data());

    WireReader r(w.Data());
    const auto prot = access::ReadState(r);
    ASSERT_TRUE(prot);
    EXPECT_EQ(prot->state, access::kProtected);
    EXPECT_EQ(prot->comment, "ask me");
    EXPECT_EQ(access::ReadState(r)->state, access::kOpen);
    EXPECT_EQ(access::ReadState(r)->state, access::kNotShared);
    EXPECT_EQ(access::ReadVerdict(r), true);
    EXPECT_EQ(access::ReadVerdict(r), false);

    // A server that is no name server answers exactly FF FF FF FF.
    WireWriter gate;
    name_server::WriteGate(gate, false);
    EXPECT_EQ(gate.Data(), I32({-1}));
    WireReader gr(gate.Data());
    EXPECT_EQ(name_server::ReadGate(gr), false);
}

TEST(PeerCommands, UserRecordTravelsWithItsLength) {
    UserRecord rec;
    rec.SetId(12);
    rec.SetNick("Bob");
    WireWriter w;
    name_server::WriteRecord(w, rec);
    ASSERT_EQ(w.Size(), 4u + kUserRecordSize);
    EXPECT_EQ(LoadInt32(w.Data().data()), 176);
    WireReader r(w.Data());
    const auto back = name_server::ReadRecord(r);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Bytes(), rec.Bytes());

    // Any other length is refused before a record byte is taken.
    for (std::int32_t len : {175, 177, 0, -176}) {
        std::vector<std::uint8_t> bad = I32({len});
        bad.resize(4 + 200, 0);
        WireReader br(bad);
        EXPECT_FALSE(name_server::ReadRecord(br)) << len;
        EXPECT_EQ(br.Position(), 4u) << len;
    }

    WireWriter reg;
    name_server::WriteRegistered(reg, {-1, 0});
    EXPECT_EQ(reg.Data(), I32({-1, 0}));
    WireReader rr(reg.Data());
    const auto refused = name_server::ReadRegistered(rr);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->id, -1);
    EXPECT_EQ(rr.Remaining(), 0u) << "the control number after a refusal is read too";
}

TEST(PeerCommands, RepliesBeyondTheirBoundsAreRefused) {
    auto build = [](const std::function<void(WireWriter&)>& f) {
        WireWriter w;
        f(w);
        w.Bytes(std::vector<std::uint8_t>(64, 0)); // more bytes than the reply needs
        return w.Data();
    };
    struct Case {
        std::vector<std::uint8_t> bytes;
        std::function<bool(Source&)> read;
        const char* why;
    } cases[] = {
        {build([](WireWriter& w) { w.Int32(kMaxReplyCount + 1); }),
         [](Source& s) { return shared_lists::ReadReply(s).has_value(); },
         "more shared lists than a reply holds"},
        {build([](WireWriter& w) { w.Int32(-1); }),
         [](Source& s) { return servers_links::ReadReply(s).has_value(); }, "a negative count"},
        {build([](WireWriter& w) {
             w.Int32(0);
             w.Int32(1);
             w.Text("L");
             w.Int32(2);
         }),
         [](Source& s) { return contents::ReadReply(s).has_value(); }, "more elements than names"},
        {build([](WireWriter& w) {
             w.Int32(0);
             w.Int32(1);
             w.Int32(0); // a file name of L = 0
         }),
         [](Source& s) { return listing::ReadEntries(s).has_value(); }, "a reply text without its NUL"},
        {build([](WireWriter& w) {
             w.Int32(3);
             w.Bytes(std::string_view("abc"));
         }),
         [](Source& s) { return owner_nick::ReadReply(s).has_value(); }, "a text not ended by its NUL"},
        {build([](WireWriter& w) { w.Int32(kMaxStructureBytes + 1); }),
         [](Source& s) { return structure::ReadReply(s).has_value(); },
         "a structure stream beyond its bound"},
    };
    for (auto& c : cases) {
        WireReader r(c.bytes);
        EXPECT_FALSE(c.read(r)) << c.why;
    }
}

} // namespace
