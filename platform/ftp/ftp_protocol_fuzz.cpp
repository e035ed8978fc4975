#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ftp/ftp_protocol.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string s(reinterpret_cast<const char*>(data), size);
    zul::ftp::ReplyReader r;
    std::vector<zul::ftp::FtpReply> out;
    (void)r.Feed(s.data(), s.size(), out);
    (void)zul::ftp::ParsePasv(s);
    (void)zul::ftp::ParseEpsv(s);
    size_t pos = 0;
    while (pos < s.size()) {
        size_t eol = s.find('\n', pos);
        std::string line = s.substr(pos, eol == std::string::npos ? std::string::npos : eol - pos);
        pos = eol == std::string::npos ? s.size() : eol + 1;
        if (auto e = zul::ftp::ParseListLine(line)) (void)zul::ftp::MakeListRecord(*e);
    }
    return 0;
}
