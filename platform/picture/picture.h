// TPicture: the class library's picture object, our own small version. It
// holds one graphic (a bitmap, a decoded JPEG or an animated GIF's frames),
// loads it from a file or a byte stream by its content, and hands the pixels
// out as a Bitmap that the pixel functions work on.
//
// Loading works within one PixelBudget per picture: a file whose declared
// sizes (all of a GIF's frames together) exceed it fails to load as a damaged
// file does, before the pixels are allocated.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/picture/bitmap.h"
#include "platform/picture/gif_codec.h"

namespace zul::pic {

enum class GraphicKind : std::uint8_t { None, Bitmap, Jpeg, Gif };

// Reads a whole file; nothing when it cannot be read or is larger than maxBytes.
[[nodiscard]] std::optional<std::vector<std::uint8_t>>
ReadWholeFile(const std::string& path, std::size_t maxBytes = std::size_t(256) << 20);
[[nodiscard]] bool WriteWholeFile(const std::string& path, std::span<const std::uint8_t> bytes);

class TPicture {
  public:
    [[nodiscard]] GraphicKind Kind() const { return kind_; }
    [[nodiscard]] bool HasGraphic() const { return kind_ != GraphicKind::None; }
    [[nodiscard]] std::int32_t Width() const { return bitmap_.Width(); }
    [[nodiscard]] std::int32_t Height() const { return bitmap_.Height(); }

    // Makes the picture hold a bitmap (an empty one when it held nothing) and
    // returns it; a JPEG or GIF becomes a plain bitmap of its first frame.
    Bitmap& GetBitmap();
    [[nodiscard]] const Bitmap& Pixels() const { return bitmap_; }
    void SetBitmap(Bitmap bmp);
    void Clear();

    // Loads by content (BMP, JPEG, GIF). On failure the picture is left empty and
    // the reason is stored in error. budget: null for one of the default size.
    [[nodiscard]] bool LoadFromBytes(std::span<const std::uint8_t> data, std::string* error = nullptr,
                                     PixelBudget* budget = nullptr);
    [[nodiscard]] bool LoadFromFile(const std::string& path, std::string* error = nullptr);
    // The bitmap stream format of the class library: a BMP file. A JPEG or GIF
    // picture is saved as its (first frame's) bitmap.
    [[nodiscard]] std::vector<std::uint8_t> SaveToBmpBytes() const;

    // The frames of a GIF as the file holds them (null for other kinds); a
    // GifComposer paints them. Pixels() is the first frame, painted.
    [[nodiscard]] const GifAnimation* Animation() const { return gif_.get(); }

  private:
    GraphicKind kind_ = GraphicKind::None;
    Bitmap bitmap_;
    std::shared_ptr<const GifAnimation> gif_;
};

} // namespace zul::pic
