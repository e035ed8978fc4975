// Many peers fetching one file at once, from ZULServer by the file command or
// from an HTTP server by GET, for comparing the two on the same machine.
//
//   peer_fetch_bench zul  <server dir> <address> <port> <file path as peers send it> <clients> <block>
//   <sha256> peer_fetch_bench http <address> <port> <url path> <clients> <sha256>
//
// zul mode starts ZULServer.exe from <server dir> (already laid out by the
// caller) and samples its memory and thread count while the clients run.
// Prints one line of figures per run; exit code 0 when every byte was right.
#include "core/util/handle_win.h"
#include "protocol/commands.h"
#include "protocol/file_transfer.h"

#include <bcrypt.h>
#include <psapi.h>
#include <tlhelp32.h>
#include <ws2tcpip.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <latch>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string Sha256Hex(const std::string& data) {
    BCRYPT_ALG_HANDLE alg = nullptr;
    unsigned char digest[32] = {};
    if (BCryptOpenAlgorithmProvider(&alg, BCRYPT_SHA256_ALGORITHM, nullptr, 0) != 0) return {};
    BCRYPT_HASH_HANDLE h = nullptr;
    if (BCryptCreateHash(alg, &h, nullptr, 0, nullptr, 0, 0) == 0) {
        BCryptHashData(h, reinterpret_cast<PUCHAR>(const_cast<char*>(data.data())),
                       static_cast<ULONG>(data.size()), 0);
        BCryptFinishHash(h, digest, sizeof digest, 0);
        BCryptDestroyHash(h);
    }
    BCryptCloseAlgorithmProvider(alg, 0);
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (unsigned char b : digest) {
        out += hex[b >> 4];
        out += hex[b & 15];
    }
    return out;
}

UniqueSocket Connect(const char* address, std::uint16_t port) {
    UniqueSocket s(::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
    DWORD timeout = 120000;
    ::setsockopt(s.get(), SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeout), sizeof timeout);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    ::inet_pton(AF_INET, address, &to.sin_addr);
    for (int attempt = 0; attempt < 50; ++attempt) {
        if (::connect(s.get(), reinterpret_cast<sockaddr*>(&to), sizeof to) == 0) return s;
        ::Sleep(100);
        s.reset(::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
        ::setsockopt(s.get(), SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeout),
                     sizeof timeout);
    }
    return {};
}

bool RecvExact(SOCKET s, char* buf, std::size_t n) {
    std::size_t got = 0;
    while (got < n) {
        const int r = ::recv(s, buf + got, static_cast<int>(n - got), 0);
        if (r <= 0) return false;
        got += static_cast<std::size_t>(r);
    }
    return true;
}

bool SendAll(SOCKET s, const std::vector<std::uint8_t>& b) {
    return ::send(s, reinterpret_cast<const char*>(b.data()), static_cast<int>(b.size()), 0) ==
           static_cast<int>(b.size());
}

// One peer: the file command, blocks in order, then the end pair and command 12.
std::string FetchZul(const char* address, std::uint16_t port, const std::string& path, std::int32_t block,
                     std::latch& ready) {
    UniqueSocket s = Connect(address, port);
    ready.count_down();
    ready.wait();
    if (!s) return {};
    peer::WireWriter w;
    peer::file::WriteRequest(w, path, block);
    if (!SendAll(s.get(), w.Data())) return {};
    char b8[peer::file::kPairSize];
    if (!RecvExact(s.get(), b8, 4)) return {};
    const std::int32_t length = peer::LoadInt32(reinterpret_cast<std::uint8_t*>(b8));
    if (length < 0) return {};
    std::string data(static_cast<std::size_t>(length), '\0');
    std::int64_t have = 0;
    while (have < length) {
        if (!RecvExact(s.get(), b8, sizeof b8)) return {};
        const peer::file::Pair h = peer::file::DecodePair(reinterpret_cast<std::uint8_t*>(b8));
        if (!peer::file::IsBlockInside(h, length, block)) return {};
        if (!RecvExact(s.get(), data.data() + h.offset, static_cast<std::size_t>(h.length))) return {};
        have += h.length;
    }
    peer::WireWriter end;
    peer::file::WritePair(end, peer::file::kEndPair);
    peer::WriteCommand(end, peer::kCmdEnd);
    (void)SendAll(s.get(), end.Data());
    return data;
}

std::string FetchHttp(const char* address, std::uint16_t port, const std::string& path, std::latch& ready) {
    UniqueSocket s = Connect(address, port);
    ready.count_down();
    ready.wait();
    if (!s) return {};
    const std::string req = "GET " + path + " HTTP/1.1\r\nHost: bench\r\nConnection: close\r\n\r\n";
    if (::send(s.get(), req.data(), static_cast<int>(req.size()), 0) != static_cast<int>(req.size()))
        return {};
    std::string all;
    char buf[65536];
    for (;;) {
        const int r = ::recv(s.get(), buf, sizeof buf, 0);
        if (r <= 0) break;
        all.append(buf, static_cast<std::size_t>(r));
    }
    const auto body = all.find("\r\n\r\n");
    return body == std::string::npos ? std::string() : all.substr(body + 4);
}

struct Sample {
    std::size_t peak_private = 0, peak_working = 0;
    int peak_threads = 0;
};

int ThreadCount(DWORD pid) {
    UniqueKernelHandle snap(::CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0));
    if (!snap) return 0;
    THREADENTRY32 te{};
    te.dwSize = sizeof te;
    int n = 0;
    for (BOOL ok = ::Thread32First(snap.get(), &te); ok; ok = ::Thread32Next(snap.get(), &te))
        if (te.th32OwnerProcessID == pid) ++n;
    return n;
}

void Measure(HANDLE process, DWORD pid, Sample& s) {
    PROCESS_MEMORY_COUNTERS_EX pmc{};
    if (::GetProcessMemoryInfo(process, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&pmc), sizeof pmc)) {
        s.peak_private =
            std::max<std::size_t>(s.peak_private, std::max<std::size_t>(pmc.PrivateUsage, pmc.PagefileUsage));
        s.peak_working = std::max<std::size_t>(s.peak_working, pmc.WorkingSetSize);
    }
    s.peak_threads = std::max(s.peak_threads, ThreadCount(pid));
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    WSADATA wsa;
    ::WSAStartup(MAKEWORD(2, 2), &wsa);
    const std::string mode = argv[1];
    const bool zul = mode == "zul";
    if ((zul && argc != 9) || (!zul && argc != 7)) {
        std::fprintf(stderr, "usage: see the header of peer_fetch_bench_win.cpp\n");
        return 2;
    }
    const int a = zul ? 3 : 2;
    const char* address = argv[a];
    const auto port = static_cast<std::uint16_t>(std::atoi(argv[a + 1]));
    const std::string path = argv[a + 2];
    const int clients = std::atoi(argv[a + 3]);
    const std::int32_t block = zul ? std::atoi(argv[a + 4]) : 0;
    const std::string sha = argv[zul ? 8 : 6];

    UniqueKernelHandle process;
    DWORD pid = 0;
    Sample base, load;
    if (zul) {
        STARTUPINFOA si{};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi{};
        std::string cmd = std::string("\"") + argv[2] + "\\ZULServer.exe\"";
        if (!::CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, argv[2], &si, &pi))
            return 3;
        ::CloseHandle(pi.hThread);
        process.reset(pi.hProcess);
        pid = pi.dwProcessId;
        UniqueSocket probe = Connect(address, port);
        if (!probe) return 4;
        ::send(probe.get(), "\x0c\0\0\0", 4, 0);
        probe.reset();
        ::Sleep(500);
        Measure(process.get(), pid, base);
    }

    std::latch ready(clients);
    std::vector<std::string> results(static_cast<std::size_t>(clients));
    std::atomic<bool> sampling{true};
    std::thread sampler([&] {
        while (zul && sampling) {
            Measure(process.get(), pid, load);
            ::Sleep(100);
        }
    });
    const auto t0 = std::chrono::steady_clock::now();
    std::vector<std::thread> threads;
    threads.reserve(static_cast<std::size_t>(clients));
    for (int i = 0; i < clients; ++i)
        threads.emplace_back([&, i] {
            results[static_cast<std::size_t>(i)] =
                zul ? FetchZul(address, port, path, block, ready) : FetchHttp(address, port, path, ready);
        });
    for (auto& t : threads)
        t.join();
    const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    sampling = false;
    sampler.join();

    int good = 0;
    std::size_t bytes = 0;
    for (const auto& r : results) {
        bytes += r.size();
        if (!r.empty() && Sha256Hex(r) == sha) ++good;
    }
    std::printf("%s clients=%d correct=%d bytes=%zu seconds=%.2f MBps=%.2f", mode.c_str(), clients, good,
                bytes, secs, bytes / secs / 1e6);
    if (zul) {
        std::printf(" block=%d threads_idle=%d threads_peak=%d private_idle_KB=%zu private_peak_KB=%zu "
                    "private_per_connection_KB=%.1f working_idle_KB=%zu working_peak_KB=%zu",
                    block, base.peak_threads, load.peak_threads, base.peak_private / 1024,
                    load.peak_private / 1024,
                    (static_cast<double>(load.peak_private) - static_cast<double>(base.peak_private)) /
                        1024.0 / clients,
                    base.peak_working / 1024, load.peak_working / 1024);
        ::TerminateProcess(process.get(), 0);
    }
    std::printf("\n");
    return good == clients ? 0 : 1;
}
