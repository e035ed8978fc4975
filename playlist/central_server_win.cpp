// Central-server requests over our HTTP client.
#include "playlist/central_server.h"

#include "platform/http/http_client_win.h"

namespace central {
namespace {

class HttpTransport final : public Transport {
  public:
    bool Get(const Request& request, std::string& body) override {
        zul::http::THttpCli cli;
        if (!request.proxyHost.empty() && request.proxyPort != 0) {
            cli.Proxy = request.proxyHost;
            cli.ProxyPort = std::to_string(request.proxyPort);
            cli.ProxyUsername = request.proxyLogin;
            cli.ProxyPassword = request.proxyPassword;
        }
        cli.URL = request.url;
        cli.MultiThreaded = true;
        cli.TimeOutMs = 60000;
        body.clear();
        cli.OnDocData = [&body](const char* p, size_t n) {
            // An answer is a few lines or one data file; nothing larger is taken.
            if (body.size() + n > kMaxBody) throw zul::http::THttpException(0, false, "answer too large");
            body.append(p, n);
        };
        {
            std::lock_guard<std::mutex> lock(mu_);
            if (aborted_) return false;
            cli_ = &cli;
        }
        bool ok = true;
        try {
            cli.Get();
        } catch (...) {
            ok = false;
        }
        std::lock_guard<std::mutex> lock(mu_);
        cli_ = nullptr;
        // A connection closed before any answer, or an answer cut short, is
        // no answer: an empty or partial text would read as a session or a
        // data file.
        return ok && !aborted_ && cli.StatusCode() != 0 && cli.BodyComplete();
    }

    void Abort() override {
        std::lock_guard<std::mutex> lock(mu_);
        aborted_ = true;
        if (cli_) cli_->Abort();
    }

  private:
    static constexpr std::size_t kMaxBody = 4u << 20;
    std::mutex mu_;
    zul::http::THttpCli* cli_ = nullptr;
    bool aborted_ = false;
};

} // namespace

std::unique_ptr<Transport> MakePlatformTransport() {
    return std::make_unique<HttpTransport>();
}

} // namespace central
