#include "platform/http/tls_reason.h"

#include <gtest/gtest.h>

#include <set>

using namespace zul::http;

TEST(TlsReason, StatusesOfTheHandshakeAndTheChainPolicy) {
    struct {
        std::uint32_t status;
        TlsFailure failure;
    } cases[] = {
        {0, TlsFailure::None},
        {0x800B0109, TlsFailure::UntrustedIssuer},    // untrusted root
        {0x800B010A, TlsFailure::UntrustedIssuer},    // no chain to any root
        {0x80090325, TlsFailure::UntrustedIssuer},    // the handshake's own verdict
        {0x800B010F, TlsFailure::NameMismatch},       // common name
        {0x80090322, TlsFailure::NameMismatch},       // wrong principal
        {0x800B0101, TlsFailure::Expired},            //
        {0x80090328, TlsFailure::Expired},            //
        {0x800B010C, TlsFailure::InvalidCertificate}, // revoked
        {0x80096004, TlsFailure::InvalidCertificate}, // bad signature
        {0x800B0110, TlsFailure::InvalidCertificate}, // wrong usage
        {0x80090308, TlsFailure::Handshake},          // invalid token
        {0x80090331, TlsFailure::Handshake},          // no common algorithm
    };
    for (const auto& c : cases)
        EXPECT_EQ(TlsFailureOfStatus(c.status), c.failure) << std::hex << c.status;
}

TEST(TlsReason, TrustBitsOfABuiltChain) {
    struct {
        std::uint32_t bits;
        TlsFailure failure;
    } cases[] = {
        {0, TlsFailure::None},
        {0x00010000, TlsFailure::UntrustedIssuer},    // stops short of any root
        {0x00000020, TlsFailure::UntrustedIssuer},    // a root nobody trusts
        {0x00000021, TlsFailure::UntrustedIssuer},    // untrusted comes first
        {0x00000001, TlsFailure::Expired},            //
        {0x00000009, TlsFailure::Expired},            // expired comes before a bad signature
        {0x00000008, TlsFailure::InvalidCertificate}, // signature
        {0x00000010, TlsFailure::InvalidCertificate}, // usage
        {0x00000040, TlsFailure::None},               // revocation unknown (not asked for)
        {0x01000040, TlsFailure::None},               // offline revocation
        {0x00100000 | 0x00020000, TlsFailure::None},  // weak signature, trust-list bits
    };
    for (const auto& c : cases)
        EXPECT_EQ(TlsFailureOfChainTrust(c.bits), c.failure) << std::hex << c.bits;
}

TEST(TlsReason, EachFailureHasANumberAndAText) {
    std::set<int> numbers;
    std::set<std::string> texts;
    for (TlsFailure f : {TlsFailure::Handshake, TlsFailure::UntrustedIssuer, TlsFailure::NameMismatch,
                         TlsFailure::Expired, TlsFailure::InvalidCertificate}) {
        const int n = TlsErrorNumber(f);
        EXPECT_TRUE(IsTlsErrorNumber(n)) << n;
        numbers.insert(n);
        texts.insert(TlsReasonText(f));
    }
    EXPECT_EQ(numbers.size(), 5u);
    EXPECT_EQ(texts.size(), 5u);
    EXPECT_EQ(TlsErrorNumber(TlsFailure::None), 0);
    EXPECT_EQ(TlsReasonText(TlsFailure::None), "");
    // The neighbours are other errors: socket and HTTP codes stay apart.
    for (int other : {0, 64, 66, 79, 85, 401, 10060})
        EXPECT_FALSE(IsTlsErrorNumber(other)) << other;
}
