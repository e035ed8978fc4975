#include "testkit/ports.h"

#include <cstdlib>
#include <fstream>
#include <string>

namespace zul::testkit {

int PortBase() {
    for (const char* variable : {"ZUL_NET_PORT_BASE", "ZUL_NET_DEFAULT_PORT_BASE"}) {
        const char* v = std::getenv(variable);
        if (v && *v) return std::atoi(v);
    }
    return 18100;
}

int TestPort(int offset) {
    return PortBase() + offset;
}

int ScriptPort(const std::filesystem::path& portsFile, std::string_view name, int fallbackOffset) {
    std::ifstream in(portsFile, std::ios::binary);
    const std::string key = std::string(name) + "=";
    for (std::string line; std::getline(in, line);)
        if (line.compare(0, key.size(), key) == 0) return std::atoi(line.c_str() + key.size());
    return TestPort(fallbackOffset);
}

} // namespace zul::testkit
