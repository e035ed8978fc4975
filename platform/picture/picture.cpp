#include "platform/picture/picture.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/picture/bmp_codec.h"
#include "platform/picture/jpeg_codec.h"

namespace zul::pic {

namespace {
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
} // namespace

std::optional<std::vector<std::uint8_t>> ReadWholeFile(const std::string& path, std::size_t maxBytes) {
    std::unique_ptr<std::FILE, FileCloser> f(std::fopen(path.c_str(), "rb"));
    if (!f) return std::nullopt;
    std::vector<std::uint8_t> out;
    std::uint8_t buf[65536];
    for (;;) {
        std::size_t n = std::fread(buf, 1, sizeof buf, f.get());
        if (n == 0) break;
        if (out.size() + n > maxBytes) return std::nullopt;
        out.insert(out.end(), buf, buf + n);
    }
    if (std::ferror(f.get())) return std::nullopt;
    return out;
}

bool WriteWholeFile(const std::string& path, std::span<const std::uint8_t> bytes) {
    std::unique_ptr<std::FILE, FileCloser> f(std::fopen(path.c_str(), "wb"));
    if (!f) return false;
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), f.get()) != bytes.size()) return false;
    return std::fflush(f.get()) == 0;
}

Bitmap& TPicture::GetBitmap() {
    kind_ = GraphicKind::Bitmap;
    gif_.reset();
    return bitmap_;
}

void TPicture::SetBitmap(Bitmap bmp) {
    kind_ = GraphicKind::Bitmap;
    gif_.reset();
    bitmap_ = std::move(bmp);
}

void TPicture::Clear() {
    kind_ = GraphicKind::None;
    bitmap_ = Bitmap();
    gif_.reset();
}

bool TPicture::LoadFromBytes(std::span<const std::uint8_t> data, std::string* error, PixelBudget* budget) {
    Clear();
    PixelBudget own;
    PixelBudget& pixels = budget ? *budget : own;
    std::string why;
    if (data.size() >= 2 && data[0] == 'B' && data[1] == 'M') {
        BmpResult r = ReadBmp(data, &pixels);
        if (r.bitmap) {
            kind_ = GraphicKind::Bitmap;
            bitmap_ = std::move(*r.bitmap);
            return true;
        }
        why = r.error;
    } else if (data.size() >= 2 && data[0] == 0xFF && data[1] == 0xD8) {
        if (auto b = DecodeJpeg(data, &why, &pixels)) {
            kind_ = GraphicKind::Jpeg;
            bitmap_ = std::move(*b);
            return true;
        }
    } else if (data.size() >= 4 && std::memcmp(data.data(), "GIF8", 4) == 0) {
        if (auto g = DecodeGif(data, &why, 1000, &pixels)) {
            kind_ = GraphicKind::Gif;
            auto anim = std::make_shared<const GifAnimation>(std::move(*g));
            GifComposer first(*anim);
            (void)first.Frame(0);
            bitmap_ = first.Release();
            gif_ = std::move(anim);
            return true;
        }
    } else {
        why = "unknown picture format";
    }
    if (error) *error = why;
    return false;
}

bool TPicture::LoadFromFile(const std::string& path, std::string* error) {
    auto bytes = ReadWholeFile(path);
    if (!bytes) {
        Clear();
        if (error) *error = "cannot read " + path;
        return false;
    }
    return LoadFromBytes(*bytes, error);
}

std::vector<std::uint8_t> TPicture::SaveToBmpBytes() const {
    if (kind_ == GraphicKind::None) return {};
    return WriteBmp(bitmap_);
}

} // namespace zul::pic
