#include "net/protected_text.h"

namespace zul::net {

TextProtection& Protection() {
    static TextProtection protection = PlatformProtection();
    return protection;
}

namespace {

constexpr std::string_view kProtectedPrefix = "dpapi:";
constexpr char kB64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

} // namespace

std::string Base64Encode(std::string_view bytes) {
    std::string out;
    std::size_t i = 0;
    while (i + 2 < bytes.size()) {
        const unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) |
                           (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                           static_cast<unsigned char>(bytes[i + 2]);
        out += kB64[(v >> 18) & 63];
        out += kB64[(v >> 12) & 63];
        out += kB64[(v >> 6) & 63];
        out += kB64[v & 63];
        i += 3;
    }
    const std::size_t rest = bytes.size() - i;
    if (rest) {
        unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        if (rest == 2) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        out += kB64[(v >> 18) & 63];
        out += kB64[(v >> 12) & 63];
        out += rest == 2 ? kB64[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

bool Base64Decode(std::string_view text, std::string& out) {
    out.clear();
    if (text.size() % 4 != 0) return false;
    auto val = [](char c) -> int {
        if (c >= 'A' && c <= 'Z') return c - 'A';
        if (c >= 'a' && c <= 'z') return c - 'a' + 26;
        if (c >= '0' && c <= '9') return c - '0' + 52;
        if (c == '+') return 62;
        if (c == '/') return 63;
        return -1;
    };
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        const int pad = last ? (text[i + 3] == '=') + (text[i + 2] == '=') : 0;
        if (pad == 1 && text[i + 2] == '=') return false;
        int v[4];
        for (int k = 0; k < 4 - pad; ++k)
            if ((v[k] = val(text[i + k])) < 0) return false;
        const unsigned n = (v[0] << 18) | (v[1] << 12) | (pad < 2 ? v[2] << 6 : 0) | (pad < 1 ? v[3] : 0);
        out += static_cast<char>((n >> 16) & 255);
        if (pad < 2) out += static_cast<char>((n >> 8) & 255);
        if (pad < 1) out += static_cast<char>(n & 255);
    }
    return true;
}

bool ProtectPassword(const std::string& plain, std::string& stored) {
    if (plain.empty()) {
        stored.clear();
        return true;
    }
    std::string blob;
    const TextProtection& p = Protection();
    if (!p.protect || !p.protect(plain, blob)) return false;
    stored = std::string(kProtectedPrefix) + Base64Encode(blob);
    return true;
}

bool RevealPassword(const std::string& stored, std::string& plain) {
    if (stored.compare(0, kProtectedPrefix.size(), kProtectedPrefix) != 0) {
        plain = stored;
        return true;
    }
    std::string blob;
    const TextProtection& p = Protection();
    if (!Base64Decode(std::string_view(stored).substr(kProtectedPrefix.size()), blob) || !p.unprotect ||
        !p.unprotect(blob, plain)) {
        plain.clear();
        return false;
    }
    return true;
}

} // namespace zul::net
