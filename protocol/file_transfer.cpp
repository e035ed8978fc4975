#include "protocol/file_transfer.h"

namespace peer::file {

void WriteRequest(WireWriter& w, std::string_view path, std::int32_t block_size) {
    w.Int32(kCmdFile);
    w.Text(path);
    w.Int32(block_size);
}

std::optional<Request> ReadRequest(Source& in) {
    auto path = ReadText(in, kRequestText);
    if (!path) return std::nullopt;
    const auto block = ReadInt32(in);
    if (!block) return std::nullopt;
    return Request{std::move(*path), *block};
}

void WriteLength(WireWriter& w, std::int32_t length) {
    w.Int32(length);
}

std::optional<std::int32_t> ReadLength(Source& in) {
    return ReadInt32(in);
}

std::array<std::uint8_t, kPairSize> EncodePair(Pair p) {
    std::array<std::uint8_t, kPairSize> b{};
    StoreInt32(&b[kPairOffsetAt], p.offset);
    StoreInt32(&b[kPairLengthAt], p.length);
    return b;
}

Pair DecodePair(const std::uint8_t* bytes) {
    return {LoadInt32(bytes + kPairOffsetAt), LoadInt32(bytes + kPairLengthAt)};
}

void WritePair(WireWriter& w, Pair p) {
    w.Bytes(EncodePair(p));
}

std::optional<Pair> ReadPair(Source& in) {
    std::uint8_t b[kPairSize];
    if (!in.ReadBytes(b, sizeof b)) return std::nullopt;
    return DecodePair(b);
}

} // namespace peer::file
