// FTP wire pieces of our FTP client: replies (single and multi-line), passive
// and active address texts, and folder listings (Unix and DOS styles) turned
// into the records the transfer engine stores. Portable and fuzzed; the socket
// half lives in ftp_client_win.cpp.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zul::ftp {

struct FtpReply {
    int code = 0;
    std::string text; // all lines, joined with "\n"
};

// Collects lines into replies: "123-..." opens a multi-line reply that the
// line starting "123 " closes.
class ReplyReader {
  public:
    // Feeds raw bytes; complete replies are appended to out. False on a line
    // that is not a reply or is longer than the limit.
    [[nodiscard]] bool Feed(const char* data, size_t n, std::vector<FtpReply>& out);

  private:
    [[nodiscard]] bool Line(const std::string& line, std::vector<FtpReply>& out);
    std::string partial_;
    int openCode_ = 0;
    std::string text_;
};

struct HostPort {
    std::string host;
    int port = 0;
};

// "227 Entering Passive Mode (h1,h2,h3,h4,p1,p2)".
[[nodiscard]] std::optional<HostPort> ParsePasv(const std::string& text);
// "229 Entering Extended Passive Mode (|||port|)".
[[nodiscard]] std::optional<int> ParseEpsv(const std::string& text);
// "PORT h1,h2,h3,h4,p1,p2" argument for an IPv4 address.
[[nodiscard]] std::string PortArgument(const std::string& ipv4, int port);

struct FtpListEntry {
    bool folder = false;
    std::string name;
    std::int64_t size = 0;
    std::string date, link, permissions, owner, group;
};

// One line of a LIST answer; nothing for "total", "." and "..", blank or
// unrecognised lines.
[[nodiscard]] std::optional<FtpListEntry> ParseListLine(const std::string& line);
// The stored record: "d*" or "*", then name*size*date*link*permissions*owner*group.
[[nodiscard]] std::string MakeListRecord(const FtpListEntry& e);

// A command line with no CR or LF in its argument (a path may not smuggle
// another command onto the control connection).
[[nodiscard]] std::optional<std::string> Command(const std::string& verb, const std::string& arg = {});

} // namespace zul::ftp
