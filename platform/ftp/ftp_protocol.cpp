#include "platform/ftp/ftp_protocol.h"

#include <cctype>
#include <charconv>
#include <sstream>

namespace zul::ftp {
namespace {

bool ThreeDigits(const std::string& l) {
    return l.size() >= 3 && std::isdigit(static_cast<unsigned char>(l[0])) &&
           std::isdigit(static_cast<unsigned char>(l[1])) && std::isdigit(static_cast<unsigned char>(l[2]));
}

std::vector<std::string> Words(const std::string& s, size_t maxWords, std::string& rest) {
    std::vector<std::string> w;
    size_t i = 0;
    while (w.size() < maxWords) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
            ++i;
        if (i >= s.size()) break;
        size_t j = i;
        while (j < s.size() && s[j] != ' ' && s[j] != '\t')
            ++j;
        w.push_back(s.substr(i, j - i));
        i = j;
    }
    // The rest after exactly one separator run keeps inner blanks of a name.
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
        ++i;
    rest = i < s.size() ? s.substr(i) : std::string();
    return w;
}

bool AllDigits(const std::string& s) {
    if (s.empty() || s.size() > 18) return false;
    for (char c : s)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

} // namespace

bool ReplyReader::Feed(const char* data, size_t n, std::vector<FtpReply>& out) {
    for (size_t i = 0; i < n; ++i) {
        char c = data[i];
        if (c == '\n') {
            std::string line = partial_;
            partial_.clear();
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (!Line(line, out)) return false;
        } else {
            partial_ += c;
            if (partial_.size() > 8192) return false;
        }
    }
    return true;
}

bool ReplyReader::Line(const std::string& line, std::vector<FtpReply>& out) {
    if (openCode_) {
        text_ += "\n" + line;
        if (text_.size() > 65536) return false;
        if (ThreeDigits(line) && (line.size() == 3 || line[3] == ' ') &&
            std::stoi(line.substr(0, 3)) == openCode_) {
            out.push_back({openCode_, text_});
            openCode_ = 0;
            text_.clear();
        }
        return true;
    }
    if (!ThreeDigits(line)) return false;
    int code = std::stoi(line.substr(0, 3));
    if (line.size() > 3 && line[3] == '-') {
        openCode_ = code;
        text_ = line;
        return true;
    }
    out.push_back({code, line});
    return true;
}

std::optional<HostPort> ParsePasv(const std::string& text) {
    size_t open = text.find('(');
    size_t start = open == std::string::npos ? 4 : open + 1;
    // Some servers leave out the brackets: take the first run of digits and commas.
    while (start < text.size() && !std::isdigit(static_cast<unsigned char>(text[start])))
        ++start;
    int v[6];
    size_t pos = start;
    for (int k = 0; k < 6; ++k) {
        int x = 0;
        auto [p, ec] = std::from_chars(text.data() + pos, text.data() + text.size(), x);
        if (ec != std::errc() || x < 0 || x > 255) return std::nullopt;
        v[k] = x;
        pos = static_cast<size_t>(p - text.data());
        if (k < 5) {
            if (pos >= text.size() || text[pos] != ',') return std::nullopt;
            ++pos;
        }
    }
    HostPort hp;
    hp.host = std::to_string(v[0]) + "." + std::to_string(v[1]) + "." + std::to_string(v[2]) + "." +
              std::to_string(v[3]);
    hp.port = v[4] * 256 + v[5];
    if (hp.port == 0) return std::nullopt;
    return hp;
}

std::optional<int> ParseEpsv(const std::string& text) {
    size_t a = text.find("(|||");
    if (a == std::string::npos) return std::nullopt;
    int port = 0;
    auto [p, ec] = std::from_chars(text.data() + a + 4, text.data() + text.size(), port);
    if (ec != std::errc() || *p != '|' || port <= 0 || port > 65535) return std::nullopt;
    return port;
}

std::string PortArgument(const std::string& ipv4, int port) {
    std::string a = ipv4;
    for (auto& c : a)
        if (c == '.') c = ',';
    return a + "," + std::to_string(port / 256) + "," + std::to_string(port % 256);
}

std::optional<FtpListEntry> ParseListLine(const std::string& raw) {
    std::string line = raw;
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
        line.pop_back();
    if (line.empty()) return std::nullopt;
    FtpListEntry e;
    std::string rest;
    const char t = line[0];
    if ((t == '-' || t == 'd' || t == 'l') && line.size() >= 10) {
        // Unix: perms links owner group size month day time-or-year name
        auto w = Words(line, 8, rest);
        if (w.size() < 8 || rest.empty()) {
            // Some servers leave out the group.
            auto w7 = Words(line, 7, rest);
            if (w7.size() < 7 || rest.empty() || !AllDigits(w7[3])) return std::nullopt;
            e.permissions = w7[0];
            e.owner = w7[2];
            e.size = std::stoll(w7[3]);
            e.date = w7[4] + " " + w7[5] + " " + w7[6];
        } else {
            if (!AllDigits(w[4])) {
                auto w7 = Words(line, 7, rest);
                if (!AllDigits(w7[3]) || rest.empty()) return std::nullopt;
                e.permissions = w7[0];
                e.owner = w7[2];
                e.size = std::stoll(w7[3]);
                e.date = w7[4] + " " + w7[5] + " " + w7[6];
            } else {
                e.permissions = w[0];
                e.owner = w[2];
                e.group = w[3];
                e.size = std::stoll(w[4]);
                e.date = w[5] + " " + w[6] + " " + w[7];
            }
        }
        e.folder = t == 'd';
        e.name = rest;
        if (t == 'l') {
            size_t arrow = rest.find(" -> ");
            if (arrow != std::string::npos) {
                e.name = rest.substr(0, arrow);
                e.link = rest.substr(arrow + 4);
            }
        }
    } else if (std::isdigit(static_cast<unsigned char>(t))) {
        // DOS: 01-02-24  10:00AM       <DIR>          name   |   ... 12345 name
        auto w = Words(line, 3, rest);
        if (w.size() < 3 || rest.empty()) return std::nullopt;
        e.date = w[0] + " " + w[1];
        if (w[2] == "<DIR>") {
            e.folder = true;
            e.size = 0;
        } else if (AllDigits(w[2])) {
            e.size = std::stoll(w[2]);
        } else {
            return std::nullopt;
        }
        e.name = rest;
    } else {
        return std::nullopt;
    }
    if (e.name.empty() || e.name == "." || e.name == ".." || e.name.find('|') != std::string::npos ||
        e.name.find('*') != std::string::npos)
        return std::nullopt;
    return e;
}

std::string MakeListRecord(const FtpListEntry& e) {
    return std::string(e.folder ? "d*" : "*") + e.name + "*" + std::to_string(e.size) + "*" + e.date + "*" +
           e.link + "*" + e.permissions + "*" + e.owner + "*" + e.group;
}

std::optional<std::string> Command(const std::string& verb, const std::string& arg) {
    if (arg.find_first_of("\r\n") != std::string::npos) return std::nullopt;
    return arg.empty() ? verb + "\r\n" : verb + " " + arg + "\r\n";
}

} // namespace zul::ftp
