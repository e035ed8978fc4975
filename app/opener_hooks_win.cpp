#include "app/opener_hooks_win.h"

#include "app/back_window_win.h"
#include "audio/audio_player_win.h"
#include "core/message_form_win.h"
#include "download/download_manager_win.h"
#include "net/bk_picture_win.h"
#include "net/files_buffer_win.h"
#include "site/site_app_win.h"

#include <windows.h>

#include <atomic>
#include <memory>
#include <thread>

void InstallOpenerHooks() {
    if (!FilesBuffer) return;
    FilesBuffer->SetMainThreadWindow(BackWindowHandle);
    zul::net::BkPictureTargets t;
    t.FilesBuffer = FilesBuffer;
    // The front player's owner is the back window.
    t.PlayerOwner = BackWindowHandle;
    t.PlayerNotifyMessage = WM_PLAYER_NOTIFY;
    t.PlayerBackgroundCode = kNotifyBackground;
    t.SendToPlayerListeners = [](UINT msg, WPARAM wParam, LPARAM lParam) {
        if (AudioPlayer) AudioPlayer->SendToListeners(msg, wParam, lParam);
    };
    // The front player keeps the picture for the player face, which draws it
    // as the desktop behind a page that shows the desktop.
    t.SetPlayerLocation = [](const std::string& location) {
        if (AudioPlayer) AudioPlayer->SetBackgroundPicture(location);
    };
    // The pane's background picture is fetched while a play list page shows the desktop.
    t.NeedForPlaylist = [] { return NeedBkPictureForPlayList(); };
    // The player's when a player page shows the desktop.
    t.NeedForPlayer = [] { return NeedBkPictureForPlayer(); };
    zul::net::SetBkPictureTargets(std::move(t));
    // A file still arriving plays through its download's own stream.
    FilesBuffer->SetRunningDownloadFinder(
        [](const std::string& location, std::shared_ptr<zul::net::TIMapedMemStream>& stream) {
            return DownloadManager && DownloadManager->FindStreamByFileName(location, stream);
        });
    // Left in place at removal: the files buffer outlives the manager's workers.
    if (DownloadManager)
        DownloadManager->freeStream = [](std::shared_ptr<zul::net::TIMapedMemStream> stream) {
            if (FilesBuffer) (void)FilesBuffer->FreeStream(std::move(stream));
        };
}

void RemoveOpenerHooks() {
    zul::net::ShutdownBkPictureDownloads();
    zul::net::SetBkPictureTargets({});
    if (FilesBuffer) {
        FilesBuffer->SetMainThreadWindow(nullptr);
        FilesBuffer->SetRunningDownloadFinder(nullptr);
    }
}

namespace {

// A current stream that notes the thread its stop ran on.
class StopProbeStream final : public zul::net::TIMapedMemStream {
  public:
    StopProbeStream() : TIMapedMemStream("", "", true) {}
    int StopStream() override {
        stoppedOn = GetCurrentThreadId();
        return TIMapedMemStream::StopStream();
    }
    std::atomic<DWORD> stoppedOn{0};
};

} // namespace

void EndCurrentReaderForTest() {
    const DWORD mainThread = GetWindowThreadProcessId(BackWindowHandle, nullptr);
    std::thread([mainThread] {
        TMFilesBuffer* buffer = FilesBuffer;
        if (!buffer) return;
        const std::string location = "http://127.0.0.1/test-seam/stop-on-main-thread.mp3";
        auto stream = std::make_shared<StopProbeStream>();
        buffer->SetCurrentStream(location, stream);
        {
            zul::net::TMFileStream reader(buffer);
            if (buffer->Open(location, &reader, nullptr) != 0) {
                RecordEvent("stop-on-main-thread not-opened");
                return;
            }
        }
        const DWORD on = stream->stoppedOn;
        RecordEvent(std::string("stop-on-main-thread ") +
                    (on == 0            ? "never"
                     : on == mainThread ? "main"
                                        : "other") +
                    (buffer->IsCurrentStream(stream.get()) ? " still-current" : " released"));
    }).detach();
}
