// The client of the network's central web server: one numbered command per
// HTTP GET of "/cgi-bin/ex18.cgi?<command>_sep_<data>", the body of the answer
// returned as text. The server's host is Options.ini [Main Server]
// "Central Server" (host, or host:port), with a built-in default; requests go
// through the HTTP proxy of the proxy settings.
//
// Answers that are web pages (a body holding "<HTML>") or exactly
// "Oll Korrekt?" are refused.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

// The built-in host names no real machine (a reserved name): an installation
// sets its network's server in Options.ini.
inline constexpr char kDefaultCentralServerHost[] = "central.zulwave.example";

// One request and its answer.
struct IWS_INFO {
    int command = 0;
    std::string text; // request: the data; answer: the body up to its first NUL
    int length = 0;   // request: non-zero when there is data; answer: the text's length
};

// What command 0 answers.
struct IWS_SESSION {
    double nextSessionTime = 0; // days since 30 December 1899, local time
    int lastVersionOnServer = 0;
    int addCriteria = 0;
    int fourthValue = 0;
};

namespace central {

// One GET as the transport performs it.
struct Request {
    std::string url;
    std::string proxyHost; // empty: direct
    int proxyPort = 0;
    std::string proxyLogin, proxyPassword;
};

// Performs one blocking GET; Abort, from another thread, ends a GET in progress.
class Transport {
  public:
    virtual ~Transport() = default;
    // The body on success; false on any failure (no connection, error status, abort).
    [[nodiscard]] virtual bool Get(const Request& request, std::string& body) = 0;
    virtual void Abort() = 0;
};
using TransportFactory = std::function<std::unique_ptr<Transport>()>;

// Replaces how requests are sent (null: the platform's HTTP client again). For tests.
void SetTransportFactory(TransportFactory factory);
[[nodiscard]] std::unique_ptr<Transport> MakeTransport();
// The platform's transport (our HTTP client on Win32; none natively).
[[nodiscard]] std::unique_ptr<Transport> MakePlatformTransport();

// The central server's host setting (the built-in default when unset).
[[nodiscard]] std::string HostSetting();

// "http://" host "/cgi-bin/ex18.cgi?" command "_sep_" data (the data only when
// hasData). Bytes that would break the request line (controls, blanks, "#",
// "%", bytes above 127) are sent %-escaped. Empty when the URL would pass 499
// characters.
[[nodiscard]] std::string BuildRequestUrl(const std::string& host, int command, const std::string& data,
                                          bool hasData);
// The answer's text, or false for a refused body.
[[nodiscard]] bool AcceptBody(const std::string& body, std::string& text);
// Command 0's lines: now + (N div 43200) days, then three whole numbers.
[[nodiscard]] IWS_SESSION ParseSession(const std::string& text, double now);
// A line read as a signed decimal after leading blanks; 0 otherwise.
[[nodiscard]] int LineNumber(const std::string& line);
// The local date and time as days since 30 December 1899.
[[nodiscard]] double NowDateTime();

} // namespace central

// Who owns what: the settings (host, port, proxy) belong to the thread that
// sends; mu_ guards the request in progress and the aborted mark, which Abort
// reaches from any thread.
class TInterfaceWithServer {
  public:
    // Host from the setting, port 80, the HTTP proxy of the proxy settings.
    TInterfaceWithServer();
    ~TInterfaceWithServer();
    TInterfaceWithServer(const TInterfaceWithServer&) = delete;
    TInterfaceWithServer& operator=(const TInterfaceWithServer&) = delete;

    [[nodiscard]] bool SendRequest(IWS_INFO& info);
    [[nodiscard]] bool GetSessionInfo(IWS_SESSION& out);
    // Command 11: name "_sep_" id; true when a non-empty text came back.
    [[nodiscard]] bool RequestFileUpdate(const std::string& name, const std::string& id, std::string& result);
    // Command 3 (ZULServer): the text as data.
    [[nodiscard]] bool ReportActive(const std::string& text);
    // Ends a request in progress; safe from any thread.
    void Abort();

    std::string host;
    int port = 80;
    std::string proxyHost;
    int proxyPort = 0;
    std::string proxyLogin, proxyPassword;

  private:
    std::mutex mu_;
    central::Transport* active_ = nullptr; // the request in progress, for Abort
    bool aborted_ = false;
};

// The refresh of a data file (an ini file with [FileCommon] "ID", "??" when
// it has none): asks the central server for the file by its base name and ID
// and, unless the answer is just "ID=" and that same ID, replaces the file with
// the answer byte for byte. True when the file was replaced.
bool UpgradeFileFromServer(const std::string& path);
namespace central {
// The decision of UpgradeFileFromServer on a reply: whether it replaces a file
// whose ID is currentId (the reply's first 200 characters are not "ID=" and
// that ID, letter case ignored).
[[nodiscard]] bool IsReplacementDataFile(const std::string& reply, const std::string& currentId);
} // namespace central
