#include "protocol/commands.h"

#include "protocol/structure.h"

namespace peer {

namespace {

std::optional<std::string> ReplyText(Source& in) {
    return ReadText(in, kReplyText);
}

// int32 n and n texts of a list reply, within its allowance. Nothing is
// reserved by n: the list grows only with entries that came and were charged.
std::optional<std::vector<std::string>> CountedTexts(Source& in, ReplyBudget& budget, const TextRule& rule) {
    const auto n = budget.Count(in);
    if (!n) return std::nullopt;
    std::vector<std::string> out;
    for (std::int32_t i = 0; i < *n; ++i) {
        auto t = budget.Text(in, rule);
        if (!t) return std::nullopt;
        out.push_back(std::move(*t));
    }
    return out;
}

void WriteCountedTexts(WireWriter& w, const std::vector<std::string>& texts) {
    w.Int32(static_cast<std::int32_t>(texts.size()));
    for (const auto& t : texts)
        w.Text(t);
}

} // namespace

void WriteCommand(WireWriter& w, Command cmd) {
    w.Int32(cmd);
}

namespace owner_nick {
void WriteReply(WireWriter& w, std::string_view nick) {
    w.Text(nick);
}
std::optional<std::string> ReadReply(Source& in) {
    return ReplyText(in);
}
} // namespace owner_nick

namespace shared_lists {
void WriteReply(WireWriter& w, const std::vector<Entry>& entries) {
    w.Int32(static_cast<std::int32_t>(entries.size()));
    for (const auto& e : entries) {
        w.Text(e.path);
        w.Text(e.icon);
        w.Int32(e.icon_number);
    }
}
std::optional<std::vector<Entry>> ReadReply(Source& in) {
    ReplyBudget budget;
    const auto n = budget.Count(in);
    if (!n) return std::nullopt;
    std::vector<Entry> out;
    for (std::int32_t i = 0; i < *n; ++i) {
        auto path = budget.Text(in, kPathText);
        auto icon = path ? budget.Text(in, kPathText) : std::nullopt;
        auto number = icon ? budget.Int32(in) : std::nullopt;
        if (!number) return std::nullopt;
        out.push_back({std::move(*path), std::move(*icon), *number});
    }
    return out;
}
} // namespace shared_lists

namespace text_request {
void Write(WireWriter& w, Command cmd, std::string_view text) {
    w.Int32(cmd);
    w.Text(text);
}
std::optional<std::string> Read(Source& in) {
    return ReadText(in, kRequestText);
}
} // namespace text_request

namespace node_kind {
void WriteReply(WireWriter& w, std::int32_t kind) {
    w.Int32(kind);
}
std::optional<std::int32_t> ReadReply(Source& in) {
    return ReadInt32(in);
}
} // namespace node_kind

namespace node_props {
void WriteReply(WireWriter& w, const Props& p) {
    for (const std::string* t : {&p.path, &p.image, &p.icon, &p.html, &p.adv_prop})
        w.Text(*t);
}
std::optional<Props> ReadReply(Source& in) {
    Props p;
    for (std::string* t : {&p.path, &p.image, &p.icon, &p.html, &p.adv_prop}) {
        auto v = ReplyText(in);
        if (!v) return std::nullopt;
        *t = std::move(*v);
    }
    return p;
}
} // namespace node_props

namespace access {
void WriteState(WireWriter& w, State state, std::string_view comment) {
    w.Int32(state);
    if (state == kProtected) w.Text(comment);
}
std::optional<Offer> ReadState(Source& in) {
    const auto state = ReadInt32(in);
    if (!state) return std::nullopt;
    Offer o;
    o.state = *state;
    if (o.state != kOpen && o.state != kNotShared) {
        auto comment = ReplyText(in);
        if (!comment) return std::nullopt;
        o.comment = std::move(*comment);
    }
    return o;
}
void WriteAnswer(WireWriter& w, const std::optional<std::string>& password) {
    w.Int32(password ? 1 : 0);
    if (password) w.Text(*password);
}
std::optional<Answer> ReadAnswer(Source& in) {
    const auto go = ReadInt32(in);
    if (!go) return std::nullopt;
    if (*go == 0) return Answer{};
    auto password = ReadText(in, kRequestText);
    if (!password) return std::nullopt;
    return Answer{true, std::move(*password)};
}
void WriteVerdict(WireWriter& w, bool right) {
    w.Int32(right ? 1 : 0);
}
std::optional<bool> ReadVerdict(Source& in) {
    const auto v = ReadInt32(in);
    if (!v) return std::nullopt;
    return *v != 0;
}
} // namespace access

namespace listing {
void WriteEntries(WireWriter& w, const Entries& e) {
    w.Int32(static_cast<std::int32_t>(e.folders.size()));
    for (const auto& f : e.folders) {
        w.Text(f.name);
        w.Text(f.icon);
    }
    w.Int32(static_cast<std::int32_t>(e.files.size()));
    for (const auto& f : e.files) {
        w.Text(f.name);
        w.Text(f.icon);
        w.Int32(f.icon_number);
    }
}
void WriteCannotOpen(WireWriter& w) {
    w.Int32(-1);
}
std::optional<Entries> ReadEntries(Source& in) {
    Entries e;
    ReplyBudget budget;
    const auto folders = budget.Count(in);
    if (!folders) return std::nullopt;
    for (std::int32_t i = 0; i < *folders; ++i) {
        auto name = budget.Text(in, kPathText);
        auto icon = name ? budget.Text(in, kPathText) : std::nullopt;
        if (!icon) return std::nullopt;
        e.folders.push_back({std::move(*name), std::move(*icon)});
    }
    const auto files = budget.Count(in);
    if (!files) return std::nullopt;
    for (std::int32_t i = 0; i < *files; ++i) {
        auto name = budget.Text(in, kPathText);
        auto icon = name ? budget.Text(in, kPathText) : std::nullopt;
        auto number = icon ? budget.Int32(in) : std::nullopt;
        if (!number) return std::nullopt;
        e.files.push_back({std::move(*name), std::move(*icon), *number});
    }
    return e;
}
} // namespace listing

namespace contents {
void WriteReply(WireWriter& w, const Reply& r) {
    WriteCountedTexts(w, r.folders);
    WriteCountedTexts(w, r.lists);
    w.Int32(static_cast<std::int32_t>(r.elements.size()));
    for (const auto& e : r.elements)
        WriteElementBlock(w, e);
}
std::optional<Reply> ReadReply(Source& in) {
    Reply r;
    ReplyBudget budget;
    auto folders = CountedTexts(in, budget, kPathText);
    if (!folders) return std::nullopt;
    r.folders = std::move(*folders);
    auto lists = CountedTexts(in, budget, kPathText);
    if (!lists) return std::nullopt;
    r.lists = std::move(*lists);
    const auto m = budget.Count(in);
    if (!m || static_cast<std::size_t>(*m) > r.folders.size() + r.lists.size()) return std::nullopt;
    for (std::int32_t i = 0; i < *m; ++i) {
        auto e = ReadElementBlock(in, budget);
        if (!e) return std::nullopt;
        r.elements.push_back(std::move(*e));
    }
    return r;
}
} // namespace contents

namespace structure {
void WriteReplySize(WireWriter& w, std::size_t stream_size) {
    w.Int32(static_cast<std::int32_t>(stream_size));
}
std::optional<std::vector<std::uint8_t>> ReadReply(Source& in) {
    return ReadSized(in, kMaxStructureBytes);
}
} // namespace structure

namespace auth_kind {
void WriteSecondPath(WireWriter& w, std::string_view path) {
    w.Text(path);
}
} // namespace auth_kind

namespace servers_links {
void WriteReply(WireWriter& w, const std::vector<std::string>& texts) {
    WriteCountedTexts(w, texts);
}
std::optional<std::vector<std::string>> ReadReply(Source& in) {
    ReplyBudget budget;
    return CountedTexts(in, budget, kLocationText);
}
} // namespace servers_links

namespace query {
void WriteRequest(WireWriter& w, std::int32_t type, std::string_view text) {
    w.Int32(kCmdQuery);
    w.Int32(type);
    w.Text(text);
}
std::optional<Request> ReadRequest(Source& in) {
    const auto type = ReadInt32(in);
    if (!type) return std::nullopt;
    auto text = ReadText(in, kRequestText);
    if (!text) return std::nullopt;
    return Request{*type, std::move(*text)};
}
void WriteReply(WireWriter& w, const std::optional<std::string>& nick) {
    w.Int32(nick ? 0 : -1);
    if (nick) w.Text(*nick);
}
std::optional<std::optional<std::string>> ReadReply(Source& in) {
    const auto match = ReadInt32(in);
    if (!match) return std::nullopt;
    if (*match != 0) return std::optional<std::string>();
    auto nick = ReplyText(in);
    if (!nick) return std::nullopt;
    return std::optional<std::string>(std::move(*nick));
}
} // namespace query

namespace name_server {
void WriteGate(WireWriter& w, bool is_name_server) {
    w.Int32(is_name_server ? 0 : -1);
}
std::optional<bool> ReadGate(Source& in) {
    const auto v = ReadInt32(in);
    if (!v) return std::nullopt;
    return *v != -1;
}
void WriteRecord(WireWriter& w, const UserRecord& r) {
    w.Int32(kUserRecordSize);
    w.Bytes(r.Bytes());
}
std::optional<UserRecord> ReadRecord(Source& in) {
    const auto n = ReadInt32(in);
    if (!n || *n != kUserRecordSize) return std::nullopt;
    std::array<std::uint8_t, kUserRecordSize> b;
    if (!in.ReadBytes(b.data(), b.size())) return std::nullopt;
    return UserRecord::FromBytes(b);
}
void WriteRegistered(WireWriter& w, Registered r) {
    w.Int32(r.id);
    w.Int32(r.control);
}
std::optional<Registered> ReadRegistered(Source& in) {
    const auto id = ReadInt32(in);
    const auto control = id ? ReadInt32(in) : std::nullopt;
    if (!control) return std::nullopt;
    return Registered{*id, *control};
}
void WriteNumbers(WireWriter& w, NumberPair p) {
    w.Int32(p.first);
    w.Int32(p.second);
}
std::optional<NumberPair> ReadNumbers(Source& in) {
    const auto a = ReadInt32(in);
    const auto b = a ? ReadInt32(in) : std::nullopt;
    if (!b) return std::nullopt;
    return NumberPair{*a, *b};
}
void WriteNumber(WireWriter& w, std::int32_t v) {
    w.Int32(v);
}
std::optional<std::int32_t> ReadNumber(Source& in) {
    return ReadInt32(in);
}
void WriteResolved(WireWriter& w, const Resolved& r) {
    w.Text(r.host);
    w.Int32(r.port);
    w.Text(r.nick);
}
std::optional<Resolved> ReadResolved(Source& in) {
    auto host = ReplyText(in);
    auto port = host ? ReadInt32(in) : std::nullopt;
    auto nick = port ? ReplyText(in) : std::nullopt;
    if (!nick) return std::nullopt;
    return Resolved{std::move(*host), *port, std::move(*nick)};
}
void WriteHosts(WireWriter& w, const std::vector<std::string>& hosts) {
    WriteCountedTexts(w, hosts);
}
std::optional<std::vector<std::string>> ReadHosts(Source& in) {
    ReplyBudget budget;
    return CountedTexts(in, budget, kPathText);
}
} // namespace name_server

namespace identity {
void WriteReply(WireWriter& w, const Identity& id) {
    w.Text(id.name);
    w.Text(id.email);
    w.Text(id.comment);
}
std::optional<Identity> ReadReply(Source& in) {
    auto name = ReplyText(in);
    auto email = name ? ReplyText(in) : std::nullopt;
    auto comment = email ? ReplyText(in) : std::nullopt;
    if (!comment) return std::nullopt;
    return Identity{std::move(*name), std::move(*email), std::move(*comment)};
}
} // namespace identity

namespace version {
void WriteReply(WireWriter& w, std::string_view v) {
    w.Text(v);
}
std::optional<std::string> ReadReply(Source& in) {
    return ReplyText(in);
}
} // namespace version

namespace folders {
void WriteReply(WireWriter& w, const Folders& f) {
    w.Text(f.program);
    w.Text(f.data);
}
std::optional<Folders> ReadReply(Source& in) {
    auto program = ReplyText(in);
    auto data = program ? ReplyText(in) : std::nullopt;
    if (!data) return std::nullopt;
    return Folders{std::move(*program), std::move(*data)};
}
} // namespace folders

} // namespace peer
