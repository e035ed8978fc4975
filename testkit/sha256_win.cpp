#include "testkit/sha256_win.h"

#include <windows.h>

#include <bcrypt.h>

namespace zul::testkit {

std::string Sha256Hex(const std::string& bytes) {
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

} // namespace zul::testkit
