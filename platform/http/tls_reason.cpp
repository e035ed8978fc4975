#include "platform/http/tls_reason.h"

namespace zul::http {

int TlsErrorNumber(TlsFailure failure) {
    switch (failure) {
    case TlsFailure::None:
        return 0;
    case TlsFailure::Handshake:
        return kTlsErrorHandshake;
    case TlsFailure::UntrustedIssuer:
        return kTlsErrorUntrustedIssuer;
    case TlsFailure::NameMismatch:
        return kTlsErrorNameMismatch;
    case TlsFailure::Expired:
        return kTlsErrorExpired;
    case TlsFailure::InvalidCertificate:
        return kTlsErrorInvalidCertificate;
    }
    return kTlsErrorHandshake;
}

bool IsTlsErrorNumber(int number) {
    return number >= kTlsErrorHandshake && number <= kTlsErrorInvalidCertificate;
}

std::string TlsReasonText(TlsFailure failure) {
    switch (failure) {
    case TlsFailure::None:
        return {};
    case TlsFailure::Handshake:
        return "The secure connection could not be established.";
    case TlsFailure::UntrustedIssuer:
        return "The server's certificate was issued by an authority that is not trusted.";
    case TlsFailure::NameMismatch:
        return "The server's certificate was issued for another name than the server's.";
    case TlsFailure::Expired:
        return "The server's certificate has expired or is not yet valid.";
    case TlsFailure::InvalidCertificate:
        return "The server's certificate is not valid.";
    }
    return {};
}

TlsFailure TlsFailureOfStatus(std::uint32_t status) {
    switch (status) {
    case 0:
        return TlsFailure::None;
    case 0x800B0109: // CERT_E_UNTRUSTEDROOT
    case 0x800B010A: // CERT_E_CHAINING: no path to a root at all
    case 0x800B010D: // CERT_E_UNTRUSTEDTESTROOT
    case 0x800B0111: // CERT_E_UNTRUSTEDCA
    case 0x800B0107: // CERT_E_ISSUERCHAINING
    case 0x80090325: // SEC_E_UNTRUSTED_ROOT
        return TlsFailure::UntrustedIssuer;
    case 0x800B010F: // CERT_E_CN_NO_MATCH
    case 0x80090322: // SEC_E_WRONG_PRINCIPAL
        return TlsFailure::NameMismatch;
    case 0x800B0101: // CERT_E_EXPIRED
    case 0x800B0102: // CERT_E_VALIDITYPERIODNESTING
    case 0x80090328: // SEC_E_CERT_EXPIRED
        return TlsFailure::Expired;
    default:
        break;
    }
    // The rest of the certificate and trust facilities: a certificate refused
    // for a reason of its own (bad signature, wrong usage, revoked, bad name
    // constraints, ...).
    const std::uint32_t facility = status & 0xFFFF0000u;
    if (facility == 0x800B0000u || (status & 0xFFFFF000u) == 0x80096000u ||
        status == 0x80092010u /* CRYPT_E_REVOKED */ || status == 0x80090327u /* SEC_E_CERT_UNKNOWN */ ||
        status == 0x80090329u /* SEC_E_CERT_WRONG_USAGE */)
        return TlsFailure::InvalidCertificate;
    return TlsFailure::Handshake;
}

TlsFailure TlsFailureOfChainTrust(std::uint32_t errorStatus) {
    constexpr std::uint32_t kNotTimeValid = 0x00000001, kNotTimeNested = 0x00000002;
    constexpr std::uint32_t kUntrustedRoot = 0x00000020, kPartialChain = 0x00010000,
                            kExplicitDistrust = 0x04000000;
    // Revocation status unknown (0x40), offline revocation (0x01000000), no
    // issuance policy (0x02000000), weak signature (0x00100000) and the
    // trust-list bits (0x00020000 .. 0x00080000) refuse nothing here.
    constexpr std::uint32_t kRefusing = 0x00000004 /* revoked */ | 0x00000008 /* signature */ |
                                        0x00000010 /* usage */ | 0x00000080 /* cyclic */ | 0x00000100 |
                                        0x00000200 | 0x00000400 | 0x00000800 | 0x00001000 | 0x00002000 |
                                        0x00004000 | 0x00008000; // extensions and constraints
    if (errorStatus & (kUntrustedRoot | kPartialChain | kExplicitDistrust))
        return TlsFailure::UntrustedIssuer;
    if (errorStatus & (kNotTimeValid | kNotTimeNested)) return TlsFailure::Expired;
    if (errorStatus & kRefusing) return TlsFailure::InvalidCertificate;
    return TlsFailure::None;
}

} // namespace zul::http
