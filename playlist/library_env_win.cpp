#include "playlist/library_env.h"

#include <windows.h>
#include <wincrypt.h>

#include <algorithm>
#include <cctype>

namespace plist {
namespace {

bool Protect(const std::string& plain, std::string& blob) {
    DATA_BLOB in{static_cast<DWORD>(plain.size()), reinterpret_cast<BYTE*>(const_cast<char*>(plain.data()))};
    DATA_BLOB out{};
    if (!::CryptProtectData(&in, L"ZUL share", nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out))
        return false;
    blob.assign(reinterpret_cast<const char*>(out.pbData), out.cbData);
    ::LocalFree(out.pbData);
    return true;
}

bool Unprotect(const std::string& blob, std::string& plain) {
    DATA_BLOB in{static_cast<DWORD>(blob.size()), reinterpret_cast<BYTE*>(const_cast<char*>(blob.data()))};
    DATA_BLOB out{};
    if (!::CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out))
        return false;
    plain.assign(reinterpret_cast<const char*>(out.pbData), out.cbData);
    ::SecureZeroMemory(out.pbData, out.cbData);
    ::LocalFree(out.pbData);
    return true;
}

} // namespace

void InstallPlatformHooks(LibraryHooks& hooks) {
    hooks.protect = Protect;
    hooks.unprotect = Unprotect;
}

std::string DefaultProgramFolder() {
    char buf[MAX_PATH * 2];
    const DWORD n = ::GetModuleFileNameA(nullptr, buf, sizeof buf);
    if (n == 0 || n >= sizeof buf) return {};
    std::string p(buf, n);
    p = p.substr(0, p.rfind('\\'));
    std::transform(p.begin(), p.end(), p.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return p;
}

} // namespace plist
