// Every command's reader on any bytes: the first byte picks the reader (the
// replies a client reads, the requests the server reads), the rest is what the
// peer sent. Nothing is read outside the input or reserved beyond it, and what
// a reader takes writes back to bytes that read the same.
#include "protocol/commands.h"
#include "protocol/structure.h"

#include <cstddef>
#include <cstdint>

namespace {

template <class T, class Read, class Write> void RoundTrip(peer::Source& in, Read read, Write write) {
    const auto v = read(in);
    if (!v) return;
    peer::WireWriter w;
    write(w, *v);
    peer::WireReader again(w.Data());
    const auto back = read(again);
    if (!back || !(*back == *v) || again.Remaining() != 0) __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace peer;
    if (size < 1) return 0;
    WireReader in(std::span<const std::uint8_t>(data + 1, size - 1));
    switch (data[0] % 16) {
    case 0:
        RoundTrip<std::string>(in, owner_nick::ReadReply, owner_nick::WriteReply);
        break;
    case 1:
        RoundTrip<std::vector<shared_lists::Entry>>(in, shared_lists::ReadReply, shared_lists::WriteReply);
        break;
    case 2:
        RoundTrip<node_props::Props>(in, node_props::ReadReply, node_props::WriteReply);
        break;
    case 3:
        if (const auto o = access::ReadState(in); o && o->state == access::kProtected)
            RoundTrip<listing::Entries>(in, listing::ReadEntries, listing::WriteEntries);
        break;
    case 4:
        RoundTrip<contents::Reply>(in, contents::ReadReply, contents::WriteReply);
        break;
    case 5:
        if (const auto s = structure::ReadReply(in)) (void)ParseStructureStream(*s);
        break;
    case 6:
        RoundTrip<std::vector<std::string>>(in, servers_links::ReadReply, servers_links::WriteReply);
        break;
    case 7:
        RoundTrip<std::optional<std::string>>(in, query::ReadReply, query::WriteReply);
        break;
    case 8:
        if (name_server::ReadGate(in).value_or(false))
            RoundTrip<name_server::Resolved>(in, name_server::ReadResolved, name_server::WriteResolved);
        break;
    case 9:
        RoundTrip<std::vector<std::string>>(in, name_server::ReadHosts, name_server::WriteHosts);
        break;
    case 10:
        RoundTrip<identity::Identity>(in, identity::ReadReply, identity::WriteReply);
        break;
    case 11:
        RoundTrip<folders::Folders>(in, folders::ReadReply, folders::WriteReply);
        break;
    case 12: // the server's side: one text request after another
        while (text_request::Read(in)) {
        }
        break;
    case 13:
        while (const auto q = query::ReadRequest(in)) {
        }
        break;
    case 14:
        while (const auto a = access::ReadAnswer(in)) {
        }
        break;
    default:
        while (name_server::ReadNumbers(in) && name_server::ReadRecord(in)) {
        }
        break;
    }
    return 0;
}
