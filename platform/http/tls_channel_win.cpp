#include "platform/http/tls_channel_win.h"

#include <winsock2.h>
#include <windows.h>
#define SECURITY_WIN32
#include <schannel.h>
#include <security.h>
#include <wincrypt.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace zul::http {
namespace {

// Raw bytes asked for per read. A record is at most 16 KB of data plus its
// overhead, so one or two reads bring a whole one.
constexpr int kReadPiece = 32 * 1024;
// Encrypted bytes held while a record is incomplete: far above the largest
// record, so only a peer that sends garbage reaches it.
constexpr std::size_t kMaxInbox = 256 * 1024;
// Handshake messages exchanged before giving up (a full handshake takes a
// handful; a peer that keeps it going forever is not a TLS server).
constexpr int kMaxHandshakeRounds = 64;

constexpr ULONG kIscFlags = ISC_REQ_SEQUENCE_DETECT | ISC_REQ_REPLAY_DETECT | ISC_REQ_CONFIDENTIALITY |
                            ISC_REQ_EXTENDED_ERROR | ISC_REQ_ALLOCATE_MEMORY | ISC_REQ_STREAM |
                            ISC_REQ_MANUAL_CRED_VALIDATION;

std::wstring Widen(const std::string& s) {
    if (s.empty()) return {};
    const int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
    std::wstring w(static_cast<std::size_t>(std::max(n, 0)), L'\0');
    if (n > 0) MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), w.data(), n);
    return w;
}

} // namespace

struct TlsChannel::Impl {
    RawSend send;
    RawRecv recv;
    std::wstring target;
    CredHandle cred{};
    bool haveCred = false;
    CtxtHandle ctx{};
    bool haveCtx = false;
    SecPkgContext_StreamSizes sizes{};
    std::vector<char> in; // encrypted bytes received and not yet used
    std::size_t inLen = 0;
    std::string plain; // decrypted bytes not yet handed out
    std::size_t plainPos = 0;
    bool closed = false; // the server's close_notify arrived
    int socketError = 0;

    ~Impl() {
        if (haveCtx) DeleteSecurityContext(&ctx);
        if (haveCred) FreeCredentialsHandle(&cred);
    }

    // Appends what the socket has to the inbox: >0 bytes added, 0 the peer
    // closed, <0 failed (an inbox too full for any record counts as failed).
    int ReadMore() {
        if (inLen >= kMaxInbox) return -1;
        if (in.size() < inLen + kReadPiece) in.resize(inLen + kReadPiece);
        const int n = recv(in.data() + inLen, kReadPiece);
        if (n < 0) socketError = WSAGetLastError();
        if (n > 0) inLen += static_cast<std::size_t>(n);
        return n;
    }

    // Sends a token Schannel made and frees it.
    bool SendToken(SecBuffer& out) {
        bool ok = true;
        if (out.pvBuffer) {
            if (out.cbBuffer)
                ok = send(static_cast<const char*>(out.pvBuffer), static_cast<int>(out.cbBuffer));
            FreeContextBuffer(out.pvBuffer);
            out.pvBuffer = nullptr;
        }
        if (!ok && socketError == 0) socketError = WSAGetLastError();
        return ok;
    }

    // Keeps the bytes a call left unread (SECBUFFER_EXTRA) at the inbox's front.
    void KeepExtra(const SecBuffer& extra) {
        if (extra.BufferType == SECBUFFER_EXTRA && extra.cbBuffer > 0 && extra.cbBuffer <= inLen) {
            std::memmove(in.data(), in.data() + inLen - extra.cbBuffer, extra.cbBuffer);
            inLen = extra.cbBuffer;
        } else {
            inLen = 0;
        }
    }

    TlsHandshakeResult Cut() const {
        TlsHandshakeResult r;
        r.failure = TlsFailure::Handshake;
        r.socketError = socketError;
        return r;
    }

    static TlsHandshakeResult Failed(SECURITY_STATUS st) {
        TlsHandshakeResult r;
        r.status = static_cast<std::uint32_t>(st);
        r.failure = TlsFailureOfStatus(r.status);
        if (r.failure == TlsFailure::None) r.failure = TlsFailure::Handshake;
        return r;
    }

    // Runs the handshake (or, on a live session, the messages the server sent
    // after it) until Schannel has what it needs.
    TlsHandshakeResult Negotiate() {
        SECURITY_STATUS st;
        if (!haveCtx) {
            SecBuffer out{0, SECBUFFER_TOKEN, nullptr};
            SecBufferDesc outDesc{SECBUFFER_VERSION, 1, &out};
            ULONG attrs = 0;
            st = InitializeSecurityContextW(&cred, nullptr, target.data(), kIscFlags, 0, 0, nullptr, 0, &ctx,
                                            &outDesc, &attrs, nullptr);
            if (st != SEC_I_CONTINUE_NEEDED) {
                if (out.pvBuffer) FreeContextBuffer(out.pvBuffer);
                if (st == SEC_E_OK) haveCtx = true;
                return Failed(st == SEC_E_OK ? SEC_E_INTERNAL_ERROR : st);
            }
            haveCtx = true;
            if (!SendToken(out)) return Cut();
        }
        for (int round = 0; round < kMaxHandshakeRounds; ++round) {
            if (inLen == 0 && ReadMore() <= 0) return Cut();
            SecBuffer inBufs[2] = {{static_cast<ULONG>(inLen), SECBUFFER_TOKEN, in.data()},
                                   {0, SECBUFFER_EMPTY, nullptr}};
            SecBufferDesc inDesc{SECBUFFER_VERSION, 2, inBufs};
            SecBuffer out{0, SECBUFFER_TOKEN, nullptr};
            SecBufferDesc outDesc{SECBUFFER_VERSION, 1, &out};
            ULONG attrs = 0;
            st = InitializeSecurityContextW(&cred, &ctx, target.data(), kIscFlags, 0, 0, &inDesc, 0, nullptr,
                                            &outDesc, &attrs, nullptr);
            if (st == SEC_E_INCOMPLETE_MESSAGE) {
                if (out.pvBuffer) FreeContextBuffer(out.pvBuffer);
                if (ReadMore() <= 0) return Cut();
                continue;
            }
            // A token made on a failure is the alert that tells the server why.
            const bool sent = SendToken(out);
            if (st == SEC_E_OK || st == SEC_I_CONTINUE_NEEDED) {
                if (!sent) return Cut();
                KeepExtra(inBufs[1]);
                if (st == SEC_E_OK) return {};
                continue;
            }
            if (st == SEC_I_INCOMPLETE_CREDENTIALS) {
                // The server asks for a client certificate: we have none and
                // go on without one, with the same input.
                continue;
            }
            return Failed(st);
        }
        return Failed(SEC_E_INTERNAL_ERROR);
    }

    // The server's certificate: its chain against the system's store, then
    // the SSL policy with the host name.
    TlsHandshakeResult Verify() {
        PCCERT_CONTEXT cert = nullptr;
        SECURITY_STATUS st = QueryContextAttributesW(&ctx, SECPKG_ATTR_REMOTE_CERT_CONTEXT, &cert);
        if (st != SEC_E_OK || !cert) {
            TlsHandshakeResult r;
            r.failure = TlsFailure::InvalidCertificate;
            r.status = static_cast<std::uint32_t>(st);
            return r;
        }
        LPSTR usages[] = {const_cast<LPSTR>(szOID_PKIX_KP_SERVER_AUTH),
                          const_cast<LPSTR>(szOID_SERVER_GATED_CRYPTO),
                          const_cast<LPSTR>(szOID_SGC_NETSCAPE)};
        CERT_CHAIN_PARA para{};
        para.cbSize = sizeof para;
        para.RequestedUsage.dwType = USAGE_MATCH_TYPE_OR;
        para.RequestedUsage.Usage.cUsageIdentifier = 3;
        para.RequestedUsage.Usage.rgpszUsageIdentifier = usages;
        PCCERT_CHAIN_CONTEXT chain = nullptr;
        // The certificates the server sent (its store) serve as intermediates;
        // the roots come from the system's store only.
        const BOOL built =
            CertGetCertificateChain(nullptr, cert, nullptr, cert->hCertStore, &para, 0, nullptr, &chain);
        const DWORD buildError = built ? 0 : GetLastError();
        CertFreeCertificateContext(cert);
        if (!built || !chain) {
            TlsHandshakeResult r;
            r.failure = TlsFailure::InvalidCertificate;
            r.status = buildError;
            return r;
        }
        SSL_EXTRA_CERT_CHAIN_POLICY_PARA ssl{};
        ssl.cbSize = sizeof ssl;
        ssl.dwAuthType = AUTHTYPE_SERVER;
        ssl.fdwChecks = 0; // nothing ignored
        ssl.pwszServerName = target.data();
        CERT_CHAIN_POLICY_PARA policy{};
        policy.cbSize = sizeof policy;
        policy.pvExtraPolicyPara = &ssl;
        CERT_CHAIN_POLICY_STATUS status{};
        status.cbSize = sizeof status;
        const BOOL checked = CertVerifyCertificateChainPolicy(CERT_CHAIN_POLICY_SSL, chain, &policy, &status);
        const DWORD checkError = checked ? 0 : GetLastError();
        const std::uint32_t trust = chain->TrustStatus.dwErrorStatus;
        CertFreeCertificateChain(chain);
        TlsHandshakeResult r;
        if (!checked) {
            r.failure = TlsFailure::InvalidCertificate;
            r.status = checkError;
        } else if ((r.failure = TlsFailureOfChainTrust(trust)) != TlsFailure::None) {
            r.status = trust;
        } else if (status.dwError != 0) {
            r.status = status.dwError;
            r.failure = TlsFailureOfStatus(status.dwError);
            if (r.failure == TlsFailure::None || r.failure == TlsFailure::Handshake)
                r.failure = TlsFailure::InvalidCertificate;
        }
        return r;
    }
};

TlsChannel::TlsChannel(RawSend send, RawRecv recv) : impl_(std::make_unique<Impl>()) {
    impl_->send = std::move(send);
    impl_->recv = std::move(recv);
}

TlsChannel::~TlsChannel() = default;

int TlsChannel::SocketError() const {
    return impl_->socketError;
}

TlsHandshakeResult TlsChannel::Handshake(const std::string& host) {
    Impl& m = *impl_;
    m.target = Widen(host);
    SCHANNEL_CRED cred{};
    cred.dwVersion = SCHANNEL_CRED_VERSION;
    // The certificate is checked by Verify, with the host name; no client
    // certificate is offered.
    cred.dwFlags = SCH_CRED_MANUAL_CRED_VALIDATION | SCH_CRED_NO_DEFAULT_CREDS;
    SECURITY_STATUS st =
        AcquireCredentialsHandleW(nullptr, const_cast<wchar_t*>(UNISP_NAME_W), SECPKG_CRED_OUTBOUND, nullptr,
                                  &cred, nullptr, nullptr, &m.cred, nullptr);
    if (st != SEC_E_OK) return Impl::Failed(st);
    m.haveCred = true;
    TlsHandshakeResult r = m.Negotiate();
    if (!r.Ok()) return r;
    st = QueryContextAttributesW(&m.ctx, SECPKG_ATTR_STREAM_SIZES, &m.sizes);
    if (st != SEC_E_OK || m.sizes.cbMaximumMessage == 0)
        return Impl::Failed(st == SEC_E_OK ? SEC_E_INTERNAL_ERROR : st);
    return m.Verify();
}

bool TlsChannel::Send(const char* data, std::size_t n) {
    Impl& m = *impl_;
    if (!m.haveCtx || m.sizes.cbMaximumMessage == 0) return false;
    std::vector<char> msg(m.sizes.cbHeader + m.sizes.cbMaximumMessage + m.sizes.cbTrailer);
    while (n > 0) {
        const ULONG piece = static_cast<ULONG>(std::min<std::size_t>(n, m.sizes.cbMaximumMessage));
        std::memcpy(msg.data() + m.sizes.cbHeader, data, piece);
        SecBuffer b[4] = {
            {m.sizes.cbHeader, SECBUFFER_STREAM_HEADER, msg.data()},
            {piece, SECBUFFER_DATA, msg.data() + m.sizes.cbHeader},
            {m.sizes.cbTrailer, SECBUFFER_STREAM_TRAILER, msg.data() + m.sizes.cbHeader + piece},
            {0, SECBUFFER_EMPTY, nullptr}};
        SecBufferDesc d{SECBUFFER_VERSION, 4, b};
        if (EncryptMessage(&m.ctx, 0, &d, 0) != SEC_E_OK) return false;
        // The record is header, data and the trailer as long as it came out.
        const int total = static_cast<int>(b[0].cbBuffer + b[1].cbBuffer + b[2].cbBuffer);
        if (!m.send(msg.data(), total)) {
            if (m.socketError == 0) m.socketError = WSAGetLastError();
            return false;
        }
        data += piece;
        n -= piece;
    }
    return true;
}

int TlsChannel::Recv(char* buf, int n) {
    Impl& m = *impl_;
    if (!m.haveCtx || n <= 0) return -1;
    for (;;) {
        if (m.plainPos < m.plain.size()) {
            const std::size_t take =
                std::min<std::size_t>(static_cast<std::size_t>(n), m.plain.size() - m.plainPos);
            std::memcpy(buf, m.plain.data() + m.plainPos, take);
            m.plainPos += take;
            return static_cast<int>(take);
        }
        m.plain.clear();
        m.plainPos = 0;
        if (m.closed) return 0;
        if (m.inLen > 0) {
            SecBuffer b[4] = {{static_cast<ULONG>(m.inLen), SECBUFFER_DATA, m.in.data()},
                              {0, SECBUFFER_EMPTY, nullptr},
                              {0, SECBUFFER_EMPTY, nullptr},
                              {0, SECBUFFER_EMPTY, nullptr}};
            SecBufferDesc d{SECBUFFER_VERSION, 4, b};
            const SECURITY_STATUS st = DecryptMessage(&m.ctx, &d, 0, nullptr);
            if (st == SEC_E_OK || st == SEC_I_RENEGOTIATE || st == SEC_I_CONTEXT_EXPIRED) {
                const SecBuffer* data = nullptr;
                const SecBuffer* extra = nullptr;
                for (const auto& x : b) {
                    if (x.BufferType == SECBUFFER_DATA) data = &x;
                    if (x.BufferType == SECBUFFER_EXTRA) extra = &x;
                }
                // The plain text lies inside the inbox: take it before the
                // unread rest moves to the front.
                if (data && data->cbBuffer > 0)
                    m.plain.assign(static_cast<const char*>(data->pvBuffer), data->cbBuffer);
                if (extra)
                    m.KeepExtra(*extra);
                else
                    m.inLen = 0;
                if (st == SEC_I_CONTEXT_EXPIRED) m.closed = true;
                if (st == SEC_I_RENEGOTIATE) {
                    // Handshake messages after the handshake (a session
                    // ticket, a key update): they go back to the context.
                    if (!m.Negotiate().Ok()) return -1;
                }
                continue;
            }
            if (st != SEC_E_INCOMPLETE_MESSAGE) return -1;
        }
        // The end of the connection ends the session too: servers commonly
        // close without close_notify, and the length of an answer comes from
        // its HTTP framing, which tells a short body for what it is.
        const int got = m.ReadMore();
        if (got == 0 && m.inLen == 0) return 0;
        if (got <= 0) return -1;
    }
}

} // namespace zul::http
