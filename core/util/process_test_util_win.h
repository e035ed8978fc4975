// Small helpers shared by the tests that start real processes of the suite:
// environment, scratch folders and files of a test's program folder, named
// objects, Winsock, bounded polls and message pumps.
// Header-only; included by test programs only. Include it before windows.h:
// it brings winsock2.h.
#pragma once

#include <winsock2.h>

#include "core/util/handle_win.h"

#include <windows.h>

#include <bcrypt.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

namespace zul::testing {

// A variable of this process's environment; empty when unset or too long.
inline std::string Env(const char* name) {
    char buf[MAX_PATH * 2];
    const DWORD n = ::GetEnvironmentVariableA(name, buf, sizeof buf);
    return (n && n < sizeof buf) ? std::string(buf, n) : std::string();
}

// The folder of the running test program (where the build puts every binary).
inline std::filesystem::path BinDir() {
    char p[MAX_PATH] = {};
    ::GetModuleFileNameA(nullptr, p, MAX_PATH);
    return std::filesystem::path(p).parent_path();
}

// The whole file; empty when it cannot be read.
inline std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}

// Writes the bytes as the whole file, making its folders first.
inline void WriteFile(const std::filesystem::path& p, const std::string& bytes) {
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
    std::ofstream f(p, std::ios::binary);
    f << bytes;
}

// The SHA-256 of the bytes in lower-case hexadecimal (the caller links bcrypt);
// "no-sha256" when the provider cannot be opened.
inline std::string Sha256Hex(const std::string& bytes) {
    BCRYPT_ALG_HANDLE alg = nullptr;
    BCRYPT_HASH_HANDLE h = nullptr;
    unsigned char digest[32] = {};
    std::string hex;
    if (::BCryptOpenAlgorithmProvider(&alg, BCRYPT_SHA256_ALGORITHM, nullptr, 0) != 0) return "no-sha256";
    if (::BCryptCreateHash(alg, &h, nullptr, 0, nullptr, 0, 0) == 0) {
        (void)::BCryptHashData(h, reinterpret_cast<PUCHAR>(const_cast<char*>(bytes.data())),
                               static_cast<ULONG>(bytes.size()), 0);
        (void)::BCryptFinishHash(h, digest, sizeof digest, 0);
        ::BCryptDestroyHash(h);
        static const char kDigits[] = "0123456789abcdef";
        for (unsigned char c : digest) {
            hex += kDigits[c >> 4];
            hex += kDigits[c & 15];
        }
    }
    ::BCryptCloseAlgorithmProvider(alg, 0);
    return hex;
}

inline bool MutexExists(const char* name) {
    return UniqueKernelHandle(::OpenMutexA(SYNCHRONIZE, FALSE, name)).valid();
}

// Polls a condition every 20 ms up to a bound; true when it came true.
template <class F> bool WaitUntil(F condition, DWORD boundMs = 20000) {
    const DWORD start = ::GetTickCount();
    while (!condition()) {
        if (::GetTickCount() - start > boundMs) return false;
        ::Sleep(20);
    }
    return true;
}

// Winsock for the test program, started once.
inline void StartWinsock() {
    static const bool ok = [] {
        WSADATA d;
        return ::WSAStartup(MAKEWORD(2, 2), &d) == 0;
    }();
    (void)ok;
}

// An empty folder in the system's temporary folder named by the prefix, this
// process's ID and, when given, the test's name; what an earlier run left there
// is removed first.
inline std::filesystem::path FreshTempFolder(const std::string& prefix, const std::string& test = {}) {
    char tmp[MAX_PATH] = {};
    ::GetTempPathA(MAX_PATH, tmp);
    std::string name = prefix + std::to_string(::GetCurrentProcessId());
    if (!test.empty()) name += "-" + test;
    const std::filesystem::path dir = std::filesystem::path(tmp) / name;
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    std::filesystem::create_directories(dir, ec);
    return dir;
}

// Handles this thread's window messages until the condition holds or the bound
// passes, waking at least every sliceMs; true when it came true.
inline bool PumpUntil(const std::function<bool()>& condition, DWORD boundMs, DWORD sliceMs = 10) {
    const DWORD start = ::GetTickCount();
    while (!condition()) {
        if (::GetTickCount() - start >= boundMs) return condition();
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, sliceMs, QS_ALLINPUT);
        MSG m;
        while (::PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&m);
            ::DispatchMessageA(&m);
        }
    }
    return true;
}

// True when the texts appear in the log in this order (other lines may lie between).
inline bool InOrder(const std::string& log, const std::vector<std::string>& want) {
    size_t at = 0;
    for (const auto& w : want) {
        at = log.find(w, at);
        if (at == std::string::npos) return false;
        at += w.size();
    }
    return true;
}

} // namespace zul::testing
