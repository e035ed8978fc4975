// The client side of the peer file command: asks another user's server for one
// file and writes the blocks it sends into a sparse stream at their offsets,
// asking first for the range a reader of the stream waits for. Every client of
// the command runs this one exchange: the peer client's transfers and the
// download workers (playlist/), and the direct fetch of the file buffer
// (peer_fetch_win). Portable: the connection sits behind PeerChannel (the peer
// socket on Win32, scripted peers in tests).
#pragma once

#include <climits>
#include <cstdint>
#include <string>

#include "net/sparse_stream.h"
#include "protocol/wire.h"

namespace zul::net {

// Send and receive exactly n bytes: n when done, -1 on failure. As a Source
// and Sink it feeds the protocol's codecs.
class PeerChannel : public peer::Source, public peer::Sink {
  public:
    [[nodiscard]] virtual int SendBuffer(const void* data, int n) = 0;
    [[nodiscard]] virtual int ReceiveBuffer(void* data, int n) = 0;

    [[nodiscard]] bool ReadBytes(std::uint8_t* buf, std::size_t n) final {
        return n == 0 || (n <= INT_MAX && ReceiveBuffer(buf, static_cast<int>(n)) == static_cast<int>(n));
    }
    [[nodiscard]] bool WriteBytes(std::span<const std::uint8_t> b) final {
        return b.empty() || (b.size() <= INT_MAX &&
                             SendBuffer(b.data(), static_cast<int>(b.size())) == static_cast<int>(b.size()));
    }
};

// What the exchange tells its caller along the way. Either answer of false ends
// the exchange with the end pair and the result 1, as a stopped stream does.
class PeerReadObserver {
  public:
    virtual ~PeerReadObserver() = default;
    // The peer accepted the request and named the file's size; nothing is in
    // the stream's sizes yet.
    [[nodiscard]] virtual bool SizeKnown(std::int32_t total) { return true; }
    // Before each block: bytes held so far and the total.
    virtual void Progress(std::int32_t received, std::int32_t total) {}
    // A block was written into the stream.
    [[nodiscard]] virtual bool BlockWritten(std::int32_t offset, std::int32_t length) { return true; }
};

struct PeerFileOptions {
    PeerReadObserver* observer = nullptr;
    // Grow the stream's file to the whole size before the first block. Right
    // for a cache file; wrong for a download target whose bytes on disk count
    // as filled, where a grown file left by a failed transfer would pass for a
    // complete one when the download is resumed.
    bool presize = true;
};

// Runs the file command for remotePath on a connected channel. 0 when the
// exchange ended normally (file complete, or the peer ended it), 1 when it
// ended because the stream was stopped or the observer said so, -1 on failure:
// the peer refused, a send or receive failed, or the peer sent a size, offset
// or length that does not fit (checked before anything is written). Blocks
// written so far stay in the stream.
//
// A range is asked for only when it does not go on from where the server's
// sequential run stands (the server sends the next block unasked), so a
// sequential read costs no request; a block may be as long as the longest
// range asked for, never longer than the block size otherwise.
[[nodiscard]] int RunPeerFileCommand(PeerChannel& channel, TIMapedMemStream& stream,
                                     const std::string& remotePath, const PeerFileOptions& options = {});

// ".\Network\" + link + "\" + path: the link name and the path inside the
// user's shares. false when the location is not of that form or either part is empty.
[[nodiscard]] bool SplitNetworkLocation(const std::string& location, std::string& link,
                                        std::string& remotePath);

} // namespace zul::net
