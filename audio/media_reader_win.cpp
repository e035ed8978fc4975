#include "audio/media_reader_win.h"

namespace zul::audio::local {

TMFileStream::~TMFileStream() {
    if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
}

bool TMFileStream::OpenFile(const std::string& path) {
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
    file_ = h;
    kind_ = kFile;
    path_ = path;
    return true;
}

std::int32_t TMFileStream::Read(std::int32_t size, void* buffer) {
    if (stop_) return 0;
    if (abort_) return -1;
    if (file_ == INVALID_HANDLE_VALUE || size < 0) return -1;
    DWORD got = 0;
    if (!ReadFile(file_, buffer, static_cast<DWORD>(size), &got, nullptr)) return -1;
    return static_cast<std::int32_t>(got);
}

std::int32_t TMFileStream::Seek(std::int32_t offset, int origin) {
    if (file_ == INVALID_HANDLE_VALUE) return -1;
    const DWORD method = origin == 1 ? FILE_CURRENT : origin == 2 ? FILE_END : FILE_BEGIN;
    LARGE_INTEGER d, out;
    d.QuadPart = offset;
    if (!SetFilePointerEx(file_, d, &out, method)) return -1;
    return static_cast<std::int32_t>(out.QuadPart);
}

std::int32_t TMFileStream::GetSize() {
    if (stop_ || abort_ || file_ == INVALID_HANDLE_VALUE) return -1;
    LARGE_INTEGER size;
    if (!GetFileSizeEx(file_, &size)) return -1;
    return static_cast<std::int32_t>(size.QuadPart);
}

int TMFilesBuffer::Open(const std::string& location, TMFileStream& reader, void*) {
    if (streamFailed_) return -1;
    return reader.OpenFile(location) ? 0 : -1;
}

TMFilesBuffer& FilesBuffer() {
    static TMFilesBuffer buffer;
    return buffer;
}

}  // namespace zul::audio::local
