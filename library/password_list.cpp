#include "library/password_list.h"

#include "net/protected_text.h"
#include "playlist/plist.h"
#include "playlist/profile_file.h"

#include <mutex>

namespace zul::library {
namespace {

constexpr std::string_view kProtectedPrefix = "dpapi:";
constexpr char kSeparator = '\xFF';

// Threads of this process read and write the file one at a time.
std::mutex& FileMutex() {
    static std::mutex m;
    return m;
}

// A place becomes an ini key: "=" or a line break would let it stand for
// another key or add lines, and blanks around it or a leading "[" or ";"
// would not read back as written.
bool IsStorableKey(std::string_view key) {
    if (key.empty() || key.front() == ' ' || key.back() == ' ' || key.front() == '[' || key.front() == ';')
        return false;
    for (const char c : key)
        if (c == '=' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
    return true;
}

} // namespace

std::string PasswordListPath() {
    return TPList::GetListsDir() + "\\" + kPasswordListFile;
}

std::optional<std::string> ProtectCredentials(const Credentials& c) {
    // Neither text holds a zero byte (they come from edit boxes), so it
    // separates them inside the protected blob.
    std::string plain = c.user;
    plain += '\0';
    plain += c.password;
    std::string stored;
    if (!zul::net::ProtectPassword(plain, stored) || stored.empty()) return std::nullopt;
    return stored;
}

std::optional<Credentials> RevealCredentials(std::string_view value) {
    if (value.empty()) return std::nullopt;
    if (value.substr(0, kProtectedPrefix.size()) == kProtectedPrefix) {
        std::string plain;
        if (!zul::net::RevealPassword(std::string(value), plain)) return std::nullopt;
        const auto zero = plain.find('\0');
        if (zero == std::string::npos) return std::nullopt;
        return Credentials{plain.substr(0, zero), plain.substr(zero + 1)};
    }
    const std::string_view legacy = value.substr(0, kLegacyValueBytes);
    const auto separator = legacy.find(kSeparator);
    auto decode = [](std::string_view s) {
        std::string out(s);
        for (char& c : out)
            c = static_cast<char>(static_cast<unsigned char>(c) - kLegacyOffset);
        return out;
    };
    if (separator == std::string_view::npos) return Credentials{decode(legacy), {}};
    return Credentials{decode(legacy.substr(0, separator)), decode(legacy.substr(separator + 1))};
}

std::string LegacyCredentials(const Credentials& c) {
    auto encode = [](const std::string& s) {
        std::string out(s);
        for (char& ch : out)
            ch = static_cast<char>(static_cast<unsigned char>(ch) + kLegacyOffset);
        return out;
    };
    return encode(c.user) + kSeparator + encode(c.password);
}

std::optional<Credentials> LookupListPassword(const std::string& key) {
    if (!IsStorableKey(key)) return std::nullopt;
    std::lock_guard lock(FileMutex());
    plist::ProfileFile ini;
    if (!ini.Load(PasswordListPath())) return std::nullopt;
    return RevealCredentials(ini.ReadString(kPasswordListSection, key));
}

int FindListPassword(const std::string& key, std::string& password) {
    const auto found = LookupListPassword(key);
    if (!found) return 0;
    password = found->password;
    return 1;
}

bool WriteListPassword(const std::string& key, const std::string& user, const std::string& password) {
    if (!IsStorableKey(key)) return false;
    const auto stored = ProtectCredentials({user, password});
    if (!stored) return false;
    std::lock_guard lock(FileMutex());
    plist::ProfileFile ini;
    if (!ini.Load(PasswordListPath())) return false;
    ini.WriteString(kPasswordListSection, key, *stored);
    return ini.Save(PasswordListPath());
}

bool ClearPasswordList() {
    std::lock_guard lock(FileMutex());
    plist::ProfileFile ini;
    if (!ini.Load(PasswordListPath())) return false;
    ini.EraseSection(kPasswordListSection);
    return ini.Save(PasswordListPath());
}

} // namespace zul::library
