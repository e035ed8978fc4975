// PasswordList.ini in the library folder: the user names and passwords the
// user chose to remember, one value per place in section [List]. Values are
// written protected for the current user (as Net.inf keeps share passwords);
// older values in the program's former form (user name, byte 255, password,
// every byte but the separator offset by one fixed value) are still read.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zul::library {

inline constexpr char kPasswordListFile[] = "PasswordList.ini";
inline constexpr char kPasswordListSection[] = "List";
// The offset of the former form, and how much of such a value counted.
inline constexpr unsigned char kLegacyOffset = 0x33;
inline constexpr std::size_t kLegacyValueBytes = 99;

struct Credentials {
    std::string user, password;
    bool operator==(const Credentials&) const = default;
};

// The library folder's PasswordList.ini.
[[nodiscard]] std::string PasswordListPath();

// The stored form of credentials; nothing when protection is unavailable
// (they must then not be written).
[[nodiscard]] std::optional<std::string> ProtectCredentials(const Credentials& c);
// Credentials from a stored value: the protected form, or the former one.
// Nothing for an empty value or a protected one that cannot be turned back
// (written by another user, damaged).
[[nodiscard]] std::optional<Credentials> RevealCredentials(std::string_view value);
// The former form of credentials (for tests of files older programs wrote).
[[nodiscard]] std::string LegacyCredentials(const Credentials& c);

// The stored credentials of a place; nothing when there are none.
[[nodiscard]] std::optional<Credentials> LookupListPassword(const std::string& key);
// 1 and the stored password when the list holds the place, else 0.
[[nodiscard]] int FindListPassword(const std::string& key, std::string& password);
// Stores the credentials of a place, replacing earlier ones; false when they
// could not be protected, the file could not be saved, or the place cannot be
// a key of the file ("=", control characters, blanks around it, a leading "["
// or ";"): such a place is never remembered, and never looked up.
[[nodiscard]] bool WriteListPassword(const std::string& key, const std::string& user,
                                     const std::string& password);
// Forgets every place.
[[nodiscard]] bool ClearPasswordList();

} // namespace zul::library
