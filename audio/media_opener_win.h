// Where the MPEG player opens what it plays: the program's media-location
// opener, installed by the program at start-up (see files_opener_win.h).
// Without an installed opener no location opens; nothing here reads files on
// its own.
#pragma once

#include <memory>
#include <string>

#include "net/reader_handle.h"

namespace zul::audio {

class MediaOpener {
  public:
    virtual ~MediaOpener() = default;
    // The owner the opener's reader handles are made over.
    [[nodiscard]] virtual zul::net::TMFileStreamOwner* ReaderOwner() = 0;
    // Clears the opener's stream-failure flag before a new open.
    virtual void ClearStreamFailure() = 0;
    // 0 when the reader now reads the location, -1 otherwise.
    [[nodiscard]] virtual int Open(const std::string& location, zul::net::TMFileStream* reader) = 0;
    // True when a running download writes the location: the stream behind a
    // reader of it belongs to the download.
    [[nodiscard]] virtual bool DownloadWrites(const std::string& location) = 0;
    // True for a UNC path or a file on a network drive.
    [[nodiscard]] virtual bool IsNetworkPath(const std::string& location) = 0;
    // True for a location of the program's network: a file another user
    // shares (".\Network\...") or a URL.
    [[nodiscard]] virtual bool IsRemote(const std::string& location) = 0;

    // What the media-control kind needs to play a network file from the cache
    // once it is there whole: the next fetch is cached even with caching off.
    virtual void SetForceCache(bool force) = 0;
    [[nodiscard]] virtual bool IsCached(const std::string& location) = 0;
    [[nodiscard]] virtual std::string CachedFilePath(const std::string& location) = 0;
    // The stream-failure flag: the last fetch failed.
    [[nodiscard]] virtual bool StreamFailed() = 0;
    virtual void SetStreamInUse(bool inUse) = 0;
    // Lets go of the stream the reader reads (nothing for a file reader).
    virtual void ReleaseReaderStream(zul::net::TMFileStream& reader) = 0;
};

// Any thread. The opener given stays alive while players may still reach it.
void SetMediaOpener(std::shared_ptr<MediaOpener> opener);
[[nodiscard]] std::shared_ptr<MediaOpener> GetMediaOpener();

} // namespace zul::audio
