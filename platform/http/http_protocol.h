// HTTP/1.1 wire pieces of our HTTP client: URL splitting, request building,
// the incremental answer-head parser and the chunked-body decoder. Portable and
// fuzzed; the socket half lives in http_client_win.cpp.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zul::http {

struct HttpUrl {
    bool secure = false; // https: the request goes inside a TLS session
    std::string host;
    int port = 80;
    std::string path = "/"; // with the query
    std::string user, password;
    [[nodiscard]] int DefaultPort() const { return secure ? 443 : 80; }
    // scheme + host + port: credentials are sent only to the origin they were given for.
    [[nodiscard]] std::string Origin() const;
    // The Host header's value: the host, and the port unless it is the scheme's own.
    [[nodiscard]] std::string HostHeader() const;
};

// Splits "http://[user[:pass]@]host[:port][/path]" (also "https://", default
// port 443, and "mms://", taken as http). Empty on error.
[[nodiscard]] std::optional<HttpUrl> ParseHttpUrl(const std::string& url);

// Resolves a Location value against the URL it came from.
[[nodiscard]] std::string ResolveLocation(const std::string& base, const std::string& location);

// The URL without the "user[:password]@" of its host part: what an error text
// or a page may show of it. Any other text comes back unchanged.
[[nodiscard]] std::string WithoutUserInfo(const std::string& url);

[[nodiscard]] std::string Base64(std::string_view in);

struct RequestSpec {
    std::string method = "GET";
    HttpUrl url;
    bool viaProxy = false; // absolute-form target (plain http through a proxy; https tunnels instead)
    std::string agent;
    bool noCache = true;
    std::string rangeBegin;             // "Range: bytes=<n>-" when not empty
    std::string authUser, authPassword; // sent when authUser is not empty
    std::string proxyUser, proxyPassword;
};

[[nodiscard]] std::string BuildRequest(const RequestSpec& spec);

// The request that asks an HTTP proxy for a tunnel to host:port (an https
// origin behind the proxy); the proxy's login goes along when one is given.
[[nodiscard]] std::string BuildConnectRequest(const HttpUrl& origin, const std::string& agent,
                                              const std::string& proxyUser, const std::string& proxyPassword);

struct ResponseHead {
    int status = 0;
    std::string reason;
    std::vector<std::string> lines; // raw header lines, without the status line
    std::int64_t contentLength = -1;
    bool chunked = false;
    bool connectionClose = false;
    std::string location;
    std::string contentType;
    std::string wwwAuthenticate;
    [[nodiscard]] std::string Header(std::string_view name) const;
};

// A "Content-Range: bytes first-last/total" value; total -1 for "*".
struct ContentRange {
    std::int64_t first = 0, last = 0, total = -1;
};
[[nodiscard]] std::optional<ContentRange> ParseContentRange(std::string_view value);

// True when the answer to "Range: bytes=<start>-" proves that its body goes
// on at start: status 206 with a Content-Range that begins there (and spans
// the body's length when the answer gives one). Anything else (a 200 with the
// whole file, a 206 of another range, a missing or malformed range) does not,
// and the bytes already kept must not be mixed with its body.
[[nodiscard]] bool RangeAnswerProven(int status, std::string_view contentRange, std::int64_t contentLength,
                                     std::int64_t start);

// Feeds bytes until the blank line that ends the head. Feed returns the bytes
// consumed; Done() tells when the head is complete; Failed() on a malformed
// head or one larger than the limit.
class HeadParser {
  public:
    static constexpr size_t kMaxHead = 64 * 1024;
    size_t Feed(const char* data, size_t n);
    [[nodiscard]] bool Done() const { return done_; }
    [[nodiscard]] bool Failed() const { return failed_; }
    [[nodiscard]] const ResponseHead& Head() const { return head_; }

  private:
    void Finish();
    std::string buf_;
    bool done_ = false, failed_ = false;
    ResponseHead head_;
};

// Decodes a chunked body: Feed hands out the payload pieces in order.
class ChunkedDecoder {
  public:
    // Appends decoded payload of the input to out; returns false on a malformed stream.
    [[nodiscard]] bool Feed(const char* data, size_t n, std::string& out);
    [[nodiscard]] bool Done() const { return state_ == State::Done; }

  private:
    enum class State { Size, SizeLineEnd, Data, DataCr, DataLf, Trailer, Done };
    State state_ = State::Size;
    std::uint64_t left_ = 0;
    std::string line_;
    bool sawDigit_ = false;
};

} // namespace zul::http
