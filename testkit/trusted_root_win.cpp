#include "testkit/trusted_root_win.h"

#include <windows.h>
#include <wincrypt.h>

#include "testkit/files.h"

namespace zul::testkit {
namespace {

HCERTSTORE OpenRoot() {
    return CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0, CERT_SYSTEM_STORE_CURRENT_USER, L"Root");
}

} // namespace

TrustedRoot::TrustedRoot(const std::filesystem::path& pemFile) {
    const std::string pem = ReadAll(pemFile);
    DWORD size = 0;
    if (pem.empty() || !CryptStringToBinaryA(pem.c_str(), static_cast<DWORD>(pem.size()),
                                             CRYPT_STRING_BASE64HEADER, nullptr, &size, nullptr, nullptr)) {
        error_ = "no certificate in " + pemFile.string();
        return;
    }
    der_.resize(size);
    CryptStringToBinaryA(pem.c_str(), static_cast<DWORD>(pem.size()), CRYPT_STRING_BASE64HEADER,
                         reinterpret_cast<BYTE*>(der_.data()), &size, nullptr, nullptr);
    der_.resize(size);
    HCERTSTORE store = OpenRoot();
    if (!store) {
        error_ = "the Root store does not open: " + std::to_string(GetLastError());
        return;
    }
    added_ = CertAddEncodedCertificateToStore(
                 store, X509_ASN_ENCODING, reinterpret_cast<const BYTE*>(der_.data()),
                 static_cast<DWORD>(der_.size()), CERT_STORE_ADD_REPLACE_EXISTING, nullptr) != FALSE;
    if (!added_) error_ = "the Root store refused the certificate: " + std::to_string(GetLastError());
    CertCloseStore(store, 0);
}

TrustedRoot::~TrustedRoot() {
    if (!added_) return;
    HCERTSTORE store = OpenRoot();
    if (!store) return;
    PCCERT_CONTEXT mine = CertCreateCertificateContext(
        X509_ASN_ENCODING, reinterpret_cast<const BYTE*>(der_.data()), static_cast<DWORD>(der_.size()));
    if (mine) {
        // Deleting frees the context it is given.
        if (PCCERT_CONTEXT found =
                CertFindCertificateInStore(store, X509_ASN_ENCODING, 0, CERT_FIND_EXISTING, mine, nullptr))
            CertDeleteCertificateFromStore(found);
        CertFreeCertificateContext(mine);
    }
    CertCloseStore(store, 0);
}

::testing::AssertionResult TrustedRoot::Trusted() const {
    if (added_) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << error_;
}

} // namespace zul::testkit
