// THttpCli: our HTTP/1.1 client on Winsock. A synchronous Get (or Head) in the
// caller's thread that reports through events as it goes; Abort may come from
// any other thread and makes Get return promptly.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/http/http_protocol.h"
#include "platform/http/tls_reason.h"

namespace zul::http {

class TlsChannel;

enum class THttpState {
    httpReady,
    httpDnsLookup,
    httpDnsLookupDone,
    httpConnected,
    httpWaitingHeader,
    httpWaitingBody,
    httpAborting
};

// Raised by Get for an answer of status 400 or more (StatusCode is the status)
// and for connection failures (StatusCode is the socket error); an aborted
// request raises with status 404 and Aborted set. A secure connection that
// failed (no TLS session, or a certificate the check refused) raises with
// the failure's number (IsTlsErrorNumber) and its reason as the text.
class THttpException : public std::runtime_error {
  public:
    THttpException(int code, bool aborted, const std::string& what)
        : std::runtime_error(what), StatusCode(code), Aborted(aborted) {}
    int StatusCode;
    bool Aborted;
};

class THttpCli {
  public:
    THttpCli();
    ~THttpCli();
    THttpCli(const THttpCli&) = delete;
    THttpCli& operator=(const THttpCli&) = delete;

    // Settings.
    std::string Proxy;     // empty: direct
    std::string ProxyPort; // decimal text
    std::string ProxyUsername, ProxyPassword;
    std::string Agent;
    bool NoCache = true;
    std::int64_t ModifiedSince = 0;
    bool MultiThreaded = true;
    std::string URL;
    std::string ContentRangeBegin; // "Range: bytes=<n>-" when not empty
    std::string Username, Password;
    int TimeOutMs = 90000;
    int MaxRedirects = 10;
    // Socket receive buffer (SO_RCVBUF; 0 leaves the system's choice) and the
    // most one recv takes. Large values keep a fast sender from stalling while
    // the body is written out, and each recv is a system round trip.
    int ReceiveBufferBytes = 4 * 1024 * 1024;
    int RecvChunkBytes = 1024 * 1024;

    // Events (all optional).
    std::function<void()> OnSessionConnected;
    std::function<void(THttpState)> OnStateChange;
    std::function<void()> OnRequestHeaderBegin;
    std::function<void()> OnHeaderEnd;
    std::function<void()> OnDocBegin;
    std::function<void(const char*, size_t)> OnDocData;
    std::function<void()> OnDocEnd;
    std::function<void(std::string&)> OnLocationChange;

    void Get();
    void Head();
    // Safe from any thread; a Get in progress raises THttpException with Aborted.
    void Abort();

    // Results of the last answer.
    [[nodiscard]] int StatusCode() const { return head_.status; }
    [[nodiscard]] std::int64_t ContentLength() const { return head_.contentLength; }
    [[nodiscard]] const std::string& ContentType() const { return head_.contentType; }
    [[nodiscard]] const std::vector<std::string>& RcvdHeader() const { return head_.lines; }
    // A header of the answer ("" when absent).
    [[nodiscard]] std::string ResponseHeader(std::string_view name) const { return head_.Header(name); }
    [[nodiscard]] std::int64_t RcvdCount() const { return rcvdCount_; }
    [[nodiscard]] const std::string& Location() const { return location_; }
    [[nodiscard]] THttpState State() const { return state_; }
    [[nodiscard]] bool BodyComplete() const { return bodyComplete_; }

  private:
    void Request(const std::string& method);
    void SetState(THttpState s);
    void CloseSocket();
    [[noreturn]] void Fail(int code, const std::string& what);
    [[noreturn]] void FailTls(TlsFailure failure);
    // The connection of the current hop, in the clear or through its TLS session.
    void SendAll(const char* data, size_t n);
    [[nodiscard]] int RecvSome(char* buf, int len);
    void OpenTunnel(const HttpUrl& origin);

    std::unique_ptr<TlsChannel> tls_; // the current hop's session (https)

    std::atomic<bool> aborted_{false};
    std::mutex sockMutex_;
    std::uintptr_t sock_; // SOCKET
    ResponseHead head_;
    std::int64_t rcvdCount_ = 0;
    std::string location_;
    THttpState state_ = THttpState::httpReady;
    bool bodyComplete_ = false;
};

} // namespace zul::http
