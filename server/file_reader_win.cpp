#include "server/file_reader_win.h"

#include "core/util/handle_win.h"

#include <algorithm>
#include <cstdint>

namespace zulserver {

namespace {

class HandleFileReader final : public peer::FileReader {
  public:
    bool Open(const std::string& path) override {
        // Shared for reading and writing, as the C library opens a file for reading.
        h_.reset(::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        return h_.valid();
    }
    std::int64_t Length() override {
        LARGE_INTEGER n{};
        if (!h_ || !::GetFileSizeEx(h_.get(), &n)) return -1;
        return n.QuadPart;
    }
    bool ReadAt(std::int64_t offset, std::uint8_t* buf, std::size_t n) override {
        if (!h_ || offset < 0) return false;
        for (std::size_t done = 0; done < n;) {
            const auto at = static_cast<std::uint64_t>(offset) + done;
            OVERLAPPED where{};
            where.Offset = static_cast<DWORD>(at);
            where.OffsetHigh = static_cast<DWORD>(at >> 32);
            const auto want = static_cast<DWORD>(std::min<std::size_t>(n - done, 1u << 30));
            DWORD got = 0;
            if (!::ReadFile(h_.get(), buf + done, want, &got, &where) || got == 0) return false;
            done += got;
        }
        return true;
    }
    void Close() override { h_.reset(); }

  private:
    UniqueKernelHandle h_;
};

} // namespace

std::unique_ptr<peer::FileReader> MakeFileReader() {
    return std::make_unique<HandleFileReader>();
}

} // namespace zulserver
