// Each command's codec: what the server writes, a client reads back whole, and
// a reply cut short anywhere is refused; the requests as the server reads them;
// the bytes of the small fields that peers of any build rely on.
#include "protocol/commands.h"

#include "protocol/file_transfer.h"
#include "protocol/structure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#if __has_include(<sanitizer/allocator_interface.h>)
#include <sanitizer/allocator_interface.h>
#define ZUL_HEAP_COUNTER 1
#endif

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

// Each field of a list reply at its bound is taken, one byte past it the
// reply is refused: names and paths of Windows length, locations of URL length.
TEST(PeerCommands, ListReplyFieldsAreBoundedByWhatTheyName) {
    const std::string path(kMaxPathText - 1, 'p'), location(kMaxLocationText - 1, 'u'),
        adv(kMaxAdvPropText - 1, '1');
    auto longer = [](const std::string& t) { return t + "x"; };
    struct Case {
        const char* what;
        std::function<void(WireWriter&, const std::string&)> write;
        std::function<bool(Source&)> read;
        std::string at_bound;
    } cases[] = {
        {"shared list path",
         [](WireWriter& w, const std::string& t) {
             shared_lists::WriteReply(w, {{t, "", 0}});
         },
         [](Source& s) { return shared_lists::ReadReply(s).has_value(); }, path},
        {"shared list icon",
         [](WireWriter& w, const std::string& t) {
             shared_lists::WriteReply(w, {{"Rock", t, 0}});
         },
         [](Source& s) { return shared_lists::ReadReply(s).has_value(); }, path},
        {"listed folder name",
         [](WireWriter& w, const std::string& t) {
             listing::WriteEntries(w, {{{t, ""}}, {}});
         },
         [](Source& s) { return listing::ReadEntries(s).has_value(); }, path},
        {"listed file icon",
         [](WireWriter& w, const std::string& t) {
             listing::WriteEntries(w, {{}, {{"a.mp3", t, 1}}});
         },
         [](Source& s) { return listing::ReadEntries(s).has_value(); }, path},
        {"contents list name",
         [](WireWriter& w, const std::string& t) {
             contents::WriteReply(w, {{}, {t}, {}});
         },
         [](Source& s) { return contents::ReadReply(s).has_value(); }, path},
        {"element path",
         [](WireWriter& w, const std::string& t) {
             contents::WriteReply(w, {{}, {"a"}, {{t, "", "", "", ""}}});
         },
         [](Source& s) { return contents::ReadReply(s).has_value(); }, location},
        {"element HTML",
         [](WireWriter& w, const std::string& t) {
             contents::WriteReply(w, {{}, {"a"}, {{"", "", t, "", ""}}});
         },
         [](Source& s) { return contents::ReadReply(s).has_value(); }, location},
        {"element AdvProp",
         [](WireWriter& w, const std::string& t) {
             contents::WriteReply(w, {{}, {"a"}, {{"", "", "", "", t}}});
         },
         [](Source& s) { return contents::ReadReply(s).has_value(); }, adv},
        {"link",
         [](WireWriter& w, const std::string& t) {
             servers_links::WriteReply(w, {"a", t});
         },
         [](Source& s) { return servers_links::ReadReply(s).has_value(); }, location},
        {"host", [](WireWriter& w, const std::string& t) { name_server::WriteHosts(w, {t}); },
         [](Source& s) { return name_server::ReadHosts(s).has_value(); }, path},
    };
    for (auto& c : cases) {
        WireWriter ok, over;
        c.write(ok, c.at_bound);
        c.write(over, longer(c.at_bound));
        WireReader r_ok(ok.Data()), r_over(over.Data());
        EXPECT_TRUE(c.read(r_ok)) << c.what << " at its bound";
        EXPECT_EQ(r_ok.Remaining(), 0u) << c.what;
        EXPECT_FALSE(c.read(r_over)) << c.what << " one byte past its bound";
    }
}

// A peer that answers a list command with a huge count and entries that never
// end: what it sent before the refusal, and the most the heap held meanwhile.
class EndlessReply final : public Source {
  public:
    EndlessReply(std::vector<std::uint8_t> head, std::vector<std::uint8_t> entry)
        : head_(std::move(head)), entry_(std::move(entry)) {
#ifdef ZUL_HEAP_COUNTER
        base_ = __sanitizer_get_current_allocated_bytes();
#endif
    }
    bool ReadBytes(std::uint8_t* buf, std::size_t n) override {
        while (n > 0) {
            const bool inHead = sent_ < head_.size();
            const std::vector<std::uint8_t>& from = inHead ? head_ : entry_;
            const std::size_t at = inHead ? sent_ : (sent_ - head_.size()) % entry_.size();
            const std::size_t piece = std::min(n, from.size() - at);
            std::memcpy(buf, from.data() + at, piece);
            buf += piece;
            n -= piece;
            sent_ += piece;
        }
#ifdef ZUL_HEAP_COUNTER
        const std::size_t now = __sanitizer_get_current_allocated_bytes();
        peak_ = std::max(peak_, now > base_ ? now - base_ : 0);
#endif
        return true;
    }
    [[nodiscard]] std::size_t Sent() const {
        return sent_;
    }
    [[nodiscard]] std::size_t PeakHeap() const {
        return peak_;
    }

  private:
    std::vector<std::uint8_t> head_, entry_;
    std::size_t sent_ = 0, base_ = 0, peak_ = 0;
};

// The peers of the report (30000 entries of 64 KiB, and as many of the
// longest fields a reply takes) are refused once a reply's allowance is
// used, and the reader never held more than a few allowances of heap.
TEST(PeerCommands, EndlessListRepliesAreRefusedWithinOneReplysWorth) {
    auto ints = [](std::initializer_list<std::int32_t> v) { return I32(v); };
    auto text = [](std::size_t chars, bool number) {
        WireWriter w;
        w.Text(std::string(chars, 'n'));
        if (number) w.Int32(7);
        return w.Data();
    };
    auto pair = [](std::size_t chars, bool number) {
        WireWriter w;
        w.Text(std::string(chars, 'n'));
        w.Text(std::string(chars, 'i'));
        if (number) w.Int32(7);
        return w.Data();
    };
    auto element = [] {
        WireWriter w;
        const std::string loc(kMaxLocationText - 1, 'e');
        WriteElementBlock(w, {loc, loc, loc, loc, "1;2;3;4"});
        return w.Data();
    };
    auto many_names_then = [](std::int32_t names, std::vector<std::uint8_t> tail) {
        WireWriter w;
        w.Int32(names);
        for (std::int32_t i = 0; i < names; ++i)
            w.Text("a");
        w.Int32(0);
        w.Int32(names);
        w.Bytes(tail);
        return w.Data();
    };
    const std::function<bool(Source&)> shares = [](Source& s) {
        return shared_lists::ReadReply(s).has_value();
    };
    const std::function<bool(Source&)> listing = [](Source& s) {
        return listing::ReadEntries(s).has_value();
    };
    const std::function<bool(Source&)> contents = [](Source& s) {
        return contents::ReadReply(s).has_value();
    };
    const std::function<bool(Source&)> links = [](Source& s) {
        return servers_links::ReadReply(s).has_value();
    };
    struct Case {
        const char* what;
        std::vector<std::uint8_t> head, entry;
        std::function<bool(Source&)> read;
    } cases[] = {
        {"1: 30000 shares of 64 KiB", ints({30000}), pair(65535, true), shares},
        {"1: the most shares of the longest paths", ints({kMaxReplyCount}), pair(kMaxPathText - 1, true),
         shares},
        {"4: folders of the longest names", ints({kMaxReplyCount}), pair(kMaxPathText - 1, false), listing},
        {"4: files after no folders", ints({0, kMaxReplyCount}), pair(kMaxPathText - 1, true), listing},
        {"5: the longest folder names", ints({kMaxReplyCount}), text(kMaxPathText - 1, false), contents},
        {"5: elements of the longest fields", many_names_then(30000, {}), element(), contents},
        {"9: the longest links", ints({kMaxReplyCount}), text(kMaxLocationText - 1, false), links},
    };
    // The allowance in wire bytes, with room for the field that crossed it.
    const std::size_t sent_bound = kMaxListReplyBytes + 2 * kMaxElementBlock;
    // Stated bound of what the reader may hold at once.
    const std::size_t heap_bound = 4 * kMaxListReplyBytes;
    for (auto& c : cases) {
        EndlessReply peer(c.head, c.entry);
        EXPECT_FALSE(c.read(peer)) << c.what;
        EXPECT_LE(peer.Sent(), c.head.size() + sent_bound) << c.what;
#ifdef ZUL_HEAP_COUNTER
        EXPECT_LE(peer.PeakHeap(), heap_bound) << c.what;
#endif
    }
}

// A structure stream of many tiny records is refused past the record bound
// rather than parsed into a tree hundreds of times its size.
TEST(PeerCommands, StructureStreamRecordsAreBounded) {
    auto stream = [](std::size_t children) {
        WireWriter w;
        WriteStructureHead(w, {"top", kKindFolder});
        WriteStructureFolder(w, "", "", children);
        for (std::size_t i = 0; i < children; ++i)
            WriteStructureHead(w, {"c", kKindNone});
        return w.Data();
    };
    EXPECT_TRUE(ParseStructureStream(stream(kMaxStructureNodes - 1)));
    EXPECT_FALSE(ParseStructureStream(stream(kMaxStructureNodes)));
}

} // namespace
