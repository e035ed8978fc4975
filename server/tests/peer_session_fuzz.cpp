// Request streams as a hostile peer sends them: any bytes, split anywhere, run
// through the real command loop, the name-server commands on a real database
// and the file command on an in-memory file.
#include "server/peer_session.h"
#include "server/registration_db.h"
#include "server/tests/script_transport.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <unistd.h>

namespace {

class Services : public peer::SessionServices {
  public:
    regdb::TIRegistrationBuffer* db = nullptr;
    int waits = 0;
    std::string Option(const std::string& s, const std::string& k) override { return s + k; }
    std::string ProgramFolder() override { return "C:\\P"; }
    std::string DataFolder() override { return "C:\\D"; }
    regdb::TIRegistrationBuffer* Registry() override { return db; }
    void ControlNumberAlarm(std::int32_t, const std::string&) override {}
    bool StopRequested() override { return false; }
    bool ShouldReapIdle(peer::Millis) override { return ++waits > 2; }
    void Sleep(peer::Millis) override {}
    std::optional<std::string> ServedFile(const std::string& p, const std::string&) override {
        if (p == "f") return p;
        return std::nullopt;
    }
};

class Browse : public peer::BrowseHandler {
  public:
    void Handle(std::int32_t cmd, peer::TISocketStream& s, peer::PeerInfo&) override {
        s.WriteInt32(cmd +
                     static_cast<std::int32_t>(peer::Need(peer::ReadText(s, peer::kRequestText)).size()));
    }
};

class MemFile : public peer::FileReader {
  public:
    bool Open(const std::string& p) override { return p == "f"; }
    std::int64_t Length() override { return 50000; }
    bool ReadAt(std::int64_t o, std::uint8_t* b, std::size_t n) override {
        if (o < 0 || o + static_cast<std::int64_t>(n) > 50000) __builtin_trap(); // the loop must bound ranges
        std::fill_n(b, n, static_cast<std::uint8_t>(o));
        return true;
    }
    void Close() override {}
};

// A fresh, empty database for every unit: a unit's outcome depends on its
// bytes alone (a crash input replays as it ran), and registrations do not pile
// up over a run until every list and lookup is slow.
std::unique_ptr<regdb::TIRegistrationBuffer> FreshDb() {
    static const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("zul-fuzz-ns-" + std::to_string(getpid()));
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return std::make_unique<regdb::TIRegistrationBuffer>(dir.string(), [] { return 42; });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    // First byte: flags; second: chunk length for splitting the rest.
    const bool name_server = data[0] & 1, hold_open = data[0] & 2;
    const std::size_t chunk = data[1] % 16 + 1;
    peertest::ScriptTransport t(hold_open);
    for (std::size_t i = 2; i < size; i += chunk)
        t.Add(std::vector<std::uint8_t>(data + i, data + std::min(size, i + chunk)));
    Services svc;
    std::unique_ptr<regdb::TIRegistrationBuffer> db;
    if (name_server) db = FreshDb();
    svc.db = db.get();
    Browse browse;
    peer::SessionConfig cfg;
    cfg.max_block_size = 4096;
    peer::PeerSession s(
        t, svc, &browse, [] { return std::make_unique<MemFile>(); }, cfg);
    s.Run();
    return 0;
}
