#include "protocol/element_block.h"

#include <algorithm>
#include <vector>

namespace peer {

namespace {

std::string_view UpToNul(std::string_view s) {
    return s.substr(0, std::min(s.size(), s.find('\0')));
}

} // namespace

void WriteElementBlock(WireWriter& w, const ElementBlock& e) {
    const std::string_view f[kElementBlockTexts] = {UpToNul(e.path), UpToNul(e.image), UpToNul(e.html),
                                                    UpToNul(e.icon), UpToNul(e.adv_prop)};
    std::size_t size = 0;
    for (auto s : f)
        size += s.size() + 1;
    w.Int32(static_cast<std::int32_t>(size));
    for (auto s : f) {
        w.Bytes(s);
        w.Bytes(std::string_view("\0", 1));
    }
}

std::optional<ElementBlock> DecodeElementBlock(std::span<const std::uint8_t> body) {
    ElementBlock e;
    std::string* f[kElementBlockTexts] = {&e.path, &e.image, &e.html, &e.icon, &e.adv_prop};
    for (std::string* s : f) {
        const auto nul = std::find(body.begin(), body.end(), std::uint8_t{0});
        if (nul == body.end()) return std::nullopt;
        const auto bound = s == &e.adv_prop ? kMaxAdvPropText : kMaxLocationText;
        if (nul - body.begin() >= bound) return std::nullopt;
        s->assign(body.begin(), nul);
        body = body.subspan(static_cast<std::size_t>(nul - body.begin()) + 1);
    }
    if (!body.empty()) return std::nullopt;
    return e;
}

namespace {

std::optional<ElementBlock> BlockBody(Source& in, std::int32_t size) {
    std::vector<std::uint8_t> body(static_cast<std::size_t>(size));
    if (!in.ReadBytes(body.data(), body.size())) return std::nullopt;
    return DecodeElementBlock(body);
}

bool SizeFits(const std::optional<std::int32_t>& size, std::int32_t max_size) {
    return size && *size >= kElementBlockTexts && *size <= max_size;
}

} // namespace

std::optional<ElementBlock> ReadElementBlock(Source& in, std::int32_t max_size) {
    const auto size = ReadInt32(in);
    if (!SizeFits(size, max_size)) return std::nullopt;
    return BlockBody(in, *size);
}

std::optional<ElementBlock> ReadElementBlock(Source& in, ReplyBudget& budget) {
    const auto size = budget.Int32(in);
    if (!SizeFits(size, kMaxElementBlock) ||
        !budget.Charge(static_cast<std::size_t>(*size) + kElementBlockTexts * sizeof(std::string)))
        return std::nullopt;
    return BlockBody(in, *size);
}

} // namespace peer
