// User records as a name server receives them (commands 15, 17, 18): any bytes
// read as the length and the record; a record read is stored and sent on byte
// for byte, and its texts written back stay inside their fields.
#include "protocol/commands.h"
#include "protocol/user_record.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    peer::WireReader r(std::span<const std::uint8_t>(data, size));
    while (auto rec = peer::name_server::ReadRecord(r)) {
        peer::WireWriter w;
        peer::name_server::WriteRecord(w, *rec);
        peer::WireReader again(w.Data());
        const auto back = peer::name_server::ReadRecord(again);
        if (!back || back->Bytes() != rec->Bytes()) __builtin_trap();

        peer::UserRecord copy;
        copy.SetHost(rec->Host());
        copy.SetNick(rec->Nick());
        copy.SetName(rec->Name());
        copy.SetEMail(rec->EMail());
        copy.SetComment(rec->Comment());
        copy.SetPort(rec->Port());
        // A field read from any record holds at most its width; written back it
        // keeps its NUL inside the field, so it reads shorter or the same.
        if (copy.Nick().size() >= peer::UserRecord::kNick.width ||
            copy.Comment().size() >= peer::UserRecord::kComment.width || copy.Port() != rec->Port())
            __builtin_trap();
        if (copy.Bytes()[peer::UserRecord::kNick.offset + peer::UserRecord::kNick.width - 1] != 0)
            __builtin_trap();
    }
    return 0;
}
