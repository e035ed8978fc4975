// Passwords the program keeps in its own files (share passwords in Net.inf,
// proxy logins in Options.ini). The stored form is "dpapi:" + base64 of a blob
// that only the same user on the same machine can turn back (the platform's
// per-user data protection); any other value is a password in the clear, as
// older files hold it, and is read as such. An empty password stays empty.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace zul::net {

struct TextProtection {
    std::function<bool(const std::string& plain, std::string& blob)> protect;
    std::function<bool(const std::string& blob, std::string& plain)> unprotect;
};

// The protection in use: the platform's (Win32: the data-protection API; none
// in the native build) until something replaces it, as tests do. An empty
// function means protection is unavailable.
TextProtection& Protection();
[[nodiscard]] TextProtection PlatformProtection();

// false when protection is unavailable: the password must then not be written.
[[nodiscard]] bool ProtectPassword(const std::string& plain, std::string& stored);
// false when the value is in the protected form and cannot be turned back
// (plain is then empty, never the stored text).
[[nodiscard]] bool RevealPassword(const std::string& stored, std::string& plain);

[[nodiscard]] std::string Base64Encode(std::string_view bytes);
[[nodiscard]] bool Base64Decode(std::string_view text, std::string& out);

} // namespace zul::net
