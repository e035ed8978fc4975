// One peer connection of ZULServer: the timed command stream with its abort
// marker, the command loop and the commands that need no library (identity,
// name server, file serving). Portable: the socket sits behind Transport, so the
// same loop runs on Winsock in ZULServer and on an in-memory pipe in tests and
// the fuzzer.
#pragma once

#include "protocol/wire.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace regdb {
class TIRegistrationBuffer;
}

namespace peer {

using Millis = std::chrono::milliseconds;

// Interrupts the command in progress. reason 0: the abort marker arrived;
// 1: no data within the time-out, or the connection closed.
struct TEmptySequenceThrow {
    std::uint8_t reason;
};
// A request broke the server's bounds (a length out of range): the connection ends.
struct ProtocolViolation {};
// A write failed: the connection is gone.
struct ConnectionLost {};

// The blocking socket of one connection.
class Transport {
  public:
    virtual ~Transport() = default;
    enum class Wait { kReady, kTimeout, kError };
    // Readable: data waits, or the peer closed (then Recv answers 0).
    [[nodiscard]] virtual Wait WaitReadable(Millis timeout) = 0;
    [[nodiscard]] virtual Wait WaitWritable(Millis timeout) = 0;
    // Bytes received (up to n); 0 when the peer closed; negative on error.
    [[nodiscard]] virtual long Recv(std::uint8_t* buf, std::size_t n) = 0;
    [[nodiscard]] virtual bool SendAll(std::span<const std::uint8_t> data) = 0;
    // A receive that waits up to timeout for its first byte: bytes received,
    // 0 when the peer closed, negative on error or time-out. A socket whose
    // receive can carry the bound itself saves the separate wait.
    [[nodiscard]] virtual long RecvWithin(std::uint8_t* buf, std::size_t n, Millis timeout) {
        if (WaitReadable(timeout) != Wait::kReady) return -1;
        return Recv(buf, n);
    }
    // Sends all bytes, or fails when the connection cannot take them within
    // timeout; as above, a socket may bound the send itself.
    [[nodiscard]] virtual bool SendWithin(std::span<const std::uint8_t> data, Millis timeout) {
        return WaitWritable(timeout) == Wait::kReady && SendAll(data);
    }
    // Bytes that can be read at once without waiting.
    [[nodiscard]] virtual std::size_t Pending() = 0;
    [[nodiscard]] virtual bool SetSendBuffer(int bytes) = 0;
    [[nodiscard]] virtual bool SetOobInline(bool on) = 0;
    [[nodiscard]] virtual std::string PeerAddress() = 0;
};

// A field the protocol's readers refused (nullopt) ends the connection.
template <class T> T Need(std::optional<T> v) {
    if (!v) throw ProtocolViolation{};
    return std::move(*v);
}

// The connection's request stream: every received byte passes the abort
// matcher. As a Source and Sink for the protocol's codecs it never answers
// false: a failure raises one of the exceptions above instead.
class TISocketStream final : public Source, public Sink {
  public:
    TISocketStream(Transport& t, Millis timeout) : t_(t), timeout_(timeout) {}
    // One bounded wait and one receive of up to count bytes; raises
    // TEmptySequenceThrow on time-out, close or the abort marker.
    std::size_t Read(std::uint8_t* buf, std::size_t count);
    void ReadExact(std::uint8_t* buf, std::size_t count);
    std::int32_t ReadInt32();
    [[nodiscard]] bool ReadBytes(std::uint8_t* buf, std::size_t n) override {
        ReadExact(buf, n);
        return true;
    }

    // Raises ConnectionLost when the bytes cannot be sent.
    void Write(std::span<const std::uint8_t> b);
    void WriteInt32(std::int32_t v);
    void Send(const WireWriter& w) { Write(w.Data()); }
    [[nodiscard]] bool WriteBytes(std::span<const std::uint8_t> b) override {
        Write(b);
        return true;
    }
    // A reply built in memory: the send buffer is sized by its length first.
    void SendBuilt(const WireWriter& w);
    bool CanWrite() { return t_.WaitWritable(timeout_) == Transport::Wait::kReady; }

    [[nodiscard]] Transport& Socket() { return t_; }
    [[nodiscard]] AbortMatcher& Matcher() { return matcher_; }

  private:
    Transport& t_;
    Millis timeout_;
    AbortMatcher matcher_;
};

struct SessionConfig {
    Millis field_timeout{60000}; // a request field must arrive within this
    Millis idle_wait{60000};     // one wait between requests
    Millis idle_sleep{200};      // pause after an empty wait
    Millis block_pause{100};     // the file command's blocks start at least this far apart
    Millis abort_pause{10};
    int max_block_size = kMaxBlockSize;
};

// What the loop needs from the rest of the server. Every call may come from
// any connection thread.
class SessionServices {
  public:
    virtual ~SessionServices() = default;
    // Options.ini values (the options store).
    [[nodiscard]] virtual std::string Option(const std::string& section, const std::string& key) = 0;
    [[nodiscard]] virtual std::string ProgramFolder() = 0;
    [[nodiscard]] virtual std::string DataFolder() = 0;
    // The name server's database, or null when this server is not one.
    [[nodiscard]] virtual regdb::TIRegistrationBuffer* Registry() = 0;
    // Called with no lock held when the count of wrong control numbers passes the alarm level.
    virtual void ControlNumberAlarm(std::int32_t count, const std::string& address) = 0;
    // The server is shutting down, or this connection was told to end.
    [[nodiscard]] virtual bool StopRequested() = 0;
    // A connection idle between requests for this long should make room (the
    // server is near its connection cap).
    [[nodiscard]] virtual bool ShouldReapIdle(Millis idle) = 0;
    virtual void Sleep(Millis d) = 0;
    // The clock that paces the file command's blocks.
    [[nodiscard]] virtual std::chrono::steady_clock::time_point Now() {
        return std::chrono::steady_clock::now();
    }
    // Command 7: the canonical path of a file that the shares expose to this
    // peer, or nullopt. The path is exactly what the peer sent.
    [[nodiscard]] virtual std::optional<std::string> ServedFile(const std::string& requested,
                                                                const std::string& peer_address) = 0;
};

// What a connection keeps about its peer across requests.
struct PeerInfo {
    std::string address;     // dotted address of the remote end
    int wrong_passwords = 0; // on this connection
};

// The library commands (1-6, 8-11) answered from the playlist library.
class BrowseHandler {
  public:
    virtual ~BrowseHandler() = default;
    // Reads the rest of the request from the stream and writes the reply.
    virtual void Handle(std::int32_t cmd, TISocketStream& s, PeerInfo& peer) = 0;
};

// Opens files for command 7; a seam so tests and the fuzzer need no disk.
class FileReader {
  public:
    virtual ~FileReader() = default;
    [[nodiscard]] virtual bool Open(const std::string& path) = 0;
    [[nodiscard]] virtual std::int64_t Length() = 0; // -1 when unknown
    // Reads exactly n bytes at offset; false on a short read.
    [[nodiscard]] virtual bool ReadAt(std::int64_t offset, std::uint8_t* buf, std::size_t n) = 0;
    virtual void Close() = 0;
};
// Plain files through the C library.
[[nodiscard]] std::unique_ptr<FileReader> MakeStdFileReader();

class PeerSession {
  public:
    PeerSession(Transport& t, SessionServices& services, BrowseHandler* browse,
                std::function<std::unique_ptr<FileReader>()> files, SessionConfig cfg = {});
    // The command loop; returns when the connection ends.
    void Run();
    [[nodiscard]] const std::string& CallerNick() const { return caller_nick_; }

  private:
    void Dispatch(std::int32_t cmd);
    void NameServerCommand(std::int32_t cmd);
    void ServeFile();
    bool TransferLoop(FileReader& f, const std::string& path, std::int64_t length, std::int32_t block);
    void PaceFrom(std::chrono::steady_clock::time_point started);
    [[nodiscard]] bool ReadBlock(FileReader& f, const std::string& path, std::int64_t offset,
                                 std::uint8_t* to, std::size_t size);

    Transport& t_;
    SessionServices& svc_;
    BrowseHandler* browse_;
    std::function<std::unique_ptr<FileReader>()> files_;
    SessionConfig cfg_;
    TISocketStream stream_;
    PeerInfo peer_;
    std::string caller_nick_;
    bool ended_ = false;
};

} // namespace peer
