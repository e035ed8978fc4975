#include "server/peer_session.h"

#include "protocol/commands.h"
#include "protocol/file_transfer.h"

#include "server/registration_db.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <new>
#include <vector>

namespace peer {

// ------------------------------------------------------------- TISocketStream

std::size_t TISocketStream::Read(std::uint8_t* buf, std::size_t count) {
    if (count == 0) return 0;
    const long got = t_.RecvWithin(buf, count, timeout_);
    if (got <= 0) throw TEmptySequenceThrow{1};
    const auto n = static_cast<std::size_t>(got);
    if (matcher_.Feed(std::span<const std::uint8_t>(buf, n))) throw TEmptySequenceThrow{0};
    return n;
}

void TISocketStream::ReadExact(std::uint8_t* buf, std::size_t count) {
    std::size_t done = 0;
    while (done < count)
        done += Read(buf + done, count - done);
}

std::int32_t TISocketStream::ReadInt32() {
    std::uint8_t b[4];
    ReadExact(b, 4);
    return LoadInt32(b);
}

void TISocketStream::Write(std::span<const std::uint8_t> b) {
    if (!t_.SendWithin(b, timeout_)) throw ConnectionLost{};
}

void TISocketStream::WriteInt32(std::int32_t v) {
    std::uint8_t b[4];
    StoreInt32(b, v);
    Write(b);
}

void TISocketStream::SendBuilt(const WireWriter& w) {
    if (const auto sb = SendBufferForReply(w.Size())) {
        (void)t_.SetSendBuffer(*sb);
        (void)t_.SetOobInline(false);
    }
    // A reply that cannot be sent is dropped; the loop goes on and its next
    // read notices a dead connection.
    (void)t_.SendAll(w.Data());
}

// ---------------------------------------------------------------- file reader

namespace {

class StdFileReader final : public FileReader {
  public:
    ~StdFileReader() override { Close(); }
    bool Open(const std::string& path) override {
        Close();
        path_ = path;
        f_ = std::fopen(path.c_str(), "rb");
        return f_ != nullptr;
    }
    std::int64_t Length() override {
        if (!f_ || !Seek(0, SEEK_END)) return -1;
#ifdef _WIN32
        return _ftelli64(f_);
#else
        return ftello(f_);
#endif
    }
    bool ReadAt(std::int64_t offset, std::uint8_t* buf, std::size_t n) override {
        if (!f_ || !Seek(offset, SEEK_SET)) return false;
        return std::fread(buf, 1, n, f_) == n;
    }
    void Close() override {
        if (f_) std::fclose(f_);
        f_ = nullptr;
    }

  private:
    bool Seek(std::int64_t off, int whence) {
#ifdef _WIN32
        return _fseeki64(f_, off, whence) == 0;
#else
        return fseeko(f_, static_cast<off_t>(off), whence) == 0;
#endif
    }
    std::FILE* f_ = nullptr;
    std::string path_;
};

} // namespace

std::unique_ptr<FileReader> MakeStdFileReader() {
    return std::make_unique<StdFileReader>();
}

// ---------------------------------------------------------------- PeerSession

PeerSession::PeerSession(Transport& t, SessionServices& services, BrowseHandler* browse,
                         std::function<std::unique_ptr<FileReader>()> files, SessionConfig cfg)
    : t_(t), svc_(services), browse_(browse), files_(std::move(files)), cfg_(cfg),
      stream_(t, cfg.field_timeout) {
    if (!files_) files_ = MakeStdFileReader;
}

void PeerSession::Run() {
    peer_.address = t_.PeerAddress();
    Millis idle{0};
    while (!ended_ && !svc_.StopRequested()) {
        try {
            const auto w = t_.WaitReadable(cfg_.idle_wait);
            if (w == Transport::Wait::kError) break;
            if (w == Transport::Wait::kTimeout) {
                idle += cfg_.idle_wait;
                if (svc_.ShouldReapIdle(idle)) break;
                svc_.Sleep(cfg_.idle_sleep);
                continue;
            }
            idle = Millis{0};
            Dispatch(NormalizeCommand(stream_.ReadInt32()));
        } catch (const TEmptySequenceThrow& e) {
            if (e.reason != 0) break;
            // The request is dropped with everything it held; echo the marker.
            if (!t_.SendAll(kAbortMarker)) break;
        } catch (const ProtocolViolation&) {
            break;
        } catch (const ConnectionLost&) {
            break;
        } catch (const std::bad_alloc&) {
            break;
        }
    }
}

void PeerSession::Dispatch(std::int32_t cmd) {
    switch (cmd) {
    case kCmdOwnerNick: {
        WireWriter w;
        owner_nick::WriteReply(w, svc_.Option("Personal", "Nick"));
        stream_.Send(w);
        break;
    }
    case kCmdSharedLists:
    case kCmdNodeKind:
    case kCmdNodeProps:
    case kCmdListing:
    case kCmdContents:
    case kCmdStructure:
    case kCmdAuthKind:
    case kCmdServersLinks:
    case kCmdOfferLink:
    case kCmdQuery:
        if (!browse_) throw ProtocolViolation{};
        browse_->Handle(cmd, stream_, peer_);
        break;
    case kCmdFile:
        ServeFile();
        break;
    case kCmdEnd:
        ended_ = true;
        break;
    case kCmdRegister:
    case kCmdUnregister:
    case kCmdNewControl:
    case kCmdUpdateRecord:
    case kCmdResolve:
    case kCmdListHosts:
        NameServerCommand(cmd);
        break;
    case kCmdIdentity: {
        WireWriter w;
        identity::WriteReply(w, {svc_.Option("Personal", "Name"), svc_.Option("Personal", "EMail"),
                                 svc_.Option("Personal", "Comment")});
        stream_.Send(w);
        break;
    }
    case kCmdVersion: {
        WireWriter w;
        version::WriteReply(w, svc_.Option("Program", "Version"));
        stream_.Send(w);
        break;
    }
    case kCmdCallerNick:
        caller_nick_ = Need(text_request::Read(stream_));
        break;
    case kCmdFolders: {
        WireWriter w;
        folders::WriteReply(w, {svc_.ProgramFolder(), svc_.DataFolder()});
        stream_.Send(w);
        break;
    }
    case kCmdAbort: {
        // The rest of the marker completes it inside Read, which raises the abort.
        std::uint8_t rest[7];
        (void)stream_.Read(rest, sizeof rest);
        svc_.Sleep(cfg_.abort_pause);
        throw TEmptySequenceThrow{0};
    }
    default:
        break; // 13, 14, 26 and up, negatives: ignored
    }
}

void PeerSession::NameServerCommand(std::int32_t cmd) {
    regdb::TIRegistrationBuffer* db = svc_.Registry();
    {
        WireWriter gate;
        name_server::WriteGate(gate, db != nullptr);
        stream_.Send(gate);
    }
    if (!db) return;

    auto wrong_number = [&] {
        const std::int32_t count = db->ReportControlError();
        if (count > regdb::TIRegistrationBuffer::kAlarmAbove) svc_.ControlNumberAlarm(count, peer_.address);
    };

    WireWriter w;
    switch (cmd) {
    case kCmdRegister: {
        UserRecord rec = Need(name_server::ReadRecord(stream_));
        const bool ok = db->RegisterFrom(rec, peer_.address);
        name_server::WriteRegistered(w, {ok ? rec.Id() : -1, ok ? rec.ServerControl() : 0});
        break;
    }
    case kCmdUnregister: {
        const auto [id, control] = Need(name_server::ReadNumbers(stream_));
        const auto r = db->UnregisterChecked(id, control);
        if (r == regdb::Check::kWrongNumber) wrong_number();
        name_server::WriteNumber(w, r == regdb::Check::kDone ? 0 : -1);
        break;
    }
    case kCmdNewControl: {
        UserRecord rec = Need(name_server::ReadRecord(stream_));
        const auto r = db->RenewChecked(rec, peer_.address);
        if (r == regdb::Check::kWrongNumber) wrong_number();
        name_server::WriteNumber(w, r == regdb::Check::kDone ? rec.ServerControl() : -1);
        break;
    }
    case kCmdUpdateRecord: {
        UserRecord rec = Need(name_server::ReadRecord(stream_));
        const auto r = db->UpdateChecked(rec, peer_.address);
        if (r == regdb::Check::kWrongNumber) wrong_number();
        name_server::WriteNumber(w, r == regdb::Check::kDone ? 1 : 0);
        break;
    }
    case kCmdResolve: {
        const std::int32_t id = Need(name_server::ReadNumber(stream_));
        name_server::Resolved found;
        if (!db->Resolve(id, found.host, found.port, found.nick)) found = {};
        name_server::WriteResolved(w, found);
        break;
    }
    case kCmdListHosts: {
        const auto [first, count] = Need(name_server::ReadNumbers(stream_));
        std::vector<std::string> hosts;
        if (!db->List(first, count, hosts)) hosts.clear();
        name_server::WriteHosts(w, hosts);
        break;
    }
    default:
        return;
    }
    stream_.Send(w);
}

void PeerSession::ServeFile() {
    const auto [path, block] = Need(file::ReadRequest(stream_));
    if (block < kMinBlockSize || block > cfg_.max_block_size) throw ProtocolViolation{};
    if (!t_.SetSendBuffer(3 * block) || !t_.SetOobInline(false)) return;

    const auto served = svc_.ServedFile(path, peer_.address);
    std::unique_ptr<FileReader> f = files_();
    WireWriter head;
    if (!served || !f->Open(*served)) {
        file::WriteLength(head, -1);
        stream_.Send(head);
        return;
    }
    const std::int64_t length = f->Length();
    if (length < 0 || length > std::numeric_limits<std::int32_t>::max()) {
        // A length the wire cannot carry is a file that cannot be served.
        file::WriteLength(head, -1);
        stream_.Send(head);
        f->Close();
        return;
    }
    file::WriteLength(head, static_cast<std::int32_t>(length));
    stream_.Send(head);
    const bool keep = TransferLoop(*f, *served, length, block);
    f->Close();
    if (!keep) ended_ = true;
}

// Runs until the end pair, a block that cannot be read or sent, or the peer
// leaving. Answers false when the connection must end.
//
// A block costs one check for a waiting range request and one send: its
// header and bytes leave together from one buffer, which the transfer keeps
// for all its blocks, and the send itself carries the bound on how long the
// connection may refuse data (no wait for writability before it).
bool PeerSession::TransferLoop(FileReader& f, const std::string& path, std::int64_t length,
                               std::int32_t block) {
    std::vector<std::uint8_t> frame; // header, then the block's bytes
    std::int64_t offset = 0, size = 0;
    Millis partial{0}, waited{0};
    while (!svc_.StopRequested()) {
        const std::size_t pending = t_.Pending();
        if (pending < 8) {
            offset += size;
            size = block;
            if (offset + size > length) size = length - offset;
            if (size == 0) {
                // Everything is sent: wait for a range request or the end pair,
                // and notice a peer that closed meanwhile.
                const auto w = t_.WaitReadable(cfg_.block_pause);
                if (w == Transport::Wait::kError) return false;
                if (w == Transport::Wait::kTimeout) {
                    waited += cfg_.block_pause;
                    if (svc_.ShouldReapIdle(waited)) return false;
                } else {
                    const std::size_t now = t_.Pending();
                    if (now == 0) return false; // readable with nothing to read: closed
                    if (now < 8) {
                        partial += cfg_.block_pause;
                        if (partial >= cfg_.field_timeout) return false;
                        svc_.Sleep(cfg_.block_pause);
                    }
                }
                continue;
            }
        } else {
            partial = waited = Millis{0};
            // Range requests come straight off the socket: the abort marker is
            // not looked for while a transfer runs.
            std::uint8_t req[file::kPairSize];
            std::size_t got = 0;
            while (got < sizeof req) {
                const long n = t_.Recv(req + got, sizeof req - got);
                if (n <= 0) return false;
                got += static_cast<std::size_t>(n);
            }
            const file::Pair asked = file::DecodePair(req);
            if (asked.IsEnd()) return true;
            if (asked.length < 0 || asked.length > cfg_.max_block_size) throw ProtocolViolation{};
            if (asked.offset < 0 || static_cast<std::int64_t>(asked.offset) + asked.length > length)
                return t_.SendWithin(file::EncodePair(file::kEndPair), cfg_.field_timeout);
            offset = asked.offset;
            size = asked.length;
        }

        const auto started = svc_.Now();
        const std::size_t bytes = file::kPairSize + static_cast<std::size_t>(size);
        if (frame.size() < bytes) frame.resize(bytes); // grows to the largest block asked, then stays
        if (!ReadBlock(f, path, offset, frame.data() + file::kPairSize, static_cast<std::size_t>(size))) {
            (void)t_.SendWithin(file::EncodePair(file::kEndPair), cfg_.field_timeout);
            return true;
        }
        const auto header =
            file::EncodePair({static_cast<std::int32_t>(offset), static_cast<std::int32_t>(size)});
        std::copy(header.begin(), header.end(), frame.begin());
        if (!t_.SendWithin(std::span<const std::uint8_t>(frame.data(), bytes), cfg_.field_timeout))
            return true;
        PaceFrom(started);
    }
    return false;
}

// The next block starts one pause after this one started: the time the block
// took to read and send is part of its pause, not added to it, and blocks
// never come closer together than the pause.
void PeerSession::PaceFrom(std::chrono::steady_clock::time_point started) {
    const auto spent = svc_.Now() - started;
    if (spent >= cfg_.block_pause) return;
    svc_.Sleep(std::chrono::ceil<Millis>(cfg_.block_pause - spent));
}

// Up to three tries, each reading all the bytes at offset; a short read
// reopens the file before the next try.
bool PeerSession::ReadBlock(FileReader& f, const std::string& path, std::int64_t offset, std::uint8_t* to,
                            std::size_t size) {
    if (size == 0) return true;
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (f.ReadAt(offset, to, size)) return true;
        f.Close();
        if (!f.Open(path)) return false;
    }
    return false;
}

} // namespace peer
