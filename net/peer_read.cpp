#include "net/peer_read.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "protocol/file_transfer.h"

namespace zul::net {

namespace {

bool SendPair(PeerChannel& ch, peer::file::Pair p) {
    peer::WireWriter w;
    peer::file::WritePair(w, p);
    return w.SendTo(ch);
}

} // namespace

int RunPeerFileCommand(PeerChannel& channel, TIMapedMemStream& stream, const std::string& remotePath,
                       const PeerFileOptions& options) {
    peer::WireWriter request;
    peer::file::WriteRequest(request, remotePath, peer::file::kBlockSize);
    if (!request.SendTo(channel)) return -1;
    const auto total = peer::file::ReadLength(channel);
    if (!total || *total < 0) return -1; // -1: refused; anything else below 0 is no size at all
    PeerReadObserver* observer = options.observer;
    if (observer && !observer->SizeKnown(*total)) {
        (void)SendPair(channel, peer::file::kEndPair); // the connection ends with the caller anyway
        return 1;
    }
    if (options.presize) stream.SetFileSize(*total);
    stream.SetFullSize(*total);

    // Where the server's run goes on without a request, and the longest block
    // it may send: a sequential block, or a range we asked for.
    std::int32_t serverNext = 0;
    std::int32_t allowed = peer::file::kBlockSize;
    bool stopped = false;
    std::vector<std::uint8_t> block;
    for (;;) {
        std::int32_t offset = 0, length = 0;
        bool continuation = false;
        if (stream.GetNextBlockToLoad(offset, length, continuation) != 0) break;
        if (offset != serverNext) {
            if (!SendPair(channel, {offset, length})) return -1;
            serverNext = offset;
            allowed = std::max(allowed, length);
        }
        if (observer) observer->Progress(static_cast<std::int32_t>(stream.GetLoadedSize()), *total);
        const auto header = peer::file::ReadPair(channel);
        if (!header) return -1;
        if (header->IsEnd()) break;
        if (!peer::file::IsBlockInside(*header, *total, allowed)) return -1;
        block.resize(static_cast<std::size_t>(header->length));
        if (!channel.ReadBytes(block.data(), block.size())) return -1;
        if (stream.SeekAndWrite(header->offset, soFromBeginning, block.data(), header->length) !=
            header->length)
            return -1;
        serverNext = header->offset + header->length;
        if (observer && !observer->BlockWritten(header->offset, header->length)) {
            stopped = true;
            break;
        }
    }
    if (!SendPair(channel, peer::file::kEndPair)) return -1;
    return stopped || stream.IsStopped() ? 1 : 0;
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
