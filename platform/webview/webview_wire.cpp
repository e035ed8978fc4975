#include "platform/webview/webview_wire.h"

#include <algorithm>
#include <cstring>

namespace zul::web::wire {

namespace {

void PutLe(std::string& out, std::uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

std::uint64_t GetLe(const char* p, int bytes) {
    std::uint64_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v |= static_cast<std::uint64_t>(static_cast<unsigned char>(p[i])) << (8 * i);
    return v;
}

} // namespace

Writer::Writer(Kind kind) {
    PutLe(payload_, static_cast<std::uint16_t>(kind), 2);
}

Writer& Writer::U8(std::uint8_t v) {
    PutLe(payload_, v, 1);
    return *this;
}

Writer& Writer::U32(std::uint32_t v) {
    PutLe(payload_, v, 4);
    return *this;
}

Writer& Writer::I32(std::int32_t v) {
    PutLe(payload_, static_cast<std::uint32_t>(v), 4);
    return *this;
}

Writer& Writer::U64(std::uint64_t v) {
    PutLe(payload_, v, 8);
    return *this;
}

Writer& Writer::Str(std::string_view s) {
    // Data pieces are the one field longer than a text.
    const std::size_t n = std::min<std::size_t>(s.size(), std::max(kMaxText, kDataPiece));
    PutLe(payload_, n, 4);
    payload_.append(s.data(), n);
    return *this;
}

std::string Writer::Frame() const {
    std::string out;
    out.reserve(payload_.size() + 4);
    PutLe(out, payload_.size(), 4);
    out += payload_;
    return out;
}

Reader::Reader(std::string_view payload) : data_(payload) {
    if (Take(2)) kind_ = static_cast<Kind>(GetLe(data_.data() + pos_ - 2, 2));
}

bool Reader::Take(std::size_t n) {
    if (!ok_ || data_.size() - pos_ < n) {
        ok_ = false;
        return false;
    }
    pos_ += n;
    return true;
}

std::uint8_t Reader::U8() {
    return Take(1) ? static_cast<std::uint8_t>(data_[pos_ - 1]) : 0;
}

std::uint32_t Reader::U32() {
    return Take(4) ? static_cast<std::uint32_t>(GetLe(data_.data() + pos_ - 4, 4)) : 0;
}

std::int32_t Reader::I32() {
    return static_cast<std::int32_t>(U32());
}

std::uint64_t Reader::U64() {
    return Take(8) ? GetLe(data_.data() + pos_ - 8, 8) : 0;
}

std::string Reader::Str() {
    const std::uint32_t n = U32();
    if (!ok_ || n > std::max(kMaxText, kDataPiece) || !Take(n)) {
        ok_ = false;
        return {};
    }
    return std::string(data_.substr(pos_ - n, n));
}

void FrameSplitter::Feed(std::string_view bytes) {
    if (broken_) return;
    // What was read already is dropped before the buffer grows again.
    if (pos_ > 0 && pos_ * 2 >= buf_.size()) {
        buf_.erase(0, pos_);
        pos_ = 0;
    }
    buf_.append(bytes.data(), bytes.size());
}

std::optional<std::string> FrameSplitter::Next() {
    if (broken_ || buf_.size() - pos_ < 4) return std::nullopt;
    const std::uint64_t n = GetLe(buf_.data() + pos_, 4);
    if (n > kMaxPayload || n < 2) {
        broken_ = true;
        buf_.clear();
        pos_ = 0;
        return std::nullopt;
    }
    if (buf_.size() - pos_ - 4 < n) return std::nullopt;
    std::string payload = buf_.substr(pos_ + 4, static_cast<std::size_t>(n));
    pos_ += 4 + static_cast<std::size_t>(n);
    return payload;
}

} // namespace zul::web::wire
