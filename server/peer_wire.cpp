#include "server/peer_wire.h"

#include <algorithm>
#include <cstring>

namespace peer {

std::string TextFromPayload(std::span<const std::uint8_t> payload) {
    const auto nul = std::find(payload.begin(), payload.end(), std::uint8_t{0});
    return std::string(payload.begin(), nul);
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

void WireWriter::Bytes(std::span<const std::uint8_t> b) {
    buf_.insert(buf_.end(), b.begin(), b.end());
}

void WireWriter::Bytes(std::string_view b) {
    buf_.insert(buf_.end(), b.begin(), b.end());
}

std::optional<std::int32_t> WireReader::Int32() {
    if (!ok_ || Remaining() < 4) {
        ok_ = false;
        return std::nullopt;
    }
    const std::int32_t v = LoadInt32(data_.data() + pos_);
    pos_ += 4;
    return v;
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

std::optional<std::string> WireReader::Text(std::int32_t max_length) {
    const auto len = Int32();
    if (!len || *len < 0 || *len > max_length) {
        ok_ = false;
        return std::nullopt;
    }
    const auto b = Bytes(static_cast<std::size_t>(*len));
    if (!b) return std::nullopt;
    return TextFromPayload(*b);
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

UserRecord UserRecord::FromBytes(std::span<const std::uint8_t, kUserRecordSize> b) {
    UserRecord r;
    std::copy(b.begin(), b.end(), r.raw_.begin());
    return r;
}

std::string UserRecord::Field(std::size_t off, std::size_t width) const {
    return TextFromPayload(std::span<const std::uint8_t>(raw_.data() + off, width));
}

void UserRecord::SetField(std::size_t off, std::size_t width, std::string_view s) {
    s = s.substr(0, std::min(s.size(), s.find('\0')));
    const std::size_t n = std::min(s.size(), width - 1);
    std::fill(raw_.begin() + static_cast<std::ptrdiff_t>(off),
              raw_.begin() + static_cast<std::ptrdiff_t>(off + width), std::uint8_t{0});
    std::memcpy(raw_.data() + off, s.data(), n);
}

namespace {

std::string_view UpToNul(std::string_view s) {
    return s.substr(0, std::min(s.size(), s.find('\0')));
}

// Reads NUL-terminated texts out of a block of known size.
bool TakeCString(std::span<const std::uint8_t>& block, std::string& out) {
    const auto nul = std::find(block.begin(), block.end(), std::uint8_t{0});
    if (nul == block.end()) return false;
    out.assign(block.begin(), nul);
    block = block.subspan(static_cast<std::size_t>(nul - block.begin()) + 1);
    return true;
}

void WriteSized(WireWriter& w, std::string_view bytes) {
    w.Int32(static_cast<std::int32_t>(bytes.size()));
    w.Bytes(bytes);
}

bool ReadSized(WireReader& r, std::string& out) {
    const auto n = r.Int32();
    if (!n || *n < 0) return false;
    const auto b = r.Bytes(static_cast<std::size_t>(*n));
    if (!b) return false;
    out.assign(b->begin(), b->end());
    return true;
}

} // namespace

void WriteElementBlock(WireWriter& w, const ElementBlock& e) {
    const std::string_view f[5] = {UpToNul(e.path), UpToNul(e.image), UpToNul(e.html), UpToNul(e.icon),
                                   UpToNul(e.adv_prop)};
    std::size_t size = 0;
    for (auto s : f)
        size += s.size() + 1;
    w.Int32(static_cast<std::int32_t>(size));
    for (auto s : f) {
        w.Bytes(s);
        w.Bytes(std::string_view("\0", 1));
    }
}

std::optional<ElementBlock> ReadElementBlock(WireReader& r) {
    const auto size = r.Int32();
    if (!size || *size < 5) return std::nullopt;
    auto block = r.Bytes(static_cast<std::size_t>(*size));
    if (!block) return std::nullopt;
    ElementBlock e;
    std::string* f[5] = {&e.path, &e.image, &e.html, &e.icon, &e.adv_prop};
    for (auto* s : f)
        if (!TakeCString(*block, *s)) return std::nullopt;
    return e;
}

void WriteStructureNode(WireWriter& w, const StructureNode& n) {
    w.Text(n.name);
    w.Int32(n.kind);
    w.Text(n.image);
    w.Text(n.html);
    w.Text(n.icon);
    w.Text(n.adv_prop);
    if (n.kind == kKindFolder) {
        WriteSized(w, n.folder_description);
        WriteSized(w, n.folder_list);
        w.Int32(static_cast<std::int32_t>(n.children.size()));
        for (const auto& c : n.children)
            WriteStructureNode(w, c);
    } else if (n.kind == kKindListFile) {
        WriteSized(w, n.list_file);
    }
}

std::optional<StructureNode> ReadStructureNode(WireReader& r, int max_depth) {
    if (max_depth < 0) return std::nullopt;
    StructureNode n;
    auto name = r.Text();
    auto kind = r.Int32();
    auto image = r.Text();
    auto html = r.Text();
    auto icon = r.Text();
    auto adv = r.Text();
    if (!r.Ok()) return std::nullopt;
    n.name = std::move(*name);
    n.kind = *kind;
    n.image = std::move(*image);
    n.html = std::move(*html);
    n.icon = std::move(*icon);
    n.adv_prop = std::move(*adv);
    if (n.kind == kKindFolder) {
        if (!ReadSized(r, n.folder_description) || !ReadSized(r, n.folder_list)) return std::nullopt;
        const auto count = r.Int32();
        // Each child record takes at least 24 bytes, so a count beyond the
        // remaining bytes is a lie; refuse it before reserving anything.
        if (!count || *count < 0 || static_cast<std::size_t>(*count) > r.Remaining() / 24)
            return std::nullopt;
        n.children.reserve(static_cast<std::size_t>(*count));
        for (std::int32_t i = 0; i < *count; ++i) {
            auto c = ReadStructureNode(r, max_depth - 1);
            if (!c) return std::nullopt;
            n.children.push_back(std::move(*c));
        }
    } else if (n.kind == kKindListFile) {
        if (!ReadSized(r, n.list_file)) return std::nullopt;
    }
    return n;
}

} // namespace peer
