#include "audio/media_reader_win.h"

#include <windows.h>

#include <memory>

#include "net/buffered_stream.h"

namespace zul::audio::local {

int TMFilesBuffer::Open(const std::string& location, TMFileStream* reader, void*) {
    if (!reader || streamFailed_) return -1;
    // Local files only: no URL, no other user's share.
    if (location.rfind(".\\Network\\", 0) == 0 || location.find("://") != std::string::npos) return -1;
    const DWORD attributes = GetFileAttributesA(location.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return -1;
    auto file = std::make_unique<zul::net::TIBufferedFileStream>(location);
    if (!file->IsOpen()) return -1;
    reader->AttachFile(std::move(file));
    return 0;
}

TMFilesBuffer& FilesBuffer() {
    static TMFilesBuffer buffer;
    return buffer;
}

}  // namespace zul::audio::local
