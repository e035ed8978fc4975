#include "editor/skins/skin_items.h"

#include <algorithm>
#include <filesystem>

#include "core/util/file_writer.h"
#include "core/util/pic_collection.h"
#include "platform/picture/bmp_codec.h"

namespace zul::skins {
namespace {

std::string Joined(const std::string& folder, const std::string& name) {
    if (!folder.empty() && (folder.back() == '\\' || folder.back() == '/')) return folder + name;
    return folder + static_cast<char>(std::filesystem::path::preferred_separator) + name;
}

void Blit(const Bitmap& picture, std::int32_t sx, std::int32_t sy, Bitmap& dest, const Placement& p) {
    const std::int32_t w = std::min(p.width, picture.Width() - sx);
    const std::int32_t h = std::min(p.height, picture.Height() - sy);
    if (w > 0 && h > 0) zul::pic::CopyRect(picture, sx, sy, w, h, dest, p.x, p.y);
}

bool Fail(std::string* why, std::string text) {
    if (why) *why = std::move(text);
    return false;
}

} // namespace

Bitmap Cut(const Bitmap& source, const Rect& rect) {
    Bitmap out(std::max(rect.Width(), 0), std::max(rect.Height(), 0));
    if (!out.Empty()) zul::pic::CopyRect(source, rect.left, rect.top, rect.Width(), rect.Height(), out, 0, 0);
    return out;
}

void StretchCopy(const Bitmap& source, const Rect& from, Bitmap& dest, const Rect& to) {
    if (from.IsEmpty() || to.IsEmpty()) return;
    for (std::int32_t y = to.top; y < to.bottom; ++y) {
        const std::int32_t sy =
            from.top + static_cast<std::int32_t>(std::int64_t(y - to.top) * from.Height() / to.Height());
        for (std::int32_t x = to.left; x < to.right; ++x) {
            const std::int32_t sx =
                from.left + static_cast<std::int32_t>(std::int64_t(x - to.left) * from.Width() / to.Width());
            if (dest.Contains(x, y) && source.Contains(sx, sy)) dest.SetPixel(x, y, source.Pixel(sx, sy));
        }
    }
}

BaseCollection::BaseCollection(std::string path) : path_(std::move(path)) {}
BaseCollection::~BaseCollection() = default;

const Bitmap& BaseCollection::Load(const std::string& name) {
    if (!collection_) collection_ = std::make_unique<TPicCollection>(path_.c_str(), false);
    collection_->GetPicture(name.c_str(), &picture_);
    return picture_.Pixels();
}

std::string HexName(std::string_view bytes) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 15]);
    }
    return out;
}

int SkinItems::AddItem(const std::string& name, const Rect& source, const Bitmap* bitmap) {
    SkinItem item;
    item.name = name;
    item.source = source;
    item.sourceBitmap = bitmap;
    items_.push_back(std::move(item));
    return static_cast<int>(items_.size()) - 1;
}

int SkinItems::AddPlacedItem(const std::string& name, const Rect& source, const Placement& placement,
                             const Bitmap* bitmap) {
    const int i = AddItem(name, source, bitmap);
    items_.back().placement = placement;
    items_.back().placed = true;
    return i;
}

void SkinItems::AddPlacement(int i, const Placement& placement) {
    SkinItem& item = Item(i);
    if (item.placed && item.placement.x != -1) {
        item.placements.push_back(item.placement);
        item.placement.x = -1;
    }
    item.placed = true;
    item.placements.push_back(placement);
}

int SkinItems::AddScroll(const std::string& collectionFile, const std::string& prefix, bool vertical) {
    SkinScroll s;
    s.collectionFile = collectionFile;
    s.prefix = prefix;
    s.vertical = vertical;
    scrolls_.push_back(std::move(s));
    return static_cast<int>(scrolls_.size()) - 1;
}

void SkinItems::AddTrackPlacement(int i, const Placement& placement) {
    SkinScroll& s = Scroll(i);
    s.shown = true;
    s.trackPlacements.push_back(placement);
}

void SkinItems::AddThumbPlacement(int i, const Placement& placement) {
    SkinScroll& s = Scroll(i);
    s.shown = true;
    s.thumbPlacements.push_back(placement);
}

int SkinItems::AddPCLItem(const std::string& collectionFile, const std::string& secondText) {
    pcls_.push_back(PclItem{collectionFile, secondText, {}, {}});
    return static_cast<int>(pcls_.size()) - 1;
}

SkinItem& SkinItems::Item(int i) {
    if (i < 0 || i >= static_cast<int>(items_.size())) throw 0;
    return items_[static_cast<std::size_t>(i)];
}
SkinScroll& SkinItems::Scroll(int i) {
    if (i < 0 || i >= static_cast<int>(scrolls_.size())) throw 0;
    return scrolls_[static_cast<std::size_t>(i)];
}
PclItem& SkinItems::Pcl(int i) {
    if (i < 0 || i >= static_cast<int>(pcls_.size())) throw 0;
    return pcls_[static_cast<std::size_t>(i)];
}
void SkinItems::DeleteItem(int i) {
    (void)Item(i);
    items_.erase(items_.begin() + i);
}

void SkinItems::CutPictures() {
    std::optional<BaseCollection> base;
    for (SkinItem& item : items_) {
        if (item.sourceBitmap && !item.sourceBitmap->Empty()) {
            item.picture = Cut(*item.sourceBitmap, item.source);
        } else {
            if (!base) base.emplace(base_);
            item.picture = base->Load(item.name + ".bmp");
        }
    }
}

void SkinItems::DrawPreview(Bitmap& dest) const {
    for (const SkinItem& item : items_) {
        if (!item.placed || !item.picture) continue;
        if (!item.placements.empty()) {
            for (const Placement& p : item.placements)
                Blit(*item.picture, 0, 0, dest, p);
        } else {
            Blit(*item.picture, 0, 0, dest, item.placement);
        }
    }
    const auto frame = [](const std::vector<Bitmap>& pictures, const std::vector<int>& frames,
                          std::size_t j) -> const Bitmap* {
        if (j >= frames.size() || frames[j] < 0 || static_cast<std::size_t>(frames[j]) >= pictures.size())
            return nullptr;
        return &pictures[static_cast<std::size_t>(frames[j])];
    };
    for (const SkinScroll& s : scrolls_) {
        if (!s.shown) continue;
        for (std::size_t j = 0; j < s.trackPlacements.size(); ++j)
            if (const Bitmap* b = frame(s.tracks, s.trackFrames, j))
                Blit(*b, 0, 0, dest, s.trackPlacements[j]);
    }
    for (const SkinScroll& s : scrolls_) {
        if (!s.shown) continue;
        for (std::size_t j = 0; j < s.thumbPlacements.size(); ++j)
            if (const Bitmap* b = frame(s.thumbs, s.thumbFrames, j))
                Blit(*b, s.thumbOffset.left, s.thumbOffset.top, dest, s.thumbPlacements[j]);
    }
}

bool SkinItems::SaveToFolder(const std::string& folder, std::string* why) {
    for (const SkinItem& item : items_) {
        const std::string file = Joined(folder, item.name + ".bmp");
        const auto bytes = zul::pic::WriteBmp(item.picture ? *item.picture : Bitmap());
        if (!zul::WriteFileWhole(file, bytes)) return Fail(why, "Cannot write " + file);
    }
    zul::pic::TPicture picture;
    const auto add = [&](TPicCollection& c, const std::string& name, const Bitmap& b) {
        picture.SetBitmap(b);
        (void)c.AddPicture(name.c_str(), &picture);
    };
    for (const SkinScroll& s : scrolls_) {
        TPicCollection c(Joined(folder, s.collectionFile).c_str(), false);
        if (!c.IsWritable()) return Fail(why, "Cannot open " + Joined(folder, s.collectionFile));
        const std::string stem = s.prefix + "~" + (s.vertical ? "V" : "H");
        for (std::size_t n = 0; n < s.tracks.size(); ++n) {
            add(c, stem + "TT" + std::to_string(n) + ".bmp", s.tracks[n]);
            add(c, stem + "BT" + std::to_string(n) + ".bmp", s.tracks[n]);
        }
        for (std::size_t n = 0; n < s.thumbs.size(); ++n)
            add(c, stem + "TH" + std::to_string(n) + ".bmp", s.thumbs[n]);
    }
    for (PclItem& p : pcls_) {
        TPicCollection c((folder + p.collectionFile).c_str(), false);
        if (!c.IsWritable()) return Fail(why, "Cannot open " + folder + p.collectionFile);
        for (std::size_t i = 0; i < p.pictures.size(); ++i) {
            add(c, p.names[i], p.pictures[i] ? *p.pictures[i] : Bitmap());
            p.pictures[i].reset();
        }
    }
    return true;
}

} // namespace zul::skins
