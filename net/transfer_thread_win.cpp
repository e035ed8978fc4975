#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "net/transfer_win.h"
#include "net/url_texts.h"
#include "platform/http/http_client_win.h"

namespace zul::net {

namespace {
TIHTTPFTPThread::WriteErrorHook g_writeError = nullptr;

std::uint64_t Now() {
    return GetTickCount64();
}

std::string Lower(std::string s) {
    for (auto& c : s)
        c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    return s;
}

constexpr size_t kCaptureMax = 10000;
} // namespace

void TIHTTPFTPThread::SetWriteErrorHook(WriteErrorHook hook) {
    g_writeError = hook;
}

std::shared_ptr<TIHTTPFTPThread> TIHTTPFTPThread::Start(const std::string& location, int mode,
                                                        TIHTTPFTPThreadParams& params,
                                                        TIHTTPFTPStream* stream) {
    std::shared_ptr<TIHTTPFTPThread> t(new TIHTTPFTPThread());
    t->mode_ = mode;
    t->modeAfterLogin_ = mode == kModeReportThenGet ? kModeFile : mode;
    t->stream_ = stream;
    t->retriesLeft_ = params.RetryCount;
    t->user_ = params.ServerUserName;
    t->password_ = params.ServerPassword;
    // Splitting the location: the ring is switched off first and on again for
    // the endless schemes.
    stream->SetRingMode(-1);
    int proto = GetURLProtocolType(location);
    switch (proto) {
    case kProtoHttp:
        // https keeps its scheme: the request goes inside a TLS session, and a
        // failed one never falls back to http.
        if (GetURLProtocol(location) == kSecureHttp) t->scheme_ = kSecureHttp;
        t->url_ = location.substr(t->scheme_.size());
        t->protocol_ = kProtoHttp;
        break;
    case kProtoRdo:
        t->url_ = location.substr(6);
        t->protocol_ = kProtoHttp;
        stream->SetRingMode(TIAPIFileStream::kRingCapacity);
        break;
    case kProtoFtp:
        t->url_ = location.substr(6);
        t->protocol_ = kProtoFtp;
        break;
    case kProtoMms:
        t->url_ = location.substr(6);
        t->protocol_ = kProtoMms;
        stream->SetRingMode(TIAPIFileStream::kRingCapacity);
        break;
    case kProtoZul:
        // A peer location is not fetched over HTTP: "http://zul://..." would
        // only confuse a web server with the peer's address.
        t->url_ = location;
        t->protocol_ = kProtoZul;
        t->refused_ = true;
        break;
    default:
        t->url_ = location;
        t->protocol_ = kProtoHttp;
        proto = kProtoHttp;
        break;
    }
    params.Protocol = proto;
    t->params_ = params;
    t->self_ = t;
    t->TIRegThread::Start();
    return t;
}

TIHTTPFTPThread::TIHTTPFTPThread() : TIRegThread("TIHTTPFTPThread") {}

TIHTTPFTPThread::~TIHTTPFTPThread() = default;

void TIHTTPFTPThread::Execute() {
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_LOWEST);
    try {
        RunTransfer();
    } catch (...) {
        // Nothing may escape the thread: the stream must still learn the end.
        finished_ = true;
    }
    TIHTTPFTPStream* s = stream_;
    {
        std::lock_guard<std::mutex> g(clientMutex_);
        http_.reset();
        ftpAbort_ = nullptr;
    }
    auto keep = std::move(self_);
    // Last touch of the stream: after this its owner may destroy it.
    s->SetTransferFinished(true);
}

void TIHTTPFTPThread::CloseThread() {
    finished_ = true;
    stopped_ = true;
    Disconnect();
}

void TIHTTPFTPThread::Disconnect() {
    abort_ = true;
    std::lock_guard<std::mutex> g(clientMutex_);
    if (http_) http_->Abort();
    if (ftpAbort_) ftpAbort_();
}

std::string TIHTTPFTPThread::DisplayUrl() const {
    return StripURLCredentials(scheme_ + url_);
}

void TIHTTPFTPThread::SendStatus(int type, const std::string& text) {
    if (params_.Handlers.Status) params_.Handlers.Status(type, text);
}

void TIHTTPFTPThread::ReportError(int number) {
    stream_->SetTransferResult(number);
    stopped_ = true;
    finished_ = true;
    acceptBody_ = false;
    if (params_.Handlers.Error) params_.Handlers.Error(number);
}

bool TIHTTPFTPThread::WriteToStream(std::int64_t offset, const char* bytes, int count) {
    int done = 0;
    while (done < count) {
        const bool ring = stream_->IsRingMode();
        int piece = count - done;
        if (ring) piece = std::min(piece, TIAPIFileStream::kRingCapacity);
        int put = stream_->SeekAndWrite(offset + done, soFromBeginning, bytes + done, piece);
        if (put > 0) done += put;
        if (done == count) return true;
        // A full ring holds bytes the reader has not taken yet: wait for room
        // instead of overwriting them (the server is held back meanwhile). A
        // stop or a close ends the wait.
        if (!ring || (put <= 0 && put != -2)) break;
        if (stopped_ || abort_) return false; // closed while waiting: no error
        stream_->WaitForChange(stream_->ChangeCount(), std::chrono::milliseconds(100));
    }
    writeFailed_ = true;
    ReportError(40);
    Disconnect();
    if (g_writeError)
        g_writeError("Error writing to file: " + stream_->GetFileName() + "\r\nPossible out of disk space!!!",
                     "ZUL Player 1.8");
    return false;
}

void TIHTTPFTPThread::SizeKnown(std::int64_t size) {
    expectedSize_ = size;
    stream_->SetFullSize(size);
    if (stream_->GetFileLength() > size) stream_->Truncate(size);
    SendStatus(kTransferTotalSize, std::to_string(size));
    sizeKnown_ = true;
}

void TIHTTPFTPThread::GenerateSpeedStatus(int speed, std::int64_t loaded, std::int64_t fullSize,
                                          bool sizeKnown, std::string& speedText, std::string& progress,
                                          std::string& percent) {
    speedText =
        speed < 1000 ? std::to_string(speed) + " b./sec" : FloatToStrDecimals(speed / 1024.0, 2) + " Kb./sec";
    if (sizeKnown) {
        // An empty file is complete: 100 %.
        int pc = fullSize > 0 ? static_cast<int>(loaded * 100 / fullSize) : 100;
        percent = std::to_string(pc);
        progress = percent + "% of " + FormatByteSize(fullSize) + " (at " + speedText + ")";
    } else {
        percent.clear();
        progress = FormatByteSize(loaded) + " (at " + speedText + ")";
    }
}

void TIHTTPFTPThread::ApplyRingValue() {
    // The owner's ring value decides whether an answer of unknown size goes
    // into the 1000000-byte ring: 0 leaves the mode the scheme chose, -1 turns
    // the ring off, any other value on. It is applied before the answer's
    // first byte is written, never later, so bytes already in the ring stay.
    const std::int32_t v = stream_->GetRingValue();
    if (v == 0) return;
    if (v == -1) {
        if (stream_->IsRingMode()) stream_->SetRingMode(-1);
    } else if (!stream_->IsRingMode()) {
        stream_->SetRingMode(v);
    }
}

void TIHTTPFTPThread::RunTransfer() {
    abort_ = false;
    connectedNoData_ = false;
    SendStatus(kTransferStarted, "");
    bool transfer = true;
    if (mode_ == kModeReport) {
        ReportBlocks();
        transfer = false;
    } else if (mode_ == kModeReportThenGet) {
        modeAfterLogin_ = kModeFile;
        ReportBlocks();
        transfer = !abort_;
        mode_ = kModeFile;
    } else if (mode_ == kModeReplayListing) {
        ReplayListing();
        transfer = false;
    }
    if (transfer) {
        transferRan_ = true;
        try {
            if (refused_) {
                ReportError(30);
                SendStatus(kTransferError, "Error!!!");
            } else if (protocol_ == kProtoFtp) {
                FtpTransfer();
            } else {
                HttpTransfer();
            }
        } catch (...) {
            ReportError(66);
            finished_ = true;
        }
    }
    // The registry's stop leaves without the completion: no result, no
    // transfer-done event; the stream learns the end from the finished flag.
    if (!leftByRegistry_) Complete();
}

void TIHTTPFTPThread::ReportBlocks() {
    SendStatus(kTransferReading, "Reading ...");
    if (!params_.Handlers.PacketReceived) return;
    TIStreamMap map = stream_->SnapshotMap();
    for (const auto& b : map.blocks) {
        params_.Handlers.PacketReceived(b.offset, 0, nullptr, b.length);
        if (abort_) break;
    }
}

void TIHTTPFTPThread::ReplayListing() {
    if (!params_.Handlers.ListItem) return;
    SendStatus(kTransferReading, "Reading ...");
    stream_->SetReadPosition(0);
    std::string text;
    std::vector<char> buf(4096);
    for (;;) {
        int n = stream_->ReadAvailable(buf.data(), 4096);
        if (n <= 0) break;
        text.append(buf.data(), static_cast<size_t>(n));
    }
    size_t pos = 0;
    while (!abort_) {
        size_t bar = text.find('|', pos);
        if (bar == std::string::npos) {
            std::string last = text.substr(pos);
            if (!last.empty()) params_.Handlers.ListItem(last, last[0] == 'd');
            break;
        }
        std::string rec = text.substr(pos, bar - pos);
        params_.Handlers.ListItem(rec, !rec.empty() && rec[0] == 'd');
        pos = bar + 1;
    }
}

void TIHTTPFTPThread::Complete() {
    for (;;) {
        if (!stopped_ && transferRan_) {
            const std::int64_t full = stream_->GetFullSize();
            const std::int64_t loaded = stream_->GetLoadedSize();
            if (full >= 0 && full != loaded && protocol_ != kProtoFtp) {
                // A jump to a reader's range is not a failure and uses no retry.
                if (jumpTarget_ >= 0 && canResume_) {
                    finished_ = false;
                    HttpTransfer();
                    continue;
                }
                if (retriesLeft_ != 0 && canResume_) {
                    if (connectedNoData_) --retriesLeft_;
                    finished_ = false;
                    HttpTransfer();
                    continue;
                }
                ReportError(64);
                success_ = false;
            } else if (full >= 0 && full != loaded && protocol_ == kProtoFtp) {
                ReportError(64);
                success_ = false;
            } else if (protocol_ == kProtoFtp && ftpPending_ && stream_->GetTransferResult() == 0) {
                success_ = false;
                ReportError(14);
            } else {
                success_ = true;
            }
        }
        break;
    }
    // An error page from a proxy instead of the file.
    if (protocol_ != kProtoFtp && success_ && !params_.HttpProxyAddress.empty() &&
        stream_->GetLoadedSize() < 10000 && !capture_.empty() &&
        Lower(capture_).find("socket error") != std::string::npos) {
        stream_->Clear();
        stream_->Truncate(0);
        success_ = false;
        ReportError(17);
    }
    SendStatus(kTransferDone, "Done");
    if (params_.Handlers.TransferDone) params_.Handlers.TransferDone();
    abort_ = false;
}

void TIHTTPFTPThread::CheckError(int code) {
    // The aborted request of a jump or a stop is not an error; answers of 400
    // and more were reported when their head arrived. A secure connection
    // that failed is reported under the number that names its reason.
    if (((code >= 10000 && code < 12000) || zul::http::IsTlsErrorNumber(code)) &&
        stream_->GetTransferResult() == 0 && !stopped_) {
        ReportError(code);
        SendStatus(kTransferError, "Error!!!");
    }
}

int TIHTTPFTPThread::GetNextBlock(std::int64_t packetEnd) {
    if (canResume_) {
        std::int64_t off = 0, len = 0;
        bool cont = false;
        if (stream_->GetNextBlockToLoad(off, len, cont) != 0) {
            finished_ = true;
            Disconnect();
            return -1;
        }
        // The connection goes on only when the range starts where it is (or
        // it is already inside the range): bytes must land at their offsets.
        if (cont && off <= packetEnd && packetEnd < off + len) {
            writePos_ = packetEnd;
            return 0;
        }
        if (off == packetEnd) {
            writePos_ = packetEnd;
            return 0;
        }
        writePos_ = off;
        jumpTarget_ = off;
        Disconnect();
        return 0;
    }
    writePos_ = packetEnd;
    if (stream_->IsStopped()) {
        Disconnect();
        stopped_ = true;
        finished_ = true;
        return -1;
    }
    return 0;
}

void TIHTTPFTPThread::HttpTransfer() {
    using zul::http::THttpCli;
    using zul::http::THttpState;
    // Resume position: the first byte the map lacks (the last byte on disk is
    // fetched again without a rollback), or the reader's range of a jump.
    std::int64_t start;
    if (jumpTarget_ >= 0) {
        start = jumpTarget_;
    } else {
        const std::int64_t have = stream_->FirstMissingByte();
        start = have - (params_.Rollback ? params_.Rollback : 1);
        if (start >= 1 && params_.Rollback) {
            stream_->Truncate(start);
        }
    }
    jumpTarget_ = -1;
    if (start < 1) {
        start = 0;
        capture_.clear();
        capturing_ = true;
    }
    writePos_ = start;
    std::string requestUrl = ReplaceAll((protocol_ == kProtoMms ? "mms://" : scheme_) + url_, " ", "%20");
    const std::string host = GetURLHost(scheme_ + url_);
    const std::string shownHost = StripURLCredentials(scheme_ + host).substr(scheme_.size());

    do {
        acceptBody_ = true;
        connBytes_ = 0;
        abort_ = false;
        SendStatus(kTransferContentType, "");
        SendStatus(kTransferConnecting, "Connecting to: " + shownHost);
        repeat_ = false;
        auto cli = std::make_unique<THttpCli>();
        THttpCli* c = cli.get();
        c->Proxy = params_.HttpProxyAddress;
        c->ProxyPort = std::to_string(params_.HttpProxyPort);
        c->ProxyUsername = params_.HttpProxyLogin;
        c->ProxyPassword = params_.HttpProxyPassword;
        c->Agent = kAgent;
        c->NoCache = true;
        c->ModifiedSince = 0;
        c->MultiThreaded = true;
        c->Username = user_;
        c->Password = password_;
        c->TimeOutMs = params_.TimeOut > 0 ? params_.TimeOut : 90000;
        // After a range answer that did not prove itself the file is fetched
        // whole, without asking for a range.
        c->ContentRangeBegin = rangeUnproven_ && writePos_ == 0 ? std::string() : std::to_string(writePos_);
        c->URL = requestUrl;
        c->OnSessionConnected = [&] {
            SendStatus(kTransferConnected,
                       "Connected to: " +
                           (params_.HttpProxyAddress.empty() ? shownHost : params_.HttpProxyAddress));
            connectedNoData_ = true;
        };
        c->OnStateChange = [&](THttpState st) {
            if (st == THttpState::httpReady) {
                finished_ = true;
                SendStatus(kTransferDisconnected, "Server Disconnected.");
            }
        };
        c->OnHeaderEnd = [&] {
            if (c->RcvdHeader().empty() && stream_->GetTransferResult() == 0) ReportError(16);
            int st = c->StatusCode();
            if (st == 401) {
                acceptBody_ = false;
                bool ok = false;
                std::string u = user_, p = password_;
                // Asked once per request: a login that failed again is an error.
                if (params_.Handlers.NeedAuthentication && loginAsks_ < 3)
                    params_.Handlers.NeedAuthentication(StripURLCredentials(scheme_ + url_), u, p, ok, 1);
                if (ok) {
                    repeat_ = true;
                    ++loginAsks_;
                    user_ = u;
                    password_ = p;
                } else {
                    repeat_ = false;
                    ReportError(401);
                    SendStatus(kTransferError, "Error!!!");
                }
            } else if (st >= 400 && st <= 599) {
                if (stream_->GetTransferResult() == 0) {
                    ReportError(st);
                    SendStatus(kTransferError, "Error!!!");
                }
                finished_ = true;
            }
        };
        // Nothing kept so far counts: the file is taken again from byte 0.
        auto restartFromZero = [&] {
            canResume_ = false;
            stream_->Clear();
            stream_->Truncate(0);
            writePos_ = 0;
            sizeKnown_ = false;
            capture_.clear();
            capturing_ = true;
        };
        c->OnDocBegin = [&] {
            int st = c->StatusCode();
            if (st != 200 && st != 206) return;
            if (!acceptBody_) return;
            if (st == 206 && !zul::http::RangeAnswerProven(st, c->ResponseHeader("Content-Range"),
                                                           c->ContentLength(), writePos_)) {
                // Not the part asked for: its bytes would land at wrong
                // offsets. Nothing of it is kept; the file starts again from 0
                // with a plain request, and a server that answers that with a
                // stray range too fails the transfer.
                acceptBody_ = false;
                if (rangeUnproven_) {
                    canResume_ = false;
                    if (stream_->GetTransferResult() == 0) {
                        ReportError(28);
                        SendStatus(kTransferError, "Error!!!");
                    }
                    finished_ = true;
                } else {
                    rangeUnproven_ = true;
                    restartFromZero();
                    repeat_ = true;
                }
                c->Abort();
                return;
            }
            if (st == 206) {
                canResume_ = true;
                if (!answerSeen_) SendStatus(kTransferCanResume, "This server can resume download");
            } else if (writePos_ != 0 || !answerSeen_) {
                // A whole file in answer to a range: start again from 0 so no
                // byte lands at a wrong offset.
                restartFromZero();
            }
            answerSeen_ = true;
            if (c->ContentLength() >= 0 && stream_->GetTransferResult() == 0 && !repeat_ && !sizeKnown_) {
                stream_->SetRingMode(-1);
                SizeKnown(c->ContentLength() + writePos_);
            }
        };
        c->OnDocData = [&](const char* data, size_t n) {
            if (connectedNoData_) {
                connectedNoData_ = false;
                firstDataTick_ = Now();
                SendStatus(kTransferContentType, c->ContentType());
                if (!sizeKnown_ && acceptBody_) ApplyRingValue();
            }
            if (acceptBody_ && !abort_) {
                const std::int64_t pe = writePos_ + static_cast<std::int64_t>(n);
                if (capturing_) {
                    size_t room = kCaptureMax - capture_.size();
                    capture_.append(data, std::min(room, n));
                    if (capture_.size() >= kCaptureMax) capturing_ = false;
                }
                connBytes_ += static_cast<std::int64_t>(n);
                if (!WriteToStream(writePos_, data, static_cast<int>(n))) return;
                if (params_.Handlers.PacketReceived)
                    params_.Handlers.PacketReceived(writePos_, 0, data, static_cast<std::int32_t>(n));
                packetEnd_ = pe;
                GetNextBlock(pe);
                if (!sizeKnown_) {
                    expectedSize_ = c->RcvdCount();
                    stream_->SetFullSize(std::max(expectedSize_, stream_->GetFileLength()), true);
                }
            }
            std::uint64_t now = Now();
            if (now - lastStatusTick_ >= 500) {
                std::uint64_t elapsed = now - firstDataTick_;
                int speed =
                    elapsed ? static_cast<int>(connBytes_ * 1000 / static_cast<std::int64_t>(elapsed)) : 0;
                std::string sp, prog, pc;
                GenerateSpeedStatus(speed, stream_->GetLoadedSize(), stream_->GetFullSize(), sizeKnown_, sp,
                                    prog, pc);
                SendStatus(kTransferSpeed, sp);
                SendStatus(kTransferPercent, pc);
                SendStatus(kTransferProgress, prog);
                lastStatusTick_ = now;
            }
        };
        c->OnDocEnd = [&] { finished_ = true; };
        c->OnLocationChange = [&](std::string& next) {
            next = ReplaceAll(next, " ", "%20");
            SendStatus(kTransferRedirected, "Redirected to: " + StripURLCredentials(next));
        };
        {
            std::lock_guard<std::mutex> g(clientMutex_);
            http_ = std::move(cli);
            // A stop that came while no client existed still ends this request.
            if (stopped_) http_->Abort();
        }
        try {
            c->Get();
            if (c->RcvdHeader().empty() && stream_->GetTransferResult() == 0 && !abort_) {
                ReportError(16);
                SendStatus(kTransferError, "Error!!!");
            }
        } catch (const zul::http::THttpException& e) {
            if (!e.Aborted) CheckError(e.StatusCode);
        }
        {
            std::lock_guard<std::mutex> g(clientMutex_);
            http_.reset();
        }
        if (jumpTarget_ >= 0) break;
    } while (repeat_ || !finished_);
}

} // namespace zul::net
