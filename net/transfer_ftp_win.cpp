// The FTP path of the transfer thread: log in, fetch the file from the first
// missing byte (REST) or list the folder into the stream as records, and log
// in again to resume when a session ends short.
#include <windows.h>

#include <algorithm>

#include "net/transfer_win.h"
#include "net/url_texts.h"
#include "platform/ftp/ftp_client_win.h"

namespace zul::net {

TIHTTPFTPThread::FtpTarget TIHTTPFTPThread::SplitFtpUrl(const std::string& url) {
    FtpTarget t;
    size_t slash = url.find('/');
    std::string hostPart = slash == std::string::npos ? url : url.substr(0, slash);
    if (slash != std::string::npos) t.path = UnescapeSpaces(url.substr(slash));
    size_t at = hostPart.rfind('@');
    if (at != std::string::npos) {
        std::string login = hostPart.substr(0, at);
        hostPart = hostPart.substr(at + 1);
        size_t colon = login.find(':');
        t.user = login.substr(0, colon);
        if (colon != std::string::npos) t.password = login.substr(colon + 1);
    }
    size_t colon = hostPart.find(':');
    if (colon != std::string::npos) {
        std::string port = hostPart.substr(colon + 1);
        hostPart = hostPart.substr(0, colon);
        bool digits =
            !port.empty() && port.size() <= 5 && port.find_first_not_of("0123456789") == std::string::npos;
        int p = digits ? std::stoi(port) : 0;
        if (p <= 0 || p > 65535)
            t.badPort = true;
        else
            t.port = p;
    }
    t.host = hostPart;
    return t;
}

void TIHTTPFTPThread::FtpTransfer() {
    using zul::ftp::TMFtp;
    ftpPending_ = true;
    const FtpTarget target = SplitFtpUrl(url_);
    if (target.badPort) {
        ReportError(66);
        SendStatus(kTransferError, "Error!!!");
        return;
    }
    if (!target.user.empty()) {
        user_ = target.user;
        password_ = target.password;
    }
    const std::string shown = StripURLCredentials("ftp://" + url_);
    int fruitless = 0; // sessions in a row that brought no byte
    for (;;) {
        if (Terminated()) {
            // The program is stopping its threads (or refused this one).
            leftByRegistry_ = true;
            CloseThread();
            return;
        }
        if (stopped_) return;
        abort_ = false;
        // Where to go on: a reader's range, else the first missing byte less the rollback.
        if (jumpTarget_ >= 0) {
            writePos_ = jumpTarget_;
        } else {
            writePos_ = stream_->FirstMissingByte();
            if (writePos_ > 0) {
                writePos_ -= params_.Rollback;
                if (writePos_ < 0)
                    writePos_ = 0;
                else if (params_.Rollback)
                    stream_->Truncate(writePos_);
            }
        }
        jumpTarget_ = -1;
        auto ftp = std::make_shared<TMFtp>();
        ftp->Username = user_;
        ftp->Password = password_;
        ftp->ProxyPassword = params_.FtpProxyPassword;
        ftp->ProxyPort = params_.FtpProxyPort;
        ftp->ProxyServer = params_.FtpProxyAddress;
        ftp->ProxyType = params_.FtpProxyType;
        ftp->ProxyUsername = params_.FtpProxyLogin;
        ftp->Passive = passiveFtp_;
        ftp->Port = target.port;
        ftp->Server = target.host;
        ftp->TimeOut = params_.TimeOut > 0 ? std::max(1, params_.TimeOut / 1000) : 90;
        ftp->StartPoint = writePos_;
        connBytes_ = 0;
        std::uint64_t lastTrace = 0;
        ftp->OnFtpInfo = [&](int info, const std::string& text) {
            switch (info) {
            case zul::ftp::ftpServerConnected:
                SendStatus(kTransferConnected, "Connected to:" + text);
                break;
            case zul::ftp::ftpServerConnecting:
                SendStatus(kTransferConnecting, "Connecting to:" + text);
                break;
            case zul::ftp::ftpServerDisconnected:
                SendStatus(kTransferDisconnected, "Disconnected.");
                break;
            case zul::ftp::ftpResolving:
                SendStatus(kTransferResolving, "Resolving" + text);
                break;
            case zul::ftp::ftpFileSize: {
                // Up to 18 digits: any size a file can have, no overflow.
                bool digits = !text.empty() && text.size() <= 18 &&
                              text.find_first_not_of("0123456789") == std::string::npos;
                if (digits) SizeKnown(std::stoll(text));
                break;
            }
            case zul::ftp::ftpDataTrace: {
                std::uint32_t el = ftp->Elapsed();
                if (el - lastTrace < 500) break;
                lastTrace = el;
                int speed = el ? static_cast<int>(connBytes_ * 1000 / el) : 0;
                std::string sp, prog, pc;
                GenerateSpeedStatus(speed, stream_->GetLoadedSize(), stream_->GetFullSize(), sizeKnown_, sp,
                                    prog, pc);
                SendStatus(kTransferSpeed, sp);
                SendStatus(kTransferPercent, pc);
                SendStatus(kTransferProgress, prog);
                break;
            }
            default:
                break;
            }
        };
        ftp->OnPacketRecived = [&](const char* data, size_t n) {
            if (Terminated()) ftp->Abort();
            if (abort_ || Terminated()) return;
            if (!sizeKnown_ && connBytes_ == 0) ApplyRingValue();
            const std::int64_t pe = writePos_ + static_cast<std::int64_t>(n);
            connBytes_ += static_cast<std::int64_t>(n);
            if (!WriteToStream(writePos_, data, static_cast<int>(n))) {
                if (writeFailed_) {
                    stream_->SetTransferResult(21);
                    SendStatus(kTransferError, "Error!!!");
                }
                return;
            }
            if (params_.Handlers.PacketReceived)
                params_.Handlers.PacketReceived(writePos_, 0, data, static_cast<std::int32_t>(n));
            packetEnd_ = pe;
            GetNextBlock(pe);
            if (!sizeKnown_) {
                // A ring's file stays at its capacity; the size is what came.
                expectedSize_ = stream_->IsRingMode() ? stream_->GetLoadedSize() : stream_->GetFileLength();
                stream_->SetFullSize(expectedSize_, true);
            }
        };
        ftp->OnListItem = [&](const std::string& record, bool folder) {
            if (Terminated()) {
                ftp->Abort();
                return;
            }
            std::string rec = record + "|";
            if (!WriteToStream(writePos_, rec.data(), static_cast<int>(rec.size()))) return;
            writePos_ += static_cast<std::int64_t>(rec.size());
            SendStatus(kTransferListItem, rec);
            if (!sizeKnown_) {
                expectedSize_ = stream_->GetFileLength();
                stream_->SetFullSize(expectedSize_, true);
            }
            if (params_.Handlers.ListItem) params_.Handlers.ListItem(rec, folder);
        };
        {
            std::lock_guard<std::mutex> g(clientMutex_);
            ftpAbort_ = [ftp] { ftp->Abort(); };
            if (stopped_) ftp->Abort();
        }
        auto release = [&] {
            std::lock_guard<std::mutex> g(clientMutex_);
            ftpAbort_ = nullptr;
        };
        const std::int64_t loadedBefore = stream_->GetLoadedSize();
        int err = ftp->Login();
        if (err == zul::ftp::ftpAccessDenied && params_.Handlers.NeedAuthentication && loginAsks_ < 3) {
            bool ok = false;
            std::string u = user_, p = password_;
            params_.Handlers.NeedAuthentication(shown, u, p, ok, 0);
            ++loginAsks_;
            ftp->Disconnect();
            release();
            if (ok) {
                repeat_ = true;
                user_ = u;
                password_ = p;
                continue;
            }
        }
        if (err) {
            release();
            if (!stopped_) {
                ReportError(err);
                SendStatus(kTransferError, "Error!!!");
            }
            return;
        }
        if (mode_ == kModeFile) {
            ftpPending_ = false;
            if (ftp->SupportsResume()) {
                canResume_ = true;
                SendStatus(kTransferCanResume, "This server can resume download");
            } else {
                canResume_ = false;
                SendStatus(kTransferCannotResume, "This server can`t resume download");
                stream_->Clear();
                stream_->Truncate(0);
                ftp->StartPoint = 0;
                writePos_ = 0;
            }
            if (params_.Handlers.LoginSuccess) params_.Handlers.LoginSuccess(0);
            repeat_ = false;
            err = ftp->GetFile(target.path);
        } else {
            ftpPending_ = false;
            if (repeat_ && params_.Handlers.LoginSuccess) params_.Handlers.LoginSuccess(0);
            repeat_ = false;
            err = ftp->ChangeDirectory(target.path);
            if (!err) err = ftp->Refresh();
        }
        ftp->Disconnect();
        release();
        if (Terminated()) continue; // leaves at the top of the loop
        if (stopped_) return;
        if ((err == zul::ftp::ftpTransferPort || err == zul::ftp::ftpFatalTransferPort) && !passiveFtp_) {
            passiveFtp_ = true;
            continue;
        }
        if (err && err != zul::ftp::ftpCancelled) {
            if (stream_->GetTransferResult() == 0) {
                ReportError(err);
                SendStatus(kTransferError, "Error!!!");
            }
            return;
        }
        if (mode_ != kModeFile) return;
        // A file that ended short: log in again and go on from what is there.
        const std::int64_t loaded = stream_->GetLoadedSize();
        if (finished_ || !sizeKnown_ || loaded == expectedSize_) return;
        if (loaded == loadedBefore && jumpTarget_ < 0) {
            if (++fruitless >= 3) {
                ReportError(16);
                SendStatus(kTransferError, "Error!!!");
                return;
            }
        } else {
            fruitless = 0;
        }
    }
}

} // namespace zul::net
