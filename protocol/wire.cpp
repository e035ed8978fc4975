#include "protocol/wire.h"

#include <algorithm>
#include <cstring>

namespace peer {

std::string TextFromPayload(std::span<const std::uint8_t> payload) {
    const auto nul = std::find(payload.begin(), payload.end(), std::uint8_t{0});
    return std::string(payload.begin(), nul);
}

std::optional<std::int32_t> ReadInt32(Source& in) {
    std::uint8_t b[4];
    if (!in.ReadBytes(b, sizeof b)) return std::nullopt;
    return LoadInt32(b);
}

namespace {

// The L bytes of a text whose length was checked against the rule.
std::optional<std::string> TextBody(Source& in, std::int32_t len, const TextRule& rule) {
    std::vector<std::uint8_t> b(static_cast<std::size_t>(len));
    if (!b.empty() && !in.ReadBytes(b.data(), b.size())) return std::nullopt;
    if (rule.nul_at_end && (b.empty() || b.back() != 0)) return std::nullopt;
    return TextFromPayload(b);
}

bool LengthFits(const std::optional<std::int32_t>& len, const TextRule& rule) {
    return len && *len >= rule.min_length && *len <= rule.max_length;
}

} // namespace

std::optional<std::string> ReadText(Source& in, const TextRule& rule) {
    const auto len = ReadInt32(in);
    if (!LengthFits(len, rule)) return std::nullopt;
    return TextBody(in, *len, rule);
}

std::optional<std::int32_t> ReadCount(Source& in, std::int32_t max) {
    const auto n = ReadInt32(in);
    if (!n || *n < 0 || *n > max) return std::nullopt;
    return n;
}

std::optional<std::vector<std::uint8_t>> ReadSized(Source& in, std::int32_t max) {
    const auto n = ReadCount(in, max);
    if (!n) return std::nullopt;
    // The buffer grows with the bytes that really come: a peer that announces
    // megabytes and sends nothing gets no large allocation out of it.
    constexpr std::size_t kChunk = 64 * 1024;
    std::vector<std::uint8_t> b;
    while (b.size() < static_cast<std::size_t>(*n)) {
        const std::size_t at = b.size();
        b.resize(at + std::min(kChunk, static_cast<std::size_t>(*n) - at));
        if (!in.ReadBytes(b.data() + at, b.size() - at)) return std::nullopt;
    }
    return b;
}

bool ReplyBudget::Charge(std::size_t bytes) {
    if (bytes > left_) {
        left_ = 0;
        return false;
    }
    left_ -= bytes;
    return true;
}

std::optional<std::int32_t> ReplyBudget::Int32(Source& in) {
    if (!Charge(4)) return std::nullopt;
    return ReadInt32(in);
}

std::optional<std::int32_t> ReplyBudget::Count(Source& in, std::int32_t max) {
    const auto n = Int32(in);
    if (!n || *n < 0 || *n > max) return std::nullopt;
    return n;
}

std::optional<std::string> ReplyBudget::Text(Source& in, const TextRule& rule) {
    const auto len = Int32(in);
    if (!LengthFits(len, rule) || !Charge(static_cast<std::size_t>(*len) + sizeof(std::string)))
        return std::nullopt;
    return TextBody(in, *len, rule);
}

void WireWriter::Int32(std::int32_t v) {
    std::uint8_t b[4];
    StoreInt32(b, v);
    buf_.insert(buf_.end(), b, b + 4);
}

void WireWriter::Text(std::string_view s) {
    s = s.substr(0, std::min(s.size(), s.find('\0')));
    Int32(static_cast<std::int32_t>(s.size() + 1));
    buf_.insert(buf_.end(), s.begin(), s.end());
    buf_.push_back(0);
}

void WireWriter::Sized(std::string_view bytes) {
    Int32(static_cast<std::int32_t>(bytes.size()));
    Bytes(bytes);
}

void WireWriter::Bytes(std::span<const std::uint8_t> b) {
    buf_.insert(buf_.end(), b.begin(), b.end());
}

void WireWriter::Bytes(std::string_view b) {
    buf_.insert(buf_.end(), b.begin(), b.end());
}

bool WireReader::ReadBytes(std::uint8_t* buf, std::size_t n) {
    const auto b = Bytes(n);
    if (!b) return false;
    if (n > 0) std::memcpy(buf, b->data(), n);
    return true;
}

std::optional<std::int32_t> WireReader::Int32() {
    return ReadInt32(*this);
}

std::optional<std::span<const std::uint8_t>> WireReader::Bytes(std::size_t n) {
    if (!ok_ || Remaining() < n) {
        ok_ = false;
        return std::nullopt;
    }
    auto s = data_.subspan(pos_, n);
    pos_ += n;
    return s;
}

std::optional<std::string> WireReader::Text(const TextRule& rule) {
    auto t = ReadText(*this, rule);
    if (!t) ok_ = false;
    return t;
}

std::optional<std::size_t> AbortMatcher::Feed(std::span<const std::uint8_t> bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == kAbortMarker[static_cast<std::size_t>(counter_)]) {
            if (++counter_ == static_cast<int>(kAbortMarker.size())) {
                counter_ = 0;
                return i + 1;
            }
        } else {
            counter_ = 0;
        }
    }
    return std::nullopt;
}

bool MatchAbortMarker(int& count, const std::uint8_t* bytes, std::size_t n) {
    AbortMatcher m(count);
    const bool hit = m.Feed(std::span<const std::uint8_t>(bytes, n)).has_value();
    count = m.Counter();
    return hit;
}

} // namespace peer
