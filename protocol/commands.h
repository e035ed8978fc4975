// The commands of the peer protocol, one namespace each: the request as a
// client writes it (command number included) and as the server reads it (the
// fields after the number), the reply as the server writes it and as a client
// reads it. The server reads texts by kRequestText, clients by kReplyText; a
// client reads the list replies (1, 4, 5, 9, 20) within one reply's allowance
// (ReplyBudget) with the path and location bounds of wire.h, and counts up to
// kMaxReplyCount. Command 7 is in file_transfer.h.
//
// A command with no fields after its number (0, 1, 9, 12, 21, 22, 24, and the
// first word of 15-20) is written with WriteCommand.
#pragma once

#include "protocol/element_block.h"
#include "protocol/user_record.h"
#include "protocol/wire.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace peer {

void WriteCommand(WireWriter& w, Command cmd);

// ------------------------------------------------------------ 0: owner's nick
namespace owner_nick {
void WriteReply(WireWriter& w, std::string_view nick);
[[nodiscard]] std::optional<std::string> ReadReply(Source& in);
} // namespace owner_nick

// ------------------------------------------------------------ 1: shared lists
namespace shared_lists {
struct Entry {
    std::string path; // as Net.inf [Shared Lists] holds it
    std::string icon;
    std::int32_t icon_number = -1; // the list's fourth AdvProp number
    bool operator==(const Entry&) const = default;
};
void WriteReply(WireWriter& w, const std::vector<Entry>& entries);
[[nodiscard]] std::optional<std::vector<Entry>> ReadReply(Source& in);
} // namespace shared_lists

// ------------- the requests of one text: 2, 3, 4, 5, 6, 8 (its first), 10, 23
namespace text_request {
void Write(WireWriter& w, Command cmd, std::string_view text);
[[nodiscard]] std::optional<std::string> Read(Source& in);
} // namespace text_request

namespace node_kind {
inline void WriteRequest(WireWriter& w, std::string_view path) {
    text_request::Write(w, kCmdNodeKind, path);
}
void WriteReply(WireWriter& w, std::int32_t kind);
[[nodiscard]] std::optional<std::int32_t> ReadReply(Source& in);
} // namespace node_kind

namespace node_props {
struct Props {
    std::string path, image, icon, html, adv_prop;
    bool operator==(const Props&) const = default;
};
inline void WriteRequest(WireWriter& w, std::string_view path) {
    text_request::Write(w, kCmdNodeProps, path);
}
void WriteReply(WireWriter& w, const Props& p);
[[nodiscard]] std::optional<Props> ReadReply(Source& in);
} // namespace node_props

// -------------------------- the access dialogue of a shared node (commands 4, 8)
namespace access {
enum State : std::int32_t { kNotShared = -1, kOpen = 0, kProtected = 1 };
// The state, and after kProtected the share's comment.
void WriteState(WireWriter& w, State state, std::string_view comment = {});
struct Offer {
    std::int32_t state = kNotShared; // any value other than kOpen and kNotShared asks for a password
    std::string comment;
};
[[nodiscard]] std::optional<Offer> ReadState(Source& in);
// The client's answer to kProtected: int32 0 (no), or int32 1 and the password.
void WriteAnswer(WireWriter& w, const std::optional<std::string>& password);
struct Answer {
    bool go = false;
    std::string password;
};
[[nodiscard]] std::optional<Answer> ReadAnswer(Source& in);
// The verdict on the password: int32 1 right, 0 wrong.
void WriteVerdict(WireWriter& w, bool right);
[[nodiscard]] std::optional<bool> ReadVerdict(Source& in);
} // namespace access

// ------------------------------------------------------------- 4: listing
namespace listing {
inline void WriteRequest(WireWriter& w, std::string_view path) {
    text_request::Write(w, kCmdListing, path);
}
struct Folder {
    std::string name, icon;
    bool operator==(const Folder&) const = default;
};
struct File {
    std::string name, icon;
    std::int32_t icon_number = -1;
    bool operator==(const File&) const = default;
};
struct Entries {
    std::vector<Folder> folders;
    std::vector<File> files;
    bool operator==(const Entries&) const = default;
};
// After the access dialogue: the entries, or int32 -1 when the node cannot be opened.
void WriteEntries(WireWriter& w, const Entries& e);
void WriteCannotOpen(WireWriter& w);
[[nodiscard]] std::optional<Entries> ReadEntries(Source& in);
} // namespace listing

// ------------------------------------------------------------- 5: contents
namespace contents {
inline void WriteRequest(WireWriter& w, std::string_view path) {
    text_request::Write(w, kCmdContents, path);
}
struct Reply {
    std::vector<std::string> folders, lists;
    std::vector<ElementBlock> elements;
    bool operator==(const Reply&) const = default;
};
void WriteReply(WireWriter& w, const Reply& r);
// Every element is named by one of the folder and list names before it, so a
// reply with more elements than names is refused.
[[nodiscard]] std::optional<Reply> ReadReply(Source& in);
} // namespace contents

// ------------------------------------------------------------- 6: structure
namespace structure {
inline void WriteRequest(WireWriter& w, std::string_view path) {
    text_request::Write(w, kCmdStructure, path);
}
// int32 S; the S bytes of the stream follow (structure.h), sent on their own.
void WriteReplySize(WireWriter& w, std::size_t stream_size);
[[nodiscard]] std::optional<std::vector<std::uint8_t>> ReadReply(Source& in);
} // namespace structure

// ------------------------------------------------------- 8: authorised kind
namespace auth_kind {
// The share's path; the access dialogue; then the path whose kind is asked.
inline void WriteRequest(WireWriter& w, std::string_view share_path) {
    text_request::Write(w, kCmdAuthKind, share_path);
}
void WriteSecondPath(WireWriter& w, std::string_view path);
} // namespace auth_kind

// ---------------------------------------------------- 9: servers and links
namespace servers_links {
void WriteReply(WireWriter& w, const std::vector<std::string>& texts);
[[nodiscard]] std::optional<std::vector<std::string>> ReadReply(Source& in);
} // namespace servers_links

// ------------------------------------------------------- 10: offer a link
namespace offer_link {
inline void WriteRequest(WireWriter& w, std::string_view link) {
    text_request::Write(w, kCmdOfferLink, link);
}
} // namespace offer_link

// --------------------------------------------------------------- 11: query
namespace query {
struct Request {
    std::int32_t type = 0; // 0 element names, 1 name server, 2 Name, 3 Nick, 4 EMail
    std::string text;
};
void WriteRequest(WireWriter& w, std::int32_t type, std::string_view text);
[[nodiscard]] std::optional<Request> ReadRequest(Source& in);
// int32 0 and the owner's nick on a match, int32 -1 otherwise.
void WriteReply(WireWriter& w, const std::optional<std::string>& nick);
[[nodiscard]] std::optional<std::optional<std::string>> ReadReply(Source& in);
} // namespace query

// ------------------------------------------- 15-20: the name-server commands
namespace name_server {
// The gate the server answers first: int32 0 for a name server, -1 otherwise
// (and nothing more follows).
void WriteGate(WireWriter& w, bool is_name_server);
[[nodiscard]] std::optional<bool> ReadGate(Source& in);
// int32 176 and the record (15, 17, 18).
void WriteRecord(WireWriter& w, const UserRecord& r);
// A length other than 176 is refused before any record byte is read.
[[nodiscard]] std::optional<UserRecord> ReadRecord(Source& in);

// 15: int32 ID (-1 refused) and int32 control number (meaningless after -1).
struct Registered {
    std::int32_t id = -1;
    std::int32_t control = 0;
};
void WriteRegistered(WireWriter& w, Registered r);
[[nodiscard]] std::optional<Registered> ReadRegistered(Source& in);

// 16: int32 ID, int32 control number; 20: int32 first slot, int32 count.
struct NumberPair {
    std::int32_t first = 0;
    std::int32_t second = 0;
};
void WriteNumbers(WireWriter& w, NumberPair p);
[[nodiscard]] std::optional<NumberPair> ReadNumbers(Source& in);

// 16, 17, 18 answer one int32 (0 / -1; the control number / -1; 1 / 0); 19 takes the ID.
void WriteNumber(WireWriter& w, std::int32_t v);
[[nodiscard]] std::optional<std::int32_t> ReadNumber(Source& in);

// 19: text host, int32 port, text Nick (empty and 0 for an unknown ID).
struct Resolved {
    std::string host;
    std::int32_t port = 0;
    std::string nick;
    bool operator==(const Resolved&) const = default;
};
void WriteResolved(WireWriter& w, const Resolved& r);
[[nodiscard]] std::optional<Resolved> ReadResolved(Source& in);

// 20: int32 n and n host texts.
void WriteHosts(WireWriter& w, const std::vector<std::string>& hosts);
[[nodiscard]] std::optional<std::vector<std::string>> ReadHosts(Source& in);
} // namespace name_server

// ------------------------------------------------------- 21: owner's identity
namespace identity {
struct Identity {
    std::string name, email, comment;
    bool operator==(const Identity&) const = default;
};
void WriteReply(WireWriter& w, const Identity& id);
[[nodiscard]] std::optional<Identity> ReadReply(Source& in);
} // namespace identity

// ------------------------------------------------------- 22: program version
namespace version {
void WriteReply(WireWriter& w, std::string_view version);
[[nodiscard]] std::optional<std::string> ReadReply(Source& in);
} // namespace version

// -------------------------------------------------------- 23: caller's nick
namespace caller_nick {
inline void WriteRequest(WireWriter& w, std::string_view nick) {
    text_request::Write(w, kCmdCallerNick, nick);
}
// The nick alone, for a client that sends the command number on its own first.
inline void WriteNick(WireWriter& w, std::string_view nick) {
    w.Text(nick);
}
} // namespace caller_nick

// --------------------------------------------------------- 24: owner's folders
namespace folders {
struct Folders {
    std::string program, data;
    bool operator==(const Folders&) const = default;
};
void WriteReply(WireWriter& w, const Folders& f);
[[nodiscard]] std::optional<Folders> ReadReply(Source& in);
} // namespace folders

} // namespace peer
