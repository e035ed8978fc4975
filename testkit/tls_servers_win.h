// The secure transfer tests' loopback servers (net/testservers/tls.sh) as the
// tests reach them: the https servers by the name their certificate carries
// ("localhost"), the plain one, the proxy, the test CA and the access log.
#pragma once

#include "testkit/env_win.h"
#include "testkit/files.h"
#include "testkit/ports.h"
#include "testkit/wait.h"

#include <filesystem>
#include <string>
#include <vector>

namespace zul::testkit::tls {

inline std::filesystem::path StateDir() {
    return BinaryDir() / "testservers-tls";
}

// "good", "untrusted", "wrongname", "expired", "plain", "proxy" or "stream".
inline int Port(const std::string& name) {
    const int offset = name == "good"        ? 660
                       : name == "untrusted" ? 661
                       : name == "wrongname" ? 662
                       : name == "expired"   ? 663
                       : name == "plain"     ? 664
                       : name == "proxy"     ? 665
                                             : 666;
    return ScriptPort(StateDir() / "ports", name, offset);
}

// "https://localhost:<port>" of an https server (or "http://..." of the plain
// one) followed by the path.
inline std::string Url(const std::string& name, const std::string& path) {
    return std::string(name == "plain" ? "http" : "https") + "://localhost:" + std::to_string(Port(name)) +
           path;
}

// The test CA that signed the good, wrong-name and expired certificates.
inline std::filesystem::path CaFile() {
    return StateDir() / "ca.pem";
}

// One line per answered request:
// "<port> <method> <uri> <status> range=".." pa=".." user=".."" (pa: the
// Proxy-Authorization header the server got, user: the login it took).
inline std::string AccessLog() {
    return ReadAll(StateDir() / "logs" / "access.log");
}

// The access log's lines of one server.
inline std::vector<std::string> LogOf(const std::string& server) {
    std::vector<std::string> lines;
    const std::string log = AccessLog(), port = std::to_string(Port(server)) + " ";
    std::size_t pos = 0;
    while (pos < log.size()) {
        std::size_t eol = log.find('\n', pos);
        if (eol == std::string::npos) eol = log.size();
        if (log.compare(pos, port.size(), port) == 0) lines.push_back(log.substr(pos, eol - pos));
        pos = eol + 1;
    }
    return lines;
}

// Until the access log holds the text (nginx writes a line once its answer
// went out, which can be just after the client has the last byte).
inline ::testing::AssertionResult Logged(const std::string& text) {
    return WaitUntil([&] { return AccessLog().find(text) != std::string::npos; }, Bound{10000},
                     "nginx logging \"" + text + "\"");
}

} // namespace zul::testkit::tls
