// Why a secure (https) connection failed: the kinds the client tells apart,
// the transfer error number each is reported under and the text that names
// it. The numbers and texts also stand in the transfer error texts
// (data\errors.ini), which the transfer engine shows by number.
#pragma once

#include <cstdint>
#include <string>

namespace zul::http {

enum class TlsFailure {
    None,
    Handshake,          // no secure session (the server does not speak TLS, no common protocol, cut off)
    UntrustedIssuer,    // the chain does not end at a root the system trusts
    NameMismatch,       // the certificate names another host
    Expired,            // outside its validity period
    InvalidCertificate, // anything else the check refused (signature, usage, revocation, ...)
};

// The transfer error numbers of the failures.
enum : int {
    kTlsErrorHandshake = 80,
    kTlsErrorUntrustedIssuer = 81,
    kTlsErrorNameMismatch = 82,
    kTlsErrorExpired = 83,
    kTlsErrorInvalidCertificate = 84,
};

// The number a failure is reported under; 0 for None.
[[nodiscard]] int TlsErrorNumber(TlsFailure failure);
[[nodiscard]] bool IsTlsErrorNumber(int number);
// The text that names the reason; empty for None.
[[nodiscard]] std::string TlsReasonText(TlsFailure failure);
// The failure a status stands for: the error of the certificate chain's
// policy check (CERT_E_*, TRUST_E_*, CRYPT_E_*) or an SSPI status of the
// handshake (SEC_E_*). 0 is None; an unknown status is a handshake failure.
[[nodiscard]] TlsFailure TlsFailureOfStatus(std::uint32_t status);
// The failure the error bits of a built certificate chain stand for
// (CERT_TRUST_* of its trust status), None when they hold nothing that
// refuses it. The chain is judged by these bits as well as by the SSL
// policy: a policy check alone lets a chain that stops short of any root
// through on some systems. Revocation that could not be checked, and
// certificate trust lists, are not reasons.
[[nodiscard]] TlsFailure TlsFailureOfChainTrust(std::uint32_t errorStatus);

} // namespace zul::http
