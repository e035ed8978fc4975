#include "net/peer_read.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <vector>

#include "server/peer_wire.h"

namespace zul::net {

namespace {

bool SendPair(PeerChannel& ch, std::int32_t a, std::int32_t b) {
    std::uint8_t pair[8];
    peer::StoreInt32(pair, a);
    peer::StoreInt32(pair + 4, b);
    return ch.SendBuffer(pair, 8) == 8;
}

} // namespace

int RunPeerFileCommand(PeerChannel& channel, TIMapedMemStream& stream, const std::string& remotePath,
                       PeerReadObserver* observer) {
    peer::WireWriter request;
    request.Int32(kPeerFileCommand);
    request.Text(remotePath);
    request.Int32(kPeerBlockSize);
    const auto& bytes = request.Data();
    if (channel.SendBuffer(bytes.data(), static_cast<int>(bytes.size())) != static_cast<int>(bytes.size()))
        return -1;

    std::uint8_t word[8];
    if (channel.ReceiveBuffer(word, 4) != 4) return -1;
    const std::int32_t total = peer::LoadInt32(word);
    if (total < 0) return -1; // -1: refused; anything else below 0 is no size at all
    stream.SetFileSize(total);
    stream.SetFullSize(total);
    if (observer) observer->SizeKnown(total);

    const auto start = std::chrono::steady_clock::now();
    // The longest block the peer may send: a sequential block, or a range we asked for.
    std::int32_t allowed = kPeerBlockSize;
    std::vector<std::uint8_t> block;
    for (;;) {
        std::int32_t offset = 0, length = 0;
        bool continuation = false;
        if (stream.GetNextBlockToLoad(offset, length, continuation) != 0) break;
        if (!continuation) {
            if (!SendPair(channel, offset, length)) return -1;
            allowed = std::max(allowed, length);
        }
        if (observer) {
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            const std::int32_t received = stream.GetLoadedSize();
            observer->Progress(received, total, received / ((ms + 1) * 0.001));
        }
        if (channel.ReceiveBuffer(word, 8) != 8) return -1;
        const std::int32_t o = peer::LoadInt32(word), n = peer::LoadInt32(word + 4);
        if (o == -1 && n == -1) break;
        if (o < 0 || n <= 0 || n > allowed || static_cast<std::int64_t>(o) + n > total) return -1;
        block.resize(static_cast<std::size_t>(n));
        if (channel.ReceiveBuffer(block.data(), n) != n) return -1;
        if (stream.SeekAndWrite(o, soFromBeginning, block.data(), n) != n) return -1;
    }
    if (!SendPair(channel, -1, -1)) return -1;
    return stream.IsStopped() ? 1 : 0;
}

bool SplitNetworkLocation(const std::string& location, std::string& link, std::string& remotePath) {
    static const std::string kPrefix = ".\\Network\\";
    if (location.size() <= kPrefix.size()) return false;
    for (std::size_t i = 0; i < kPrefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(location[i])) !=
            std::tolower(static_cast<unsigned char>(kPrefix[i])))
            return false;
    const std::string source = location.substr(kPrefix.size());
    const auto slash = source.find('\\');
    if (slash == std::string::npos || slash == 0 || slash + 1 >= source.size()) return false;
    link = source.substr(0, slash);
    remotePath = source.substr(slash + 1);
    return true;
}

} // namespace zul::net
