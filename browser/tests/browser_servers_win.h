// The browser tests' loopback servers (testservers/servers.sh) as the tests
// reach them: ports, addresses and logs.
#pragma once

#include "testkit/env_win.h"
#include "testkit/files.h"
#include "testkit/ports.h"

#include <filesystem>
#include <string>

namespace zul::browser::testing {

inline std::filesystem::path StateDir() {
    return zul::testkit::BinaryDir() / "testservers-browser";
}

// "web", "proxy" or "ftp".
inline int ServerPort(const std::string& name) {
    const int offset = name == "web" ? 600 : name == "proxy" ? 601 : 602;
    return zul::testkit::ScriptPort(StateDir() / "ports", name, offset);
}

// "http://127.0.0.1:<web port>/site/" followed by the path.
inline std::string SiteUrl(const std::string& path) {
    return "http://127.0.0.1:" + std::to_string(ServerPort("web")) + "/site/" + path;
}

inline std::string ReadLog(const std::string& name) {
    return zul::testkit::ReadAll(StateDir() / "logs" / name);
}

} // namespace zul::browser::testing
