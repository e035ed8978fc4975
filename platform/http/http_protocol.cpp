#include "platform/http/http_protocol.h"

#include <cctype>
#include <charconv>

namespace zul::http {
namespace {

std::string Lower(std::string_view s) {
    std::string r(s);
    for (auto& c : r)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return r;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

bool HasCtl(std::string_view s) {
    for (unsigned char c : s)
        if (c < 0x20 || c == 0x7f) return true;
    return false;
}

} // namespace

std::string HttpUrl::Origin() const {
    return (secure ? "https://" : "http://") + Lower(host) + ":" + std::to_string(port);
}

std::string HttpUrl::HostHeader() const {
    return host + (port == DefaultPort() ? "" : ":" + std::to_string(port));
}

std::optional<HttpUrl> ParseHttpUrl(const std::string& url) {
    std::string low = Lower(url.substr(0, 8));
    size_t start;
    HttpUrl u;
    if (low.rfind("http://", 0) == 0) {
        start = 7;
    } else if (low.rfind("https://", 0) == 0) {
        start = 8;
        u.secure = true;
        u.port = 443;
    } else if (low.rfind("mms://", 0) == 0) {
        start = 6;
    } else {
        return std::nullopt;
    }
    size_t slash = url.find_first_of("/?", start);
    std::string hostPart = url.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (slash != std::string::npos) u.path = url[slash] == '?' ? "/" + url.substr(slash) : url.substr(slash);
    size_t at = hostPart.rfind('@');
    if (at != std::string::npos) {
        std::string login = hostPart.substr(0, at);
        hostPart = hostPart.substr(at + 1);
        size_t colon = login.find(':');
        u.user = login.substr(0, colon);
        if (colon != std::string::npos) u.password = login.substr(colon + 1);
    }
    size_t colon = hostPart.rfind(':');
    if (colon != std::string::npos && hostPart.find(']') == std::string::npos) {
        std::string port = hostPart.substr(colon + 1);
        hostPart = hostPart.substr(0, colon);
        int p = 0;
        auto [ptr, ec] = std::from_chars(port.data(), port.data() + port.size(), p);
        if (ec != std::errc() || ptr != port.data() + port.size() || p <= 0 || p > 65535) return std::nullopt;
        u.port = p;
    }
    if (hostPart.empty() || HasCtl(hostPart) || HasCtl(u.path) || hostPart.find(' ') != std::string::npos)
        return std::nullopt;
    u.host = hostPart;
    return u;
}

std::string ResolveLocation(const std::string& base, const std::string& location) {
    std::string low = Lower(location.substr(0, 8));
    if (low.rfind("http://", 0) == 0 || low.rfind("https://", 0) == 0) return location;
    auto b = ParseHttpUrl(base);
    if (!b) return location;
    const std::string scheme = b->secure ? "https:" : "http:";
    std::string origin = scheme + "//" + b->HostHeader();
    if (location.rfind("//", 0) == 0) return scheme + location;
    if (!location.empty() && location[0] == '/') return origin + location;
    std::string dir = b->path.substr(0, b->path.find('?'));
    dir = dir.substr(0, dir.rfind('/') + 1);
    return origin + dir + location;
}

std::string Base64(std::string_view in) {
    static const char* t = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    for (; i + 2 < in.size(); i += 3) {
        unsigned v = (static_cast<unsigned char>(in[i]) << 16) |
                     (static_cast<unsigned char>(in[i + 1]) << 8) | static_cast<unsigned char>(in[i + 2]);
        out += t[v >> 18];
        out += t[(v >> 12) & 63];
        out += t[(v >> 6) & 63];
        out += t[v & 63];
    }
    if (i + 1 == in.size()) {
        unsigned v = static_cast<unsigned char>(in[i]) << 16;
        out += t[v >> 18];
        out += t[(v >> 12) & 63];
        out += "==";
    } else if (i + 2 == in.size()) {
        unsigned v = (static_cast<unsigned char>(in[i]) << 16) | (static_cast<unsigned char>(in[i + 1]) << 8);
        out += t[v >> 18];
        out += t[(v >> 12) & 63];
        out += t[(v >> 6) & 63];
        out += '=';
    }
    return out;
}

std::string WithoutUserInfo(const std::string& url) {
    const size_t scheme = url.find("://");
    if (scheme == std::string::npos) return url;
    const size_t hostStart = scheme + 3;
    const size_t hostEnd = url.find_first_of("/?#", hostStart);
    const size_t at = url.rfind('@', hostEnd == std::string::npos ? std::string::npos : hostEnd);
    if (at == std::string::npos || at < hostStart) return url;
    return url.substr(0, hostStart) + url.substr(at + 1);
}

std::string BuildConnectRequest(const HttpUrl& origin, const std::string& agent, const std::string& proxyUser,
                                const std::string& proxyPassword) {
    const std::string target = origin.host + ":" + std::to_string(origin.port);
    std::string r = "CONNECT " + target + " HTTP/1.1\r\nHost: " + target + "\r\n";
    if (!agent.empty()) r += "User-Agent: " + agent + "\r\n";
    if (!proxyUser.empty())
        r += "Proxy-Authorization: Basic " + Base64(proxyUser + ":" + proxyPassword) + "\r\n";
    return r + "\r\n";
}

std::string BuildRequest(const RequestSpec& s) {
    std::string hostHeader = s.url.HostHeader();
    std::string target = s.viaProxy ? "http://" + hostHeader + s.url.path : s.url.path;
    std::string r = s.method + " " + target + " HTTP/1.1\r\n";
    r += "Host: " + hostHeader + "\r\n";
    if (!s.agent.empty()) r += "User-Agent: " + s.agent + "\r\n";
    r += "Accept: */*\r\n";
    if (s.noCache) r += "Pragma: no-cache\r\nCache-Control: no-cache\r\n";
    if (!s.rangeBegin.empty()) r += "Range: bytes=" + s.rangeBegin + "-\r\n";
    if (!s.authUser.empty())
        r += "Authorization: Basic " + Base64(s.authUser + ":" + s.authPassword) + "\r\n";
    if (s.viaProxy && !s.proxyUser.empty())
        r += "Proxy-Authorization: Basic " + Base64(s.proxyUser + ":" + s.proxyPassword) + "\r\n";
    r += "Connection: close\r\n\r\n";
    return r;
}

std::string ResponseHead::Header(std::string_view name) const {
    std::string want = Lower(name);
    for (const auto& l : lines) {
        size_t colon = l.find(':');
        if (colon != std::string::npos && Lower(Trim(std::string_view(l).substr(0, colon))) == want)
            return std::string(Trim(std::string_view(l).substr(colon + 1)));
    }
    return {};
}

namespace {

// A decimal number of up to 18 digits filling the text; none otherwise.
std::optional<std::int64_t> Decimal(std::string_view t) {
    if (t.empty() || t.size() > 18) return std::nullopt;
    std::int64_t v = 0;
    for (char c : t) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
    }
    return v;
}

} // namespace

std::optional<ContentRange> ParseContentRange(std::string_view value) {
    value = Trim(value);
    if (value.size() < 6 || Lower(value.substr(0, 5)) != "bytes" || (value[5] != ' ' && value[5] != '='))
        return std::nullopt;
    value = Trim(value.substr(6));
    const size_t dash = value.find('-'), slash = value.find('/');
    if (dash == std::string_view::npos || slash == std::string_view::npos || dash > slash)
        return std::nullopt;
    const auto first = Decimal(Trim(value.substr(0, dash)));
    const auto last = Decimal(Trim(value.substr(dash + 1, slash - dash - 1)));
    const std::string_view totalText = Trim(value.substr(slash + 1));
    if (!first || !last || *last < *first) return std::nullopt;
    ContentRange r{*first, *last, -1};
    if (totalText != "*") {
        const auto total = Decimal(totalText);
        if (!total || *total <= *last) return std::nullopt;
        r.total = *total;
    }
    return r;
}

bool RangeAnswerProven(int status, std::string_view contentRange, std::int64_t contentLength,
                       std::int64_t start) {
    if (status != 206) return false;
    const std::optional<ContentRange> r = ParseContentRange(contentRange);
    if (!r || r->first != start) return false;
    return contentLength < 0 || r->last - r->first + 1 == contentLength;
}

size_t HeadParser::Feed(const char* data, size_t n) {
    if (done_ || failed_) return 0;
    size_t used = 0;
    while (used < n) {
        char c = data[used++];
        buf_ += c;
        if (buf_.size() > kMaxHead) {
            failed_ = true;
            return used;
        }
        size_t len = buf_.size();
        if (c == '\n' &&
            ((len >= 2 && buf_[len - 2] == '\n') || (len >= 3 && buf_.compare(len - 3, 3, "\n\r\n") == 0))) {
            Finish();
            return used;
        }
    }
    return used;
}

void HeadParser::Finish() {
    done_ = true;
    std::vector<std::string> lines;
    size_t pos = 0;
    while (pos < buf_.size()) {
        size_t eol = buf_.find('\n', pos);
        if (eol == std::string::npos) eol = buf_.size();
        std::string line = buf_.substr(pos, eol - pos);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        pos = eol + 1;
        if (!line.empty()) lines.push_back(line);
    }
    if (lines.empty()) {
        failed_ = true;
        return;
    }
    const std::string& st = lines[0];
    // "HTTP/1.x NNN reason"
    if (st.size() < 12 || Lower(st.substr(0, 5)) != "http/" || st.find(' ') == std::string::npos) {
        failed_ = true;
        return;
    }
    size_t sp = st.find(' ');
    int code = 0;
    auto [ptr, ec] = std::from_chars(st.data() + sp + 1, st.data() + st.size(), code);
    if (ec != std::errc() || code < 100 || code > 999) {
        failed_ = true;
        return;
    }
    head_.status = code;
    head_.reason = std::string(Trim(std::string_view(ptr, static_cast<size_t>(st.data() + st.size() - ptr))));
    head_.lines.assign(lines.begin() + 1, lines.end());
    std::string cl = head_.Header("Content-Length");
    if (!cl.empty()) {
        std::int64_t v = -1;
        auto [p2, e2] = std::from_chars(cl.data(), cl.data() + cl.size(), v);
        if (e2 != std::errc() || p2 != cl.data() + cl.size() || v < 0) {
            failed_ = true;
            return;
        }
        head_.contentLength = v;
    }
    head_.chunked = Lower(head_.Header("Transfer-Encoding")).find("chunked") != std::string::npos;
    if (head_.chunked) head_.contentLength = -1;
    head_.connectionClose = Lower(head_.Header("Connection")) == "close";
    head_.location = head_.Header("Location");
    head_.contentType = head_.Header("Content-Type");
    head_.wwwAuthenticate = head_.Header("WWW-Authenticate");
}

bool ChunkedDecoder::Feed(const char* data, size_t n, std::string& out) {
    size_t i = 0;
    while (i < n) {
        char c = data[i];
        switch (state_) {
        case State::Size:
            if (std::isxdigit(static_cast<unsigned char>(c))) {
                if (left_ > (UINT64_MAX >> 8)) return false;
                left_ = left_ * 16 +
                        static_cast<unsigned>(std::isdigit(static_cast<unsigned char>(c))
                                                  ? c - '0'
                                                  : std::tolower(static_cast<unsigned char>(c)) - 'a' + 10);
                sawDigit_ = true;
            } else if (c == ';' || c == ' ' || c == '\t') {
                if (!sawDigit_) return false;
                state_ = State::SizeLineEnd;
            } else if (c == '\r') {
                if (!sawDigit_) return false;
                state_ = State::SizeLineEnd;
            } else if (c == '\n') {
                if (!sawDigit_) return false;
                sawDigit_ = false;
                state_ = left_ == 0 ? State::Trailer : State::Data;
                line_.clear();
            } else {
                return false;
            }
            ++i;
            break;
        case State::SizeLineEnd:
            if (c == '\n') {
                sawDigit_ = false;
                state_ = left_ == 0 ? State::Trailer : State::Data;
                line_.clear();
            }
            ++i;
            break;
        case State::Data: {
            size_t take = static_cast<size_t>(std::min<std::uint64_t>(left_, n - i));
            out.append(data + i, take);
            i += take;
            left_ -= take;
            if (left_ == 0) state_ = State::DataCr;
            break;
        }
        case State::DataCr:
            if (c == '\r') {
                state_ = State::DataLf;
            } else if (c == '\n') {
                state_ = State::Size;
            } else {
                return false;
            }
            ++i;
            break;
        case State::DataLf:
            if (c != '\n') return false;
            state_ = State::Size;
            ++i;
            break;
        case State::Trailer:
            // Trailer lines until an empty one.
            if (c == '\n') {
                if (line_.empty() || line_ == "\r") {
                    state_ = State::Done;
                }
                line_.clear();
            } else {
                line_ += c;
                if (line_.size() > 8192) return false;
            }
            ++i;
            break;
        case State::Done:
            return true;
        }
    }
    return true;
}

} // namespace zul::http
