// The reader handle the decoder reads through is the transfer engine's
// TMFileStream. Until the media-location opener lands, the opener here is its
// least form: local files only, attached to the handle as read-ahead file
// streams; any other location does not open. Same names and calls as the
// opener, in a namespace of its own so the two never collide in one program.
#pragma once

#include <atomic>
#include <string>

#include "net/reader_handle.h"

namespace zul::audio::local {

using TMFileStream = zul::net::TMFileStream;

class TMFilesBuffer : public zul::net::TMFileStreamOwner {
public:
    // 0 when the reader now reads the location, -1 otherwise.
    [[nodiscard]] int Open(const std::string& location, TMFileStream* reader, void* tree);
    void SetStreamFailed(bool failed, void* stream) noexcept {
        (void)stream;
        streamFailed_ = failed;
    }
    [[nodiscard]] bool StreamFailed() const noexcept { return streamFailed_; }

    // No network stream is ever current here.
    [[nodiscard]] bool IsCurrentStream(const zul::net::TIMapedMemStream*) override { return false; }
    void ClearCurrentStream() override {}
    int StopOnMainThread(zul::net::TIMapedMemStream* s) override { return s ? s->StopStream() : 0; }

private:
    std::atomic<bool> streamFailed_{false};
};

// The process's opener.
TMFilesBuffer& FilesBuffer();

}  // namespace zul::audio::local
