// The element block of the contents reply (command 5): int32 S, then S bytes
// holding five texts, each ended by one NUL: Path, Image, HTML, Icon and the
// AdvProp text. S is the sum of the five text lengths plus 5.
#pragma once

#include "protocol/wire.h"

#include <optional>
#include <span>
#include <string>

namespace peer {

inline constexpr std::int32_t kElementBlockTexts = 5;
// The longest block a client takes: four locations and an AdvProp text, each
// with its NUL (a field longer than its own bound is refused too).
inline constexpr std::int32_t kMaxElementBlock = 4 * kMaxLocationText + kMaxAdvPropText;

struct ElementBlock {
    std::string path, image, html, icon, adv_prop;
    bool operator==(const ElementBlock&) const = default;
};

// S and the five texts (each cut at an embedded NUL, so S is what a reader counts).
void WriteElementBlock(WireWriter& w, const ElementBlock& e);
// The S bytes of a block: the five texts only when their NULs fill it exactly
// (a block that ends early or has bytes left over is refused) and each is
// within its bound (kMaxLocationText, kMaxAdvPropText for the last).
[[nodiscard]] std::optional<ElementBlock> DecodeElementBlock(std::span<const std::uint8_t> body);
// S in 5..max_size, then the block, decoded.
[[nodiscard]] std::optional<ElementBlock> ReadElementBlock(Source& in,
                                                           std::int32_t max_size = kMaxElementBlock);
// The same within a list reply's allowance: S and the five strings are
// charged before the block is read.
[[nodiscard]] std::optional<ElementBlock> ReadElementBlock(Source& in, ReplyBudget& budget);

} // namespace peer
