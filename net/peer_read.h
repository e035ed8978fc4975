// The client side of the peer file command: asks another user's server for one
// file and writes the blocks it sends into a sparse stream at their offsets,
// asking first for the range a reader of the stream waits for. Portable: the
// connection sits behind PeerChannel (the peer socket on Win32, scripted pipes
// in tests).
#pragma once

#include <cstdint>
#include <string>

#include "net/sparse_stream.h"

namespace zul::net {

// Send and receive exactly n bytes: n when done, -1 on failure.
class PeerChannel {
  public:
    virtual ~PeerChannel() = default;
    [[nodiscard]] virtual int SendBuffer(const void* data, int n) = 0;
    [[nodiscard]] virtual int ReceiveBuffer(void* data, int n) = 0;
};

// What the exchange tells its caller along the way.
class PeerReadObserver {
  public:
    virtual ~PeerReadObserver() = default;
    // The peer accepted the request and named the file's size.
    virtual void SizeKnown(std::int32_t total) {}
    // Before each block: bytes held so far, the total, bytes per second.
    virtual void Progress(std::int32_t received, std::int32_t total, double rate) {}
};

inline constexpr std::int32_t kPeerFileCommand = 7;
inline constexpr std::int32_t kPeerCloseCommand = 12;
inline constexpr std::int32_t kPeerBlockSize = 20000;

// Runs the file command for remotePath on a connected channel. 0 when the
// exchange ended normally (file complete, or the peer ended it), 1 when it
// ended because the stream was stopped, -1 on failure: the peer refused, a
// send or receive failed, or the peer sent a size, offset or length that does
// not fit (checked before anything is written). Blocks written so far stay in
// the stream.
[[nodiscard]] int RunPeerFileCommand(PeerChannel& channel, TIMapedMemStream& stream,
                                     const std::string& remotePath, PeerReadObserver* observer = nullptr);

// ".\Network\" + link + "\" + path: the link name and the path inside the
// user's shares. false when the location is not of that form or either part is empty.
[[nodiscard]] bool SplitNetworkLocation(const std::string& location, std::string& link,
                                        std::string& remotePath);

} // namespace zul::net
