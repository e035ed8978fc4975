#include "net/bk_picture_win.h"

#include "core/util/handed_blocks.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/main_thread_win.h"
#include "core/options.h"
#include "net/files_buffer_win.h"
#include "net/net_cache.h"
#include "net/peer_fetch_win.h"

namespace zul::net {

namespace {

constexpr std::chrono::milliseconds kLockWait{15000};
constexpr DWORD kStopWaitMs = 15000;

struct Registry {
    std::mutex m;
    BkPictureTargets targets;
    TbkPicDownloader* current[2] = {nullptr, nullptr};
    // What the last delivery of each kind decoded.
    struct Decoded {
        bool delivered = false;
        std::string location;
        std::shared_ptr<const zul::pic::TPicture> picture;
    } decoded[2];
    std::vector<std::unique_ptr<TbkPicDownloader>> all;
};

Registry& Reg() {
    static Registry r;
    return r;
}

TMFilesBuffer* Buffer() {
    std::lock_guard<std::mutex> g(Reg().m);
    return Reg().targets.FilesBuffer;
}

bool OptionOn(const char* key) {
    return TIOption("OptionsSheet", key).GetBool();
}

void Start(const std::string& location, int kind) {
    std::vector<std::unique_ptr<TbkPicDownloader>> ended;
    {
        Registry& r = Reg();
        std::lock_guard<std::mutex> g(r.m);
        // Downloaders that have ended are freed outside the lock.
        for (auto it = r.all.begin(); it != r.all.end();) {
            if ((*it)->Ended() && r.current[0] != it->get() && r.current[1] != it->get()) {
                ended.push_back(std::move(*it));
                it = r.all.erase(it);
            } else {
                ++it;
            }
        }
        if (r.current[kind]) r.current[kind]->StopTransfer();
    }
    ended.clear();
    auto d = std::make_unique<TbkPicDownloader>(location, kind);
    TbkPicDownloader* p = d.get();
    {
        Registry& r = Reg();
        std::lock_guard<std::mutex> g(r.m);
        r.current[kind] = p;
        r.all.push_back(std::move(d));
    }
    // Runs only once it is the current one of its kind.
    p->Start();
}

} // namespace

void SetBkPictureTargets(BkPictureTargets targets) {
    std::lock_guard<std::mutex> g(Reg().m);
    Reg().targets = std::move(targets);
}

void SetPlaylistPictureControl(HWND control) {
    std::lock_guard<std::mutex> g(Reg().m);
    Reg().targets.PlaylistControl = control;
}

void ReleasePlaylistPictureControl(HWND control) {
    std::lock_guard<std::mutex> g(Reg().m);
    if (Reg().targets.PlaylistControl == control) Reg().targets.PlaylistControl = nullptr;
}

TbkPicDownloader* CurrentBkPicDownloader(int kind) {
    std::lock_guard<std::mutex> g(Reg().m);
    return kind == 0 || kind == 1 ? Reg().current[kind] : nullptr;
}

std::optional<std::shared_ptr<const zul::pic::TPicture>> BkPicture(int kind, const std::string& location) {
    std::lock_guard<std::mutex> g(Reg().m);
    if (kind != 0 && kind != 1) return std::nullopt;
    const auto& d = Reg().decoded[kind];
    if (!d.delivered || d.location != location) return std::nullopt;
    return d.picture;
}

void DownloadPlayerBackground(const std::string& location) {
    std::function<bool()> need;
    {
        std::lock_guard<std::mutex> g(Reg().m);
        need = Reg().targets.NeedForPlayer;
    }
    if (need && need() && OptionOn("ShowPlayerBK")) Start(location, 0);
}

void DownloadPlaylistBackground(const std::string& location) {
    std::function<bool()> need;
    {
        std::lock_guard<std::mutex> g(Reg().m);
        need = Reg().targets.NeedForPlaylist;
    }
    if (need && need() && OptionOn("ShowPlaylistBK")) Start(location, 1);
}

void ShutdownBkPictureDownloads() {
    std::vector<std::unique_ptr<TbkPicDownloader>> all;
    {
        std::lock_guard<std::mutex> g(Reg().m);
        Reg().current[0] = Reg().current[1] = nullptr;
        Reg().decoded[0] = Reg().decoded[1] = {};
        all.swap(Reg().all);
    }
    for (auto& d : all) {
        d->Terminate();
        d->StopTransfer();
    }
    all.clear();
}

TbkPicDownloader::TbkPicDownloader(const std::string& location, int kind)
    : TIRegThread("TbkPicDownloader"), location_(location), kind_(kind) {
    SetThreadPriority(Handle(), THREAD_PRIORITY_LOWEST);
    if (!location_.empty()) {
        TMFilesBuffer* fb = Buffer();
        const bool remote = !IsLocalFilePath(location_) || (fb && fb->IsNetworkPath(location_));
        if (remote) {
            if (fb && fb->IsCached(location_))
                location_ = fb->GetCachedFilePath(location_);
            else
                ready_ = false;
        }
    }
    if (!ready_) stream_ = std::make_unique<TIMapedMemStream>("", "", true);
}

TbkPicDownloader::~TbkPicDownloader() {
    Terminate();
    StopTransfer();
    (void)WaitFor(kStopWaitMs);
    std::unique_lock<zul::TimedMutex> l(streamLock_, kLockWait);
    // On a time-out the stream is left rather than freed under another user.
    if (!l.owns_lock()) (void)stream_.release();
}

void TbkPicDownloader::StopTransfer() {
    std::unique_lock<zul::TimedMutex> l(streamLock_, kLockWait);
    if (l.owns_lock() && stream_) stream_->StopStream();
}

void TbkPicDownloader::Execute() {
    struct EndMark {
        std::atomic<bool>& ended;
        ~EndMark() { ended = true; }
    } mark{ended_};
    if (ready_) {
        Decode();
        return Deliver();
    }

    TMFilesBuffer* fb = Buffer();
    if (!fb || Terminated()) return;
    const size_t slash = location_.find_last_of('\\');
    const std::string temp =
        fb->GetTempFilePath(slash == std::string::npos ? location_ : location_.substr(slash + 1));
    if (fb->IsNetworkPath(location_)) {
        // A failed copy still delivers the path: the receiver then finds no file.
        (void)CopyFileA(location_.c_str(), temp.c_str(), FALSE);
        location_ = temp;
        Decode();
        return Deliver();
    }
    // A file in another user's shared list. Only a transfer that ran to its
    // end is cached and shown: a stopped one holds part of the picture.
    if (RunPeerFileTransfer(location_, *stream_, nullptr) != 0 || Terminated()) return;
    (void)fb->AddToCache(location_, stream_.get(), kCachePictures);
    std::string local = fb->GetCachedFilePath(location_);
    if (local.empty() && !temp.empty()) {
        // Picture caching is off: the copy in the temporary folder is shown.
        TIAPIFileStream out(temp);
        stream_->SetReadPosition(0);
        stream_->Seek(0, soFromBeginning);
        if (out.IsOpen() && out.LoadFromStream(*stream_)) local = temp;
    }
    location_ = local;
    Decode();
    Deliver();
}

void TbkPicDownloader::Decode() {
    // Here, at the thread's low priority, rather than on the UI thread that
    // shows the picture; the picture budget bounds what a hostile file costs.
    if (location_.empty() || Terminated()) return;
    auto picture = std::make_shared<zul::pic::TPicture>();
    if (picture->LoadFromFile(location_)) picture_ = std::move(picture);
}

void TbkPicDownloader::Deliver() {
    BkPictureTargets t;
    {
        Registry& r = Reg();
        std::lock_guard<std::mutex> g(r.m);
        // Only the current downloader of its kind delivers.
        if (r.current[kind_] != this) return;
        r.current[kind_] = nullptr;
        r.decoded[kind_] = {true, location_, picture_};
        t = r.targets;
    }
    if (kind_ == 0) {
        if (t.SetPlayerLocation) t.SetPlayerLocation(location_);
        // The owner's thread tells its window and the listeners, with the
        // text of a record it owns: a send from here that outlived its bound
        // would leave the receiver a text this downloader frees.
        auto tell = [text = location_, owner = t.PlayerOwner, msg = t.PlayerNotifyMessage,
                     code = t.PlayerBackgroundCode, listeners = t.SendToPlayerListeners] {
            const auto lParam = reinterpret_cast<LPARAM>(text.c_str());
            ::SendMessageA(owner, msg, code, lParam);
            if (listeners) listeners(msg, code, lParam);
        };
        if (t.PlayerOwner)
            (void)zul::PostCall(t.PlayerOwner, std::move(tell));
        else if (t.SendToPlayerListeners)
            t.SendToPlayerListeners(t.PlayerNotifyMessage, t.PlayerBackgroundCode,
                                    reinterpret_cast<LPARAM>(location_.c_str()));
        return;
    }
    for (HWND w : {t.PlaylistControl, t.PlaylistSecond}) {
        if (!w) continue;
        // Each window gets its own copy, handed out so that the receiver
        // takes it back (it reads no other block); one that cannot be posted
        // is taken back here.
        char* copy = location_.empty() ? nullptr : zul::HandOutText(location_);
        if (!PostMessageA(w, WM_BK_PLAYLIST_PICTURE, 0, reinterpret_cast<LPARAM>(copy)) && copy)
            (void)zul::TakeBackBlock(copy);
    }
}

} // namespace zul::net
