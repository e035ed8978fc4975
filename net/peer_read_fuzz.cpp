// The peer file command fed arbitrary peer replies: whatever the peer sends,
// the client writes only inside the size it announced and never crashes.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>

#include "net/peer_read.h"

namespace {

class ReplayChannel final : public zul::net::PeerChannel {
  public:
    ReplayChannel(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    int SendBuffer(const void*, int n) override { return n; }
    int ReceiveBuffer(void* out, int n) override {
        if (n < 0 || static_cast<std::size_t>(n) > size_ - pos_) return -1;
        std::memcpy(out, data_ + pos_, static_cast<std::size_t>(n));
        pos_ += static_cast<std::size_t>(n);
        return n;
    }

  private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string folder = [] {
        auto p = std::filesystem::temp_directory_path() / "zul-peer-read-fuzz";
        std::filesystem::create_directories(p);
        return p.string();
    }();
    if (size >= 4) {
        // Keep announced sizes small so each run stays quick on disk.
        std::int32_t total;
        std::memcpy(&total, data, 4);
        if (total > (1 << 20)) return 0;
    }
    ReplayChannel ch(data, size);
    zul::net::TIMapedMemStream s(folder, "", true);
    const int r = zul::net::RunPeerFileCommand(ch, s, "x");
    if (r == 0 || r == 1) {
        if (s.GetLoadedSize() > s.GetFullSize()) __builtin_trap();
    }
    if (s.GetFileLength() > (1 << 20)) __builtin_trap();
    return 0;
}
