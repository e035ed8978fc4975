#include "audio/files_opener_win.h"

#include "audio/media_opener_win.h"
#include "net/files_buffer_win.h"

namespace zul::audio {
namespace {

class FilesBufferOpener final : public MediaOpener {
  public:
    explicit FilesBufferOpener(TMFilesBuffer& buffer) : buffer_(buffer) {}

    zul::net::TMFileStreamOwner* ReaderOwner() override { return &buffer_; }
    void ClearStreamFailure() override { buffer_.SetStreamFailed(false, nullptr); }
    int Open(const std::string& location, zul::net::TMFileStream* reader) override {
        return buffer_.Open(location, reader, nullptr);
    }
    bool DownloadWrites(const std::string& location) override { return buffer_.DownloadWrites(location); }
    bool IsNetworkPath(const std::string& location) override { return buffer_.IsNetworkPath(location); }
    bool IsRemote(const std::string& location) override { return !IsLocalFilePath(location); }
    void SetForceCache(bool force) override { buffer_.SetForceCache(force); }
    bool IsCached(const std::string& location) override { return buffer_.IsCached(location); }
    std::string CachedFilePath(const std::string& location) override {
        return buffer_.GetCachedFilePath(location);
    }
    bool StreamFailed() override { return buffer_.StreamFailedFlag(); }
    void SetStreamInUse(bool inUse) override { buffer_.SetStreamInUse(inUse); }
    void ReleaseReaderStream(zul::net::TMFileStream& reader) override {
        if (const auto stream = reader.NetworkStream()) buffer_.ReleaseStream(stream.get(), false);
    }

  private:
    TMFilesBuffer& buffer_;
};

} // namespace

void InstallFilesBufferOpener(TMFilesBuffer* buffer) {
    SetMediaOpener(buffer ? std::make_shared<FilesBufferOpener>(*buffer) : nullptr);
}

} // namespace zul::audio
