// The user's registrations with name servers, shared by ZULPlayer (which adds
// them) and ZULServer (which renews them when the machine's address changes):
//  * Lists\Net.inf [Registration Servers]: keys "1".."n", each "host:ID";
//  * the ID file "sfratu32.dll" in the program folder: from offset 1279 one
//    pair {int32 ID, int32 control number} per key, in the section's order.
// Both files change only under Net.inf's named lock, and the pairs are read
// again for every change, so the two programs never undo each other's work.
//
// Name-server connections are bounded in time (connect, every send and
// receive), and a registration can run on a worker thread of its own.
//
// Who owns what (TRegIDs): mu_ guards the name-server link and one whole
// exchange (Register and Refresh hold it; the one-command calls are their
// steps, for a caller that runs no worker); workerMu_ guards the worker and
// its busy mark; the ID file's path and whether it exists are fixed once made.
#pragma once

#include "protocol/user_record.h"
#include "protocol/wire.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace regids {

inline constexpr char kIdFileName[] = "sfratu32.dll";
inline constexpr long kPairsOffset = 1279;
inline constexpr char kSection[] = "Registration Servers";

struct Pair {
    std::int32_t id = 0;
    std::int32_t control = 0;
};

// One blocking connection to a name server; the protocol's codecs read and
// write through it.
class Link : public peer::Source, public peer::Sink {
  public:
    [[nodiscard]] virtual bool Send(const void* data, std::size_t n) = 0;
    [[nodiscard]] virtual bool Receive(void* data, std::size_t n) = 0;

    [[nodiscard]] bool ReadBytes(std::uint8_t* buf, std::size_t n) final { return Receive(buf, n); }
    [[nodiscard]] bool WriteBytes(std::span<const std::uint8_t> b) final { return Send(b.data(), b.size()); }
};
// A connection to host on the name-server port, or null.
using Connector = std::function<std::unique_ptr<Link>(const std::string& host, int port)>;
// Replaces how connections are made (null: Winsock). For tests.
void SetConnector(Connector connector);
[[nodiscard]] std::unique_ptr<Link> ConnectPlatform(const std::string& host, int port);

// The port name servers listen on: Options.ini [Server] "Name Server Port", else 2332.
[[nodiscard]] int NameServerPort();
[[nodiscard]] std::string IdFilePath();

// The pairs of the ID file, count of them (short files read as zero pairs).
[[nodiscard]] bool ReadPairs(const std::string& path, std::size_t count, std::vector<Pair>& out);
// Writes the pairs from the given index on (the file grows with zeros as needed).
[[nodiscard]] bool WritePairs(const std::string& path, std::size_t first, const std::vector<Pair>& pairs);

// A host text the registration refuses: one that begins with an internet scheme.
[[nodiscard]] bool IsUrl(const std::string& text);

} // namespace regids

// Fills a zeroed user record: port 2332, Nick, Name, EMail and Comment from
// Options.ini [Personal], each cut to fit its field. ID and control numbers 0.
void BuildUserRecord(peer::UserRecord& record);

class TRegIDs {
  public:
    TRegIDs();
    ~TRegIDs();
    TRegIDs(const TRegIDs&) = delete;
    TRegIDs& operator=(const TRegIDs&) = delete;

    // Registers with the name server host (no port); true when the new
    // registration was stored in both files.
    [[nodiscard]] bool Register(const std::string& host);
    // Runs Register on a worker thread and calls done(result) there; false when
    // a registration is already running.
    bool RegisterInBackground(const std::string& host, std::function<void(bool)> done);

    [[nodiscard]] bool ConnectToNameServer(const std::string& host);
    [[nodiscard]] bool RequestRegistration(peer::UserRecord& record); // command 15
    [[nodiscard]] bool UpdateRecord(peer::UserRecord& record);        // command 18
    [[nodiscard]] bool RenewControlNumber(peer::UserRecord& record);  // command 17

    // Renews every registration (ZULServer, after an address change): a new
    // control number by command 17, then the record by command 18. A refused
    // control number is reported through controlNumberError(host) and keeps
    // the old one. Entries without a host are dropped with their pairs.
    void Refresh(const std::function<void(const std::string& host)>& controlNumberError);

    [[nodiscard]] bool HasIdFile() const { return hasFile_; }
    // The pairs as the files hold them now.
    [[nodiscard]] std::vector<regids::Pair> Pairs() const;

  private:
    bool hasFile_ = false;
    std::string path_;
    std::unique_ptr<regids::Link> link_;
    std::mutex mu_; // one exchange at a time
    std::thread worker_;
    bool workerBusy_ = false;
    std::mutex workerMu_;
};
