// TBmpText: a text drawn in a bitmap font. The font is a picture collection
// (.pcl) whose items are the glyphs, each named after the byte it stands for
// in two upper-case hexadecimal digits ("20" the space, "41" "A", "E9" the
// byte 0xE9); every glyph takes the first item's size. A character without a
// glyph takes no space. Portable: the bitmap label (edge_kinds_win.h) shows
// what it renders.
#pragma once

#include "platform/picture/picture.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Two upper-case hexadecimal digits per byte, read as unsigned.
[[nodiscard]] std::string ToHexString(std::string_view bytes);

class TBmpText {
  public:
    TBmpText() = default;
    virtual ~TBmpText() = default;
    TBmpText(const TBmpText&) = delete;
    TBmpText& operator=(const TBmpText&) = delete;

    // 1 when the file exists and was read (the glyphs are replaced), 0
    // otherwise (nothing changes).
    int SetFont(const std::string& collectionPath);
    // The rendered text: none when no font is loaded (the last text and
    // picture stay) or the text is empty. The picture is the first
    // character's glyph high; empty when that character has no glyph.
    const zul::pic::TPicture* SetText(const std::string& text);

    [[nodiscard]] bool HasFont() const { return glyphs_ != nullptr; }
    [[nodiscard]] int GlyphCount() const { return glyphs_ ? static_cast<int>(glyphs_->size()) : 0; }
    [[nodiscard]] const std::string& Text() const { return text_; }
    [[nodiscard]] const zul::pic::TPicture* Picture() const { return picture_.get(); }

  private:
    // The glyph of a byte, letter case of its name ignored; null when none.
    [[nodiscard]] const zul::pic::Bitmap* Glyph(unsigned char c) const;

    std::unique_ptr<std::vector<zul::pic::Bitmap>> glyphs_;
    std::unique_ptr<std::vector<std::string>> names_;
    std::unique_ptr<zul::pic::TPicture> picture_;
    std::string text_;
};

namespace zul::site::kinds {
// A running bitmap label's offset after one tick: shift pixels further, back
// to 0 once only the text's last 20 pixels would remain.
[[nodiscard]] std::int32_t NextBmpOffset(std::int32_t offset, std::int32_t shift, std::int32_t textWidth);
inline constexpr unsigned kBmpRunMs = 300;
} // namespace zul::site::kinds
