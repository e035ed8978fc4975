// Helpers of the transfer tests that run against the loopback servers of
// net/testservers/servers.sh.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "core/thread_registry_win.h"
#include "net/test_util.h"
#include "net/transfer_win.h"

namespace zul::net::testing {

// The bytes make_files.py and fault_server.py serve: x = x * 1103515245 + 12345.
inline std::vector<unsigned char> ExpectedBytes(std::uint32_t seed, size_t size) {
    std::vector<unsigned char> out(size);
    std::uint32_t x = seed;
    for (auto& c : out) {
        x = x * 1103515245u + 12345u;
        c = static_cast<unsigned char>((x >> 16) & 0xff);
    }
    return out;
}

// huge.bin of make_files.py: 5 GB, a hole but for its last 100000 bytes,
// which are ExpectedBytes(7, 100000).
constexpr std::int64_t kHugeSize = std::int64_t{5} << 30;
constexpr int kHugeTail = 100000;

// A file of the servers' state folder, as Wine sees it.
inline std::string ServerFile(const std::string& rel) {
    const char* b = std::getenv("ZUL_BINARY_DIR");
    std::string p = std::string("Z:") + (b ? b : "") + "/testservers/" + rel;
    for (auto& c : p)
        if (c == '/') c = '\\';
    return p;
}

inline std::string ReadText(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// The port a test server listens on: "nginx", "faults", "ftp" or "proxy", as
// servers.sh wrote them into the state folder. Without that file the base comes
// from ZUL_NET_PORT_BASE (default 18100): nginx base+1 .. proxy base+4.
inline int ServerPort(const std::string& name) {
    std::istringstream ports(ReadText(ServerFile("ports")));
    std::string line;
    while (std::getline(ports, line)) {
        if (line.compare(0, name.size() + 1, name + "=") == 0)
            return std::atoi(line.c_str() + name.size() + 1);
    }
    const int base = NetTestPortBase();
    if (name == "nginx") return base + 1;
    if (name == "faults") return base + 2;
    if (name == "ftp") return base + 3;
    return base + 4;
}

// "http://127.0.0.1:<port>" of a test server.
inline std::string ServerUrl(const std::string& scheme, const std::string& name) {
    return scheme + "://127.0.0.1:" + std::to_string(ServerPort(name));
}

// The thread registry every program has: transfer threads register with it,
// and a thread made without one is refused (an FTP transfer then ends at once).
inline void EnsureThreadRegistry() {
    static TIThreadManager registry(false);
    if (!ThreadManager) ThreadManager = &registry;
}

// Waits (bounded) for a condition; false on time-out.
template <class Pred> bool WaitFor(Pred pred, std::chrono::milliseconds limit = std::chrono::seconds(60)) {
    auto until = std::chrono::steady_clock::now() + limit;
    while (!pred()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// Everything a finished transfer put into the stream, read from its start.
inline std::vector<unsigned char> Contents(TIMapedMemStream& s) {
    std::vector<unsigned char> out(static_cast<size_t>(s.GetFileLength()));
    s.SetReadPosition(0);
    if (!out.empty()) {
        int got = s.ReadAvailable(out.data(), static_cast<int>(out.size()));
        out.resize(got > 0 ? static_cast<size_t>(got) : 0);
    }
    return out;
}

// Waits (bounded) for a transfer to end, then for its thread to finish.
inline void WaitDone(TIHTTPFTPStream& s) {
    ASSERT_TRUE(WaitFor([&] { return s.IsTransferFinished(); }, std::chrono::seconds(90)))
        << "transfer did not end";
    (void)s.WaitUntilDone();
}

} // namespace zul::net::testing
