#include "playlist/central_server.h"

#include "net/netclient_options.h"
#include "playlist/library_fs.h"
#include "playlist/profile_file.h"
#include "net/proxy_settings.h"

#include <cctype>
#include <chrono>
#include <climits>
#include <cstdio>
#include <ctime>

namespace central {
namespace {

std::mutex g_mu;
TransportFactory g_factory;

constexpr std::size_t kMaxUrl = 499;

std::string Upper(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

} // namespace

void SetTransportFactory(TransportFactory factory) {
    std::lock_guard<std::mutex> lock(g_mu);
    g_factory = std::move(factory);
}

std::unique_ptr<Transport> MakeTransport() {
    TransportFactory f;
    {
        std::lock_guard<std::mutex> lock(g_mu);
        f = g_factory;
    }
    return f ? f() : MakePlatformTransport();
}

std::string HostSetting() {
    const std::string host = netopt::Read("Main Server", "Central Server");
    // A host that could change what the request line says is not used.
    for (char c : host)
        if (static_cast<unsigned char>(c) <= ' ' || c == '/' || c == '?' || c == '#' || c == '@' || c == '\\')
            return kDefaultCentralServerHost;
    return host.empty() ? std::string(kDefaultCentralServerHost) : host;
}

std::string BuildRequestUrl(const std::string& host, int command, const std::string& data, bool hasData) {
    std::string url = "http://" + host + "/cgi-bin/ex18.cgi?" + std::to_string(command) + "_sep_";
    if (hasData) {
        static const char hex[] = "0123456789ABCDEF";
        for (unsigned char c : data) {
            if (c <= ' ' || c >= 127 || c == '#' || c == '%') {
                url += '%';
                url += hex[c >> 4];
                url += hex[c & 15];
            } else {
                url += static_cast<char>(c);
            }
        }
    }
    return url.size() > kMaxUrl ? std::string() : url;
}

bool AcceptBody(const std::string& body, std::string& text) {
    text.clear();
    if (body.find("<HTML>") != std::string::npos || body == "Oll Korrekt?") return false;
    text = body.substr(0, body.find('\0'));
    return true;
}

int LineNumber(const std::string& line) {
    std::size_t i = 0;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r'))
        ++i;
    bool negative = false;
    if (i < line.size() && (line[i] == '-' || line[i] == '+')) negative = line[i++] == '-';
    long long v = 0;
    bool digits = false;
    while (i < line.size() && line[i] >= '0' && line[i] <= '9') {
        v = v * 10 + (line[i++] - '0');
        digits = true;
        if (v > INT_MAX) return 0;
    }
    return digits ? static_cast<int>(negative ? -v : v) : 0;
}

IWS_SESSION ParseSession(const std::string& text, double now) {
    int values[4] = {0, 0, 0, 0};
    std::size_t pos = 0;
    for (int i = 0; i < 4 && pos <= text.size(); ++i) {
        const auto end = text.find('\n', pos);
        values[i] = LineNumber(text.substr(pos, end == std::string::npos ? std::string::npos : end - pos));
        if (end == std::string::npos) break;
        pos = end + 1;
    }
    IWS_SESSION s;
    s.nextSessionTime = now + values[0] / 43200; // whole days, truncated toward zero
    s.lastVersionOnServer = values[1];
    s.addCriteria = values[2];
    s.fourthValue = values[3];
    return s;
}

double NowDateTime() {
    const std::time_t t = std::time(nullptr);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &t);
#else
    localtime_r(&t, &local);
#endif
    // Days from 1899-12-30 to the local civil date, then the time of day.
    const int y = local.tm_year + 1900, m = local.tm_mon + 1, d = local.tm_mday;
    const int a = (14 - m) / 12, yy = y + 4800 - a, mm = m + 12 * a - 3;
    const long jdn = d + (153 * mm + 2) / 5 + 365L * yy + yy / 4 - yy / 100 + yy / 400 - 32045;
    const long days = jdn - 2415019; // Julian day number of 1899-12-30
    return static_cast<double>(days) + (local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec) / 86400.0;
}

bool IsReplacementDataFile(const std::string& reply, const std::string& currentId) {
    // Just "ID=" and the file's own ID (any letter case): the file is current.
    return Upper(reply.substr(0, 200)) != Upper("ID=" + currentId);
}

} // namespace central

TInterfaceWithServer::TInterfaceWithServer() : host(central::HostSetting()) {
    const TProxySettings proxy(kProxyHTTP, -1);
    if (proxy.Use) {
        proxyHost = proxy.HTTPAddress;
        proxyPort = proxy.HTTPPort;
        proxyLogin = proxy.HTTPLogin;
        proxyPassword = proxy.HTTPPassword;
    }
}

TInterfaceWithServer::~TInterfaceWithServer() {
    Abort();
}

void TInterfaceWithServer::Abort() {
    std::lock_guard<std::mutex> lock(mu_);
    aborted_ = true;
    if (active_) active_->Abort();
}

bool TInterfaceWithServer::SendRequest(IWS_INFO& info) {
    central::Request req;
    req.url = central::BuildRequestUrl(host, info.command, info.text, info.length != 0);
    std::string data = std::move(info.text);
    info.text.clear();
    info.length = 0;
    if (req.url.empty()) return false;
    if (proxyPort != 0 && !proxyHost.empty()) {
        req.proxyHost = proxyHost;
        req.proxyPort = proxyPort;
        req.proxyLogin = proxyLogin;
        req.proxyPassword = proxyPassword;
    }
    std::unique_ptr<central::Transport> transport = central::MakeTransport();
    if (!transport) return false;
    {
        std::lock_guard<std::mutex> lock(mu_);
        if (aborted_) return false;
        active_ = transport.get();
    }
    std::string body;
    bool ok = false;
    try {
        ok = transport->Get(req, body);
    } catch (...) {
        ok = false;
    }
    {
        std::lock_guard<std::mutex> lock(mu_);
        active_ = nullptr;
    }
    std::string text;
    if (!ok || !central::AcceptBody(body, text)) return false;
    info.text = std::move(text);
    info.length = static_cast<int>(info.text.size());
    return true;
}

bool TInterfaceWithServer::GetSessionInfo(IWS_SESSION& out) {
    IWS_INFO info;
    info.command = 0;
    if (!SendRequest(info)) return false;
    out = central::ParseSession(info.text, central::NowDateTime());
    return true;
}

bool TInterfaceWithServer::RequestFileUpdate(const std::string& name, const std::string& id,
                                             std::string& result) {
    IWS_INFO info;
    info.command = 11;
    info.text = name + "_sep_" + id;
    info.length = static_cast<int>(info.text.size());
    if (!SendRequest(info) || info.text.empty()) return false;
    result = info.text;
    return true;
}

bool TInterfaceWithServer::ReportActive(const std::string& text) {
    IWS_INFO info;
    info.command = 3;
    info.text = text;
    info.length = static_cast<int>(text.size()) + 1;
    return SendRequest(info);
}

bool UpgradeFileFromServer(const std::string& path) {
    std::string bytes;
    bool missing = false;
    plist::ProfileFile current;
    if (plist::fs::ReadFile(path, bytes, missing)) current = plist::ProfileFile::Parse(bytes);
    const std::string id = current.ReadString("FileCommon", "ID", "??").substr(0, 450);
    const std::size_t slash = path.find_last_of("\\/");
    std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
    name = name.substr(0, name.rfind('.'));
    std::string reply;
    {
        TInterfaceWithServer server;
        if (!server.RequestFileUpdate(name, id, reply)) return false;
    }
    if (!central::IsReplacementDataFile(reply, id)) return false;
    // The server's copy byte for byte. A file that cannot be written stays as
    // it was, and was not replaced.
    return plist::fs::WriteFileAtomic(path, reply);
}
