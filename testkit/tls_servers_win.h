// The secure transfer tests' loopback servers (net/testservers/tls.sh) as the
// tests reach them: the https servers by the name their certificate carries
// ("localhost"), the plain one, the proxy, the test CA and the access log.
#pragma once

#include "testkit/env_win.h"
#include "testkit/files.h"
#include "testkit/ports.h"

#include <filesystem>
#include <string>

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

} // namespace zul::testkit::tls
