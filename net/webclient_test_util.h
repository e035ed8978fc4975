// Helpers of the web client tests that run against the loopback servers of
// net/testservers/webclient/servers.sh.
#pragma once

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "net/test_util.h"

namespace zul::net::testing {

// The servers' state folder (pages, logs, the ports they took).
inline std::string WebClientStateDir() {
    const char* bin = std::getenv("ZUL_BINARY_DIR");
    return std::string(bin ? bin : ".") + "/testservers-webclient";
}

inline std::string ReadWholeFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// How often what occurs in text.
inline int CountOf(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1))
        ++n;
    return n;
}

inline std::string WebClientAccessLog() {
    return ReadWholeFile(WebClientStateDir() + "/logs/access.log");
}

// The port of "web", "probe" or "ftp" as servers.sh wrote it; without that file,
// counted from ZUL_NET_PORT_BASE (default 18100) as servers.sh counts.
inline int WebClientPort(const std::string& name) {
    std::istringstream ports(ReadWholeFile(WebClientStateDir() + "/ports"));
    for (std::string line; std::getline(ports, line);)
        if (line.compare(0, name.size() + 1, name + "=") == 0)
            return std::atoi(line.c_str() + name.size() + 1);
    const int base = NetTestPortBase();
    return base + (name == "web" ? 5 : name == "probe" ? 6 : 7);
}

// "http://127.0.0.1:<port>" of a server.
inline std::string WebClientUrl(const std::string& scheme, const std::string& name) {
    return scheme + "://127.0.0.1:" + std::to_string(WebClientPort(name));
}

} // namespace zul::net::testing
