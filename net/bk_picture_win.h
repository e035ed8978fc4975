// Background pictures named by playlist elements, fetched on a low-priority
// thread and handed as a local path to the player (kind 0) or to the playlist
// control (kind 1).
//
// At most one current downloader of each kind: starting a new one stops the
// transfer of the one it replaces, and a replaced downloader delivers nothing.
//
// The downloader also decodes the picture, on its own thread and within the
// picture budget, before it delivers the path: a receiver on the UI thread
// takes the decoded picture (BkPicture) instead of decoding a file that came
// from outside itself.
// The downloaders are owned here: one that has ended is freed when the next one
// starts, and ShutdownBkPictureDownloads stops and frees them all.
//
// Who owns what: the targets, the current downloader of each kind, the last
// decoded pictures and the list of downloaders are guarded by one mutex (in
// the .cpp); a downloader's stream by its stream lock (the thread reads into
// it, StopTransfer stops it from any thread); its location, kind and ready
// mark are set before its thread runs and then the thread's; its ended flag is
// an atomic. A delivered text goes to a window as a record that window owns.
#pragma once

#include <windows.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "core/thread_registry_win.h"
#include "net/net_messages.h"
#include "net/sparse_stream.h"
#include "core/util/timed_mutex.h"
#include "platform/picture/picture.h"

class TMFilesBuffer;

namespace zul::net {

// Where pictures go and what decides whether they are wanted; the program's
// start-up and the site's controls fill it in.
struct BkPictureTargets {
    TMFilesBuffer* FilesBuffer = nullptr;
    // An open page of the player (playlist) kind uses the desktop as background.
    std::function<bool()> NeedForPlayer, NeedForPlaylist;
    // The front player's background-picture location.
    std::function<void(const std::string&)> SetPlayerLocation;
    // The front player's owner window and its listener windows get the player's
    // notification (its message and its background-picture code, which the
    // player's side names) with the location's text as lParam, sent from the
    // owner's thread (the owner's procedure runs posted calls:
    // HandleRunInMainThread).
    HWND PlayerOwner = nullptr;
    UINT PlayerNotifyMessage = 0;
    WPARAM PlayerBackgroundCode = 0;
    std::function<void(UINT, WPARAM, LPARAM)> SendToPlayerListeners;
    // The playlist control showing the playlist background, and the second
    // playlist window beside it: each gets WM_BK_PLAYLIST_PICTURE posted.
    HWND PlaylistControl = nullptr, PlaylistSecond = nullptr;
};
void SetBkPictureTargets(BkPictureTargets targets);
// The playlist control that shows the pane now takes the playlist pictures;
// one going away releases them (nothing when another has taken over).
void SetPlaylistPictureControl(HWND control);
void ReleasePlaylistPictureControl(HWND control);

class TbkPicDownloader final : public TIRegThread {
  public:
    // Decides whether the location can be delivered without a transfer and
    // starts the thread.
    TbkPicDownloader(const std::string& location, int kind);
    ~TbkPicDownloader() override;

    // Ends a running peer transfer early.
    void StopTransfer();
    [[nodiscard]] bool Ended() const { return ended_; }
    [[nodiscard]] bool IsReady() const { return ready_; }
    [[nodiscard]] int Kind() const { return kind_; }

  protected:
    void Execute() override;

  private:
    void Deliver();
    void Decode();

    bool ready_ = true;
    std::string location_;
    int kind_;
    std::shared_ptr<const zul::pic::TPicture> picture_; // decoded from location_ (null: none)
    zul::TimedMutex streamLock_;                        // stopping and freeing the stream
    std::unique_ptr<TIMapedMemStream> stream_;
    std::atomic<bool> ended_{false};
};

// Start the background picture of the player / the playlist, when a page of
// that kind shows the desktop and [OptionsSheet] ShowPlayerBK / ShowPlaylistBK
// is "Yes".
void DownloadPlayerBackground(const std::string& location);
void DownloadPlaylistBackground(const std::string& location);

// The picture the last delivery of a kind decoded, for a receiver of that
// delivery's location: the picture, null when the file is no picture it could
// load (a damaged file, one over the picture budget, or none at all), or
// nothing when that location was not delivered last (decode it yourself).
// Both playlist windows get the same picture; the next delivery of the kind
// replaces it.
[[nodiscard]] std::optional<std::shared_ptr<const zul::pic::TPicture>> BkPicture(int kind,
                                                                                 const std::string& location);

// Stops and frees every downloader (the program's shut-down).
void ShutdownBkPictureDownloads();

// The current downloader of a kind, or null (for tests).
[[nodiscard]] TbkPicDownloader* CurrentBkPicDownloader(int kind);

} // namespace zul::net
