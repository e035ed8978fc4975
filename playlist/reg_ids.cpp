#include "playlist/reg_ids.h"

#include "protocol/commands.h"

#include "playlist/library_env.h"
#include "playlist/library_fs.h"
#include "playlist/net_inf.h"
#include "net/netclient_options.h"
#include "playlist/plist.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

namespace regids {
namespace {

std::mutex g_connectorMu;
Connector g_connector;

std::string SystemPath(std::string path) {
#ifndef _WIN32
    for (char& c : path)
        if (c == '\\') c = '/';
#endif
    return path;
}

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Opens an existing file for reading and writing; never creates it.
File OpenExisting(const std::string& path) {
    return File(std::fopen(SystemPath(path).c_str(), "r+b"));
}

void Store(std::uint8_t* p, std::int32_t v) {
    peer::StoreInt32(p, v);
}

// Sends the command and takes the name server's go-ahead (-1: not a name server).
bool Begin(Link& l, peer::Command command) {
    peer::WireWriter w;
    peer::WriteCommand(w, command);
    return w.SendTo(l) && peer::name_server::ReadGate(l).value_or(false);
}

bool SendRecord(Link& l, const peer::UserRecord& rec) {
    peer::WireWriter w;
    peer::name_server::WriteRecord(w, rec);
    return w.SendTo(l);
}

int ParsePort(const std::string& s) {
    if (s.empty() || s.size() > 5) return 0;
    int v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return 0;
        v = v * 10 + (c - '0');
    }
    return v > 0 && v < 65536 ? v : 0;
}

// The key a new entry takes: the number of keys plus one, or the next free
// number after it, so keys and pairs stay in step.
std::string NewKey(const std::vector<std::string>& keys) {
    for (std::size_t k = keys.size() + 1;; ++k) {
        const std::string name = std::to_string(k);
        bool taken = false;
        for (const auto& key : keys)
            taken = taken || key == name;
        if (!taken) return name;
    }
}

} // namespace

void SetConnector(Connector connector) {
    std::lock_guard<std::mutex> lock(g_connectorMu);
    g_connector = std::move(connector);
}

int NameServerPort() {
    const int p = ParsePort(netopt::Read("Server", "Name Server Port"));
    return p ? p : peer::kDefaultPort;
}

std::string IdFilePath() {
    return plist::ProgramFolder() + "\\" + kIdFileName;
}

bool ReadPairs(const std::string& path, std::size_t count, std::vector<Pair>& out) {
    out.assign(count, Pair{});
    File f = OpenExisting(path);
    if (!f) return false;
    if (count == 0) return true;
    if (std::fseek(f.get(), kPairsOffset, SEEK_SET) != 0) return true;
    std::vector<std::uint8_t> bytes(count * 8, 0);
    const std::size_t got = std::fread(bytes.data(), 1, bytes.size(), f.get());
    for (std::size_t i = 0; i < count && (i + 1) * 8 <= got; ++i) {
        out[i].id = peer::LoadInt32(&bytes[i * 8]);
        out[i].control = peer::LoadInt32(&bytes[i * 8 + 4]);
    }
    return true;
}

// The pairs are changed in the file's bytes and the file is written back
// whole: a crash leaves the old ID file or the new one.
bool WritePairs(const std::string& path, std::size_t first, const std::vector<Pair>& pairs) {
    std::string bytes;
    bool missing = false;
    if (!plist::fs::ReadFile(path, bytes, missing)) return false; // never created here
    const std::size_t at = static_cast<std::size_t>(kPairsOffset) + first * 8;
    // Grown with zeros up to where the pairs start, and as far as they reach.
    if (bytes.size() < at + pairs.size() * 8)
        bytes.resize(std::max(bytes.size(), at + pairs.size() * 8), '\0');
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        auto* p = reinterpret_cast<std::uint8_t*>(bytes.data() + at + i * 8);
        Store(p, pairs[i].id);
        Store(p + 4, pairs[i].control);
    }
    return plist::fs::WriteFileAtomic(path, bytes);
}

bool IsUrl(const std::string& text) {
    std::string lower = text.substr(0, 8);
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char* scheme : {"http://", "https://", "ftp://", "rdo://", "zul://", "mms://"})
        if (lower.compare(0, std::strlen(scheme), scheme) == 0) return true;
    return false;
}

} // namespace regids

void BuildUserRecord(peer::UserRecord& record) {
    record = peer::UserRecord();
    record.SetPort(peer::kDefaultPort);
    record.SetNick(netopt::Read("Personal", "Nick"));
    record.SetName(netopt::Read("Personal", "Name"));
    record.SetEMail(netopt::Read("Personal", "EMail"));
    record.SetComment(netopt::Read("Personal", "Comment"));
}

TRegIDs::TRegIDs() : path_(regids::IdFilePath()) {
    std::vector<regids::Pair> probe;
    hasFile_ = regids::ReadPairs(path_, 0, probe);
}

TRegIDs::~TRegIDs() {
    std::thread w;
    {
        std::lock_guard<std::mutex> lock(workerMu_);
        w = std::move(worker_);
    }
    if (w.joinable()) w.join();
}

std::vector<regids::Pair> TRegIDs::Pairs() const {
    const plist::ProfileFile ini = plist::ReadNetInf();
    std::vector<regids::Pair> pairs;
    (void)regids::ReadPairs(path_, ini.SectionKeys(regids::kSection).size(), pairs);
    return pairs;
}

bool TRegIDs::ConnectToNameServer(const std::string& host) {
    regids::Connector c;
    {
        std::lock_guard<std::mutex> lock(regids::g_connectorMu);
        c = regids::g_connector;
    }
    link_.reset();
    try {
        link_ =
            c ? c(host, regids::NameServerPort()) : regids::ConnectPlatform(host, regids::NameServerPort());
    } catch (...) {
        link_.reset();
    }
    return link_ != nullptr;
}

bool TRegIDs::RequestRegistration(peer::UserRecord& record) {
    if (!link_) return false;
    if (!regids::Begin(*link_, peer::kCmdRegister) || !regids::SendRecord(*link_, record)) return false;
    // Both numbers are read, so the connection stays in step after a refusal.
    const auto r = peer::name_server::ReadRegistered(*link_);
    if (!r || r->id == -1) return false;
    record.SetId(r->id);
    record.SetControl(r->control);
    return true;
}

bool TRegIDs::UpdateRecord(peer::UserRecord& record) {
    if (!link_) return false;
    return regids::Begin(*link_, peer::kCmdUpdateRecord) && regids::SendRecord(*link_, record) &&
           peer::name_server::ReadNumber(*link_).value_or(0) != 0;
}

bool TRegIDs::RenewControlNumber(peer::UserRecord& record) {
    if (!link_) return false;
    if (!regids::Begin(*link_, peer::kCmdNewControl) || !regids::SendRecord(*link_, record)) return false;
    const auto control = peer::name_server::ReadNumber(*link_);
    if (!control) return false;
    record.SetControl(*control);
    return *control != -1;
}

bool TRegIDs::Register(const std::string& host) {
    std::lock_guard<std::mutex> lock(mu_);
    if (!hasFile_ || regids::IsUrl(host) || host.empty()) return false;
    // The host lands in Net.inf as "host:ID": a text that would break that line is refused.
    for (char c : host)
        if (static_cast<unsigned char>(c) < ' ' || c == ':' || c == '[' || c == ']' || c == '=' || c == ';')
            return false;
    peer::UserRecord record;
    BuildUserRecord(record);
    if (!ConnectToNameServer(host) || !RequestRegistration(record)) return false;
    {
        plist::NetInfEdit e;
        if (!e.ok()) return false;
        auto& ini = e.ini();
        const std::vector<std::string> keys = ini.SectionKeys(regids::kSection);
        const regids::Pair pair{record.Id(), record.Control()};
        // The pair goes to the position of the new key: after every key there is.
        if (!regids::WritePairs(path_, keys.size(), {pair})) return false;
        ini.WriteString(regids::kSection, regids::NewKey(keys), host + ":" + std::to_string(record.Id()));
        if (!e.Commit()) return false;
    }
    (void)UpdateRecord(record);
    return true;
}

bool TRegIDs::RegisterInBackground(const std::string& host, std::function<void(bool)> done) {
    std::lock_guard<std::mutex> lock(workerMu_);
    if (workerBusy_) return false;
    if (worker_.joinable()) worker_.join();
    workerBusy_ = true;
    worker_ = std::thread([this, host, done = std::move(done)] {
        bool ok = false;
        try {
            ok = Register(host);
        } catch (...) {
            ok = false;
        }
        {
            std::lock_guard<std::mutex> lock(workerMu_);
            workerBusy_ = false;
        }
        if (done) done(ok);
    });
    return true;
}

void TRegIDs::Refresh(const std::function<void(const std::string& host)>& controlNumberError) {
    std::lock_guard<std::mutex> lock(mu_);
    if (!hasFile_) return;
    peer::UserRecord record;
    BuildUserRecord(record);
    for (std::size_t i = 0;; ++i) {
        std::string key, value;
        regids::Pair pair;
        {
            // Keys and pairs as they stand now: ZULPlayer may have added some.
            const plist::ProfileFile ini = plist::ReadNetInf();
            const auto entries = ini.SectionPairs(regids::kSection);
            if (i >= entries.size()) break;
            std::vector<regids::Pair> pairs;
            if (!regids::ReadPairs(path_, entries.size(), pairs)) break;
            key = entries[i].first;
            value = entries[i].second;
            pair = pairs[i];
        }
        const auto colon = value.find(':');
        const std::string host = colon == std::string::npos ? std::string() : value.substr(0, colon);
        if (host.empty()) {
            // A malformed entry goes, and its pair with it, so later keys keep theirs.
            plist::NetInfEdit e;
            if (!e.ok()) continue;
            const auto entries = e.ini().SectionPairs(regids::kSection);
            if (i < entries.size() && entries[i].first == key && entries[i].second == value) {
                std::vector<regids::Pair> pairs;
                if (regids::ReadPairs(path_, entries.size(), pairs)) {
                    pairs.erase(pairs.begin() + static_cast<long>(i));
                    pairs.push_back(regids::Pair{});
                    if (regids::WritePairs(path_, i, {pairs.begin() + static_cast<long>(i), pairs.end()})) {
                        e.ini().DeleteKey(regids::kSection, key);
                        if (e.Commit()) --i;
                    }
                }
            }
            continue;
        }
        record.SetId(pair.id);
        record.SetControl(pair.control);
        if (!ConnectToNameServer(host)) continue;
        const bool renewed = RenewControlNumber(record);
        if (record.Control() == -1) {
            if (controlNumberError) controlNumberError(host);
            record.SetControl(-1);
        } else if (renewed) {
            plist::NetInfEdit e;
            if (e.ok()) {
                const auto entries = e.ini().SectionPairs(regids::kSection);
                std::vector<regids::Pair> pairs;
                // Only when the entry is still the one asked about.
                if (i < entries.size() && entries[i].first == key && entries[i].second == value &&
                    regids::ReadPairs(path_, entries.size(), pairs) && pairs[i].id == pair.id)
                    (void)regids::WritePairs(path_, i, {regids::Pair{pair.id, record.Control()}});
            }
        }
        (void)UpdateRecord(record);
    }
    link_.reset();
}
