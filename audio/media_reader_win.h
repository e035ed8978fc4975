// The reader handle the decoder reads through, and the opener that makes it.
// Until the media-location opener lands this is its least form: local files
// only (a location that is not a local file does not open), read directly.
// Same names and calls as the opener's reader, in a namespace of its own so
// the two never collide in one program.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <string>

namespace zul::audio::local {

class TMFileStream {
public:
    enum Kind { kNone = 0, kNetwork = 1, kFile = 2 };

    TMFileStream() = default;
    ~TMFileStream();
    TMFileStream(const TMFileStream&) = delete;
    TMFileStream& operator=(const TMFileStream&) = delete;

    [[nodiscard]] bool OpenFile(const std::string& path);
    // Bytes read; 0 at the end or after Stop; -1 on an error.
    [[nodiscard]] std::int32_t Read(std::int32_t size, void* buffer);
    // New position, -1 on failure. Origin 0 start, 1 current, 2 end.
    std::int32_t Seek(std::int32_t offset, int origin);
    [[nodiscard]] std::int32_t GetSize();
    void Stop() noexcept { stop_ = true; }
    [[nodiscard]] Kind GetKind() const noexcept { return kind_; }
    [[nodiscard]] bool Stopped() const noexcept { return stop_; }
    [[nodiscard]] const std::string& FileName() const noexcept { return path_; }

    std::atomic<bool> stop_{false};
    std::atomic<bool> abort_{false};

private:
    HANDLE file_ = INVALID_HANDLE_VALUE;
    Kind kind_ = kNone;
    std::string path_;
};

class TMFilesBuffer {
public:
    // 0 on success, -1 when the location cannot be opened.
    [[nodiscard]] int Open(const std::string& location, TMFileStream& reader, void* tree);
    void SetStreamFailed(bool failed, void* stream) noexcept { streamFailed_ = failed; (void)stream; }
    [[nodiscard]] bool StreamFailed() const noexcept { return streamFailed_; }

private:
    std::atomic<bool> streamFailed_{false};
};

// The process's opener.
TMFilesBuffer& FilesBuffer();

}  // namespace zul::audio::local
