#include "site/controls/bmp_text.h"

#include "core/util/pic_collection.h"
#include "core/util/ipath.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

std::string ToHexString(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        out += kDigits[b >> 4];
        out += kDigits[b & 15];
    }
    return out;
}

int TBmpText::SetFont(const std::string& path) {
    std::error_code ec;
    if (path.empty() || !std::filesystem::is_regular_file(FileSystemPath(path), ec)) return 0;
    TPicCollection collection(FileSystemPath(path).string().c_str(), false);
    if (!collection.IsOpen()) return 0;
    auto glyphs = std::make_unique<std::vector<zul::pic::Bitmap>>();
    auto names = std::make_unique<std::vector<std::string>>();
    std::int32_t w = 0, h = 0;
    for (int i = 0; i < collection.GetCount(); ++i) {
        zul::pic::TPicture p;
        collection.GetPictureAt(i, &p);
        if (!p.HasGraphic()) continue; // an item that cannot be read is no glyph
        if (glyphs->empty()) w = p.Width(), h = p.Height();
        // Every glyph at the first one's size, cut or filled out.
        zul::pic::Bitmap glyph(w, h);
        zul::pic::CopyRect(p.Pixels(), 0, 0, std::min(w, p.Width()), std::min(h, p.Height()), glyph, 0, 0);
        glyphs->push_back(std::move(glyph));
        names->push_back(collection.GetItemName(i));
    }
    glyphs_ = std::move(glyphs);
    names_ = std::move(names);
    return 1;
}

namespace {

bool SameIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) ==
                      std::toupper(static_cast<unsigned char>(y));
           });
}

} // namespace

const zul::pic::Bitmap* TBmpText::Glyph(unsigned char c) const {
    const std::string name = ToHexString(std::string_view(reinterpret_cast<const char*>(&c), 1));
    for (std::size_t i = 0; i < names_->size(); ++i)
        if (SameIgnoringCase((*names_)[i], name)) return &(*glyphs_)[i];
    return nullptr;
}

const zul::pic::TPicture* TBmpText::SetText(const std::string& text) {
    if (!glyphs_) return nullptr;
    text_ = text;
    picture_.reset();
    if (text.empty()) return nullptr;
    std::vector<const zul::pic::Bitmap*> parts;
    std::int32_t width = 0;
    for (char c : text) {
        const zul::pic::Bitmap* g = Glyph(static_cast<unsigned char>(c));
        parts.push_back(g);
        if (g) width += g->Width();
    }
    const std::int32_t height = parts.front() ? parts.front()->Height() : 0;
    picture_ = std::make_unique<zul::pic::TPicture>();
    if (width > 0 && height > 0) {
        zul::pic::Bitmap out(width, height);
        std::int32_t x = 0;
        for (const zul::pic::Bitmap* g : parts) {
            if (!g) continue;
            zul::pic::CopyRect(*g, 0, 0, g->Width(), g->Height(), out, x, 0);
            x += g->Width();
        }
        picture_->SetBitmap(std::move(out));
    }
    return picture_.get();
}

namespace zul::site::kinds {
std::int32_t NextBmpOffset(std::int32_t offset, std::int32_t shift, std::int32_t textWidth) {
    offset += shift;
    return offset >= textWidth - 20 ? 0 : offset;
}
} // namespace zul::site::kinds
