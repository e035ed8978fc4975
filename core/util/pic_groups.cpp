#include "core/util/pic_groups.h"

#include <algorithm>

#include "core/util/pic_messages.h"

using zul::pic::Bitmap;
using zul::pic::TPicture;

namespace {

struct Globals {
    QuorArrays::TIArray<TSPicLGPointer> pointers;
    QuorArrays::TIPArray<TGlobPicLGsInfo> groups;
    QuorArrays::TIPArray<TPicture> bitmaps; // bitmap i belongs to group i
    bool busy = false;                      // re-entry flag
};

Globals& G() {
    static Globals g;
    return g;
}

// Holds the re-entry flag for one call.
class TLGMultiThreadChecker {
  public:
    explicit TLGMultiThreadChecker(const char* function) {
        if (G().busy) {
            zul::pic::ShowPictureMessage(std::string("function ") + function,
                                         "Error, multithreading use of TIPictureLG is not allowed");
            throw 0;
        }
        G().busy = true;
    }
    ~TLGMultiThreadChecker() { G().busy = false; }
    TLGMultiThreadChecker(const TLGMultiThreadChecker&) = delete;
    TLGMultiThreadChecker& operator=(const TLGMultiThreadChecker&) = delete;
};

bool FindPicLGPlace(const std::string& name, std::int32_t w, std::int32_t h, std::int32_t& group,
                    std::int32_t& x, std::int32_t& y) {
    using namespace zul::pic::lg;
    if (name == zul::pic::kFreeGroupName) return false;
    Globals& g = G();
    for (;;) {
        std::uint8_t lastBlocked = 0;
        for (std::int32_t i = 0; i < g.groups.GetCount(); ++i) {
            TGlobPicLGsInfo& grp = *g.groups[i];
            if (grp.name != name || grp.full) continue;
            lastBlocked = grp.blocked;
            Candidate best;
            std::int32_t bestJ = -1;
            for (std::int32_t j = 0; j < grp.tracks.GetCount(); ++j) {
                Candidate c;
                if (!CanPlacePicLG(grp, j, w, h, c)) continue;
                if (bestJ < 0 || ComparePicLGPlaces(c, best, grp.baseHeight, grp.height / 3) < 0)
                    best = c, bestJ = j;
            }
            if (bestJ >= 0) {
                group = i;
                x = grp.tracks[bestJ].x;
                y = best.level;
                PlacePicLGOnTracks(grp, bestJ, y, w, h);
                return true;
            }
        }
        // No room under the name: take a free group and try again.
        bool took = false;
        for (std::int32_t i = 0; i < g.groups.GetCount(); ++i) {
            TGlobPicLGsInfo& grp = *g.groups[i];
            if (grp.name == zul::pic::kFreeGroupName) {
                grp.name = name;
                grp.blocked = lastBlocked;
                took = true;
                break;
            }
        }
        if (took) continue;
        auto fresh = std::make_unique<TGlobPicLGsInfo>();
        fresh->name = name;
        fresh->blocked = lastBlocked;
        fresh->tracks.Add(TLastTrack{0, std::int16_t(w), std::int16_t(h)});
        fresh->tracks.Add(TLastTrack{std::int16_t(w), std::int16_t(zul::pic::kGroupSize - w), 0});
        // A picture as large as the group fills it: nothing else goes in.
        if (w >= zul::pic::kGroupSize || h >= zul::pic::kGroupSize) fresh->full = 1;
        auto bmp = std::make_unique<TPicture>();
        bmp->SetBitmap(Bitmap(zul::pic::kGroupSize, zul::pic::kGroupSize));
        g.groups.Add(fresh.release());
        g.bitmaps.Add(bmp.release());
        group = g.groups.GetCount() - 1;
        x = y = 0;
        return true;
    }
}

int AddImpl(std::unique_ptr<TPicture>& picture, std::uint8_t& mode, TIPictureLG* handle, std::uint8_t& copied,
            const std::string& name);

} // namespace

int ReconstructPicLGGroupImpl(std::int32_t gi) {
    Globals& g = G();
    if (gi < 0 || gi >= g.groups.GetCount()) return 0;
    TGlobPicLGsInfo& grp = *g.groups[gi];
    if (grp.blocked) return 0;
    std::int64_t used = 0;
    for (std::int32_t j = 0; j < grp.tracks.GetCount(); ++j)
        used += std::int64_t(grp.tracks[j].width) * grp.tracks[j].y;
    if (used <= 0 || std::int64_t(grp.freedArea) * 100 / used < 60) return 0;
    grp.full = 1;
    for (std::int32_t e = 0; e < g.pointers.GetCount(); ++e) {
        TSPicLGPointer entry = g.pointers[e];
        if (entry.free || entry.group != gi) continue;
        if (entry.alone) return 0;
        auto cut = std::make_unique<TPicture>();
        Bitmap piece(entry.width, entry.height);
        zul::pic::CopyRect(g.bitmaps[gi]->Pixels(), entry.x, entry.y, entry.width, entry.height, piece, 0, 0);
        cut->SetBitmap(std::move(piece));
        TIPictureLG tmp;
        std::uint8_t mode = 2, copied = 0;
        g.busy = false;
        int stored = 0;
        try {
            stored = AddImpl(cut, mode, &tmp, copied, zul::pic::kTmpGroupName);
        } catch (...) {
            g.busy = true;
            tmp.SetIndex(-1);
            throw;
        }
        g.busy = true;
        if (stored) {
            TSPicLGPointer moved = g.pointers[tmp.Index()];
            TSPicLGPointer& dst = g.pointers[e];
            dst.group = moved.group, dst.x = moved.x, dst.y = moved.y;
            dst.width = moved.width, dst.height = moved.height, dst.alone = moved.alone;
            dst.free = 0;
            g.pointers[tmp.Index()].free = 1;
        }
        tmp.SetIndex(-1); // the entry now belongs to the handle of entry e
    }
    for (std::int32_t i = 0; i < g.groups.GetCount(); ++i)
        if (g.groups[i]->name == zul::pic::kTmpGroupName) g.groups[i]->name = grp.name;
    grp.full = 0;
    grp.name = zul::pic::kFreeGroupName;
    grp.tracks.Clear();
    grp.tracks.Add(TLastTrack{0, std::int16_t(zul::pic::kGroupSize), 0});
    grp.baseHeight = 0;
    grp.freedArea = 0;
    grp.blocked = 0;
    return 1;
}

namespace {

int AddImpl(std::unique_ptr<TPicture>& picture, std::uint8_t& mode, TIPictureLG* handle, std::uint8_t& copied,
            const std::string& name) {
    TLGMultiThreadChecker guard("AddPicLGToGlob");
    if (!picture || !handle) return 0;
    Globals& g = G();
    const std::int32_t w = picture->Width(), h = picture->Height();
    if (mode == 2) {
        // A picture with pixels packs; one without (or one as large as a whole
        // group, which could not keep all its pixels there) stays alone.
        bool packable = picture->HasGraphic() && !picture->Pixels().Empty() && w < zul::pic::kGroupSize &&
                        h < zul::pic::kGroupSize;
        mode = packable ? 0 : 1;
    }
    std::int32_t group = 0, x = 0, y = 0;
    if (mode == 0) {
        if (!FindPicLGPlace(name, w, h, group, x, y)) return 0;
        Bitmap& target = g.bitmaps[group]->GetBitmap();
        Bitmap src = picture->Pixels();
        src.SetPixelFormat(zul::pic::PixelFormat::Bgr24);
        zul::pic::CopyRect(src, 0, 0, w, h, target, x, y);
        copied = 1;
    } else {
        auto alone = std::make_unique<TGlobPicLGsInfo>();
        alone->name = name;
        alone->full = 1;
        alone->width = w;
        alone->height = h;
        g.groups.Add(alone.release());
        g.bitmaps.Add(picture.release());
        group = g.groups.GetCount() - 1;
        copied = 0;
    }
    TSPicLGPointer entry{group, x, y, w, h, std::uint8_t(mode == 1 ? 1 : 0), 0};
    std::int32_t slot = -1;
    for (std::int32_t i = 0; i < g.pointers.GetCount(); ++i)
        if (g.pointers[i].free) {
            slot = i;
            break;
        }
    if (slot < 0) {
        g.pointers.Add(entry);
        slot = g.pointers.GetCount() - 1;
    } else {
        g.pointers[slot] = entry;
    }
    handle->SetIndex(slot);
    return 1;
}

} // namespace

int AddPicLGToGlob(std::unique_ptr<TPicture>& picture, std::uint8_t& mode, TIPictureLG* handle,
                   std::uint8_t& copied, const std::string& name) {
    return AddImpl(picture, mode, handle, copied, name);
}

int RemovePicLGFromGlob(std::int32_t index) {
    TLGMultiThreadChecker guard("RemovePicLGFromGlob");
    Globals& g = G();
    if (index < 0 || index >= g.pointers.GetCount()) return 0;
    TSPicLGPointer& e = g.pointers[index];
    if (e.group < 0 || e.group >= g.groups.GetCount() || e.free) return 0;
    e.free = 1;
    g.groups[e.group]->freedArea += e.width * e.height;
    ReconstructPicLGGroupImpl(e.group);
    return 1;
}

int PicLGBlockReconstruct(const std::string& name) {
    TLGMultiThreadChecker guard("PicLGBlockReconstruct");
    Globals& g = G();
    for (std::int32_t i = 0; i < g.groups.GetCount(); ++i)
        if (g.groups[i]->name == name) g.groups[i]->blocked = 1;
    return 1;
}

int PicLGReconstruct(const std::string& name) {
    TLGMultiThreadChecker guard("PicLGReconstruct");
    Globals& g = G();
    for (std::int32_t i = 0; i < g.groups.GetCount(); ++i)
        if (g.groups[i]->name == name) g.groups[i]->blocked = 0;
    // Repacking renames groups; walk the ones that bore the name beforehand.
    std::vector<std::int32_t> named;
    for (std::int32_t i = 0; i < g.groups.GetCount(); ++i)
        if (g.groups[i]->name == name) named.push_back(i);
    for (std::int32_t i : named)
        ReconstructPicLGGroupImpl(i);
    return 1;
}

std::int32_t PicLGGroupCount() {
    return G().groups.GetCount();
}
const TGlobPicLGsInfo& PicLGGroup(std::int32_t i) {
    return *G().groups[i];
}
const TPicture& PicLGGroupBitmap(std::int32_t i) {
    return *G().bitmaps[i];
}
std::int32_t PicLGEntryCount() {
    return G().pointers.GetCount();
}
const TSPicLGPointer& PicLGEntry(std::int32_t i) {
    return G().pointers[i];
}

void PicLGResetGlobals() {
    Globals& g = G();
    g.pointers.Clear();
    g.groups.Clear(true);
    g.bitmaps.Clear(true);
    g.busy = false;
}

// ---- handle ----

void TIPictureLG::CheckValid() const {
    if (validity_ != 32453) throw 0;
}

TIPictureLG::~TIPictureLG() {
    try {
        if (index_ >= 0) (void)RemovePicLGFromGlob(index_);
    } catch (...) {
        // A destructor cannot pass the refusal on; the entry stays stored.
    }
    cached_.reset();
    validity_ = 0;
}

int TIPictureLG::SetGroupName(const std::string& name) {
    CheckValid();
    if (index_ != -1) return 0;
    groupName_ = name;
    return 1;
}

std::string TIPictureLG::GetGroupName() const {
    CheckValid();
    return groupName_;
}

bool TIPictureLG::SetPicture(std::unique_ptr<TPicture>& picture, std::uint8_t& copied, std::uint8_t mode) {
    CheckValid();
    (void)RemovePicLGFromGlob(index_);
    index_ = -1;
    AddPicLGToGlob(picture, mode, this, copied, groupName_);
    cachedFlag_ = false;
    return true;
}

void TIPictureLG::LoadFromFile(const std::string& path) {
    CheckValid();
    auto pic = std::make_unique<TPicture>();
    if (!pic->LoadFromFile(path)) throw 0;
    std::uint8_t copied = 0;
    SetPicture(pic, copied, 2);
    // copied: the pixels live in a group bitmap and pic is dropped here;
    // otherwise pic was moved into its alone group.
}

TPicture* TIPictureLG::Fetch(bool keep, std::unique_ptr<TPicture>* copy) {
    Globals& g = G();
    if (index_ < 0 || index_ >= g.pointers.GetCount()) return nullptr;
    TSPicLGPointer& e = g.pointers[index_];
    if (e.free || e.group < 0 || e.group >= g.bitmaps.GetCount()) return nullptr;
    TPicture* groupPic = g.bitmaps[e.group];
    if (!e.alone && !groupPic->HasGraphic()) e.alone = 1;
    if (e.alone) {
        if (keep) return groupPic;
        if (!groupPic->HasGraphic()) return nullptr;
        *copy = std::make_unique<TPicture>(*groupPic);
        return copy->get();
    }
    if (keep && cachedFlag_ && cached_) return cached_.get();
    auto pic = std::make_unique<TPicture>();
    Bitmap piece(e.width, e.height);
    zul::pic::CopyRect(groupPic->Pixels(), e.x, e.y, e.width, e.height, piece, 0, 0);
    pic->SetBitmap(std::move(piece));
    if (!keep) {
        *copy = std::move(pic);
        return copy->get();
    }
    cached_ = std::move(pic);
    cachedFlag_ = true;
    return cached_.get();
}

TPicture* TIPictureLG::GetPicture() {
    CheckValid();
    return Fetch(true, nullptr);
}

std::unique_ptr<TPicture> TIPictureLG::GetPictureCopy() {
    CheckValid();
    std::unique_ptr<TPicture> copy;
    Fetch(false, &copy);
    return copy;
}

std::int32_t TIPictureLG::GetWidth() const {
    CheckValid();
    if (index_ < 0 || index_ >= G().pointers.GetCount()) return 0;
    return G().pointers[index_].width;
}

std::int32_t TIPictureLG::GetHeight() const {
    CheckValid();
    if (index_ < 0 || index_ >= G().pointers.GetCount()) return 0;
    return G().pointers[index_].height;
}

void TIPictureLG::FreeCachedPicture() {
    CheckValid();
    cached_.reset();
    cachedFlag_ = false;
}

// ---- packing steps ----

namespace zul::pic::lg {

void CheckPicLGGroupFull(TGlobPicLGsInfo& group) {
    if (group.full) return;
    std::int64_t freeArea = 0;
    for (std::int32_t j = 0; j < group.tracks.GetCount(); ++j) {
        const TLastTrack& t = group.tracks[j];
        if (j + 1 < group.tracks.GetCount() && t.x + t.width != group.tracks[j + 1].x) throw 0;
        freeArea += std::int64_t(kGroupSize - t.y) * t.width;
    }
    if (freeArea * 100 / (std::int64_t(kGroupSize) * kGroupSize) <= 20) group.full = 1;
}

bool CanPlacePicLG(TGlobPicLGsInfo& group, std::int32_t j, std::int32_t w, std::int32_t h,
                   Candidate& candidate) {
    CheckPicLGGroupFull(group);
    if (group.full) return false;
    const TLastTrack t = group.tracks[j];
    if (t.x + w >= group.width || t.y + h >= group.height) return false;
    if (t.width >= w) {
        candidate = Candidate{0, t.y + h, t.width - w, t.y};
        return true;
    }
    std::int32_t level = t.y, remaining = w - t.width;
    std::int64_t waste = 0;
    for (std::int32_t i = j + 1; i < group.tracks.GetCount(); ++i) {
        const TLastTrack& ti = group.tracks[i];
        if (ti.y > level) {
            waste += std::int64_t(ti.y - level) * (w - remaining);
            level = ti.y;
        }
        remaining -= ti.width;
        if (remaining <= 0) {
            waste += std::int64_t(level - ti.y) * (-remaining);
            remaining = 0;
            break;
        }
        waste += std::int64_t(level - ti.y) * ti.width;
    }
    if (remaining > 0 || level + h >= group.height) return false;
    candidate = Candidate{std::int32_t(std::min<std::int64_t>(waste, INT32_MAX)), level + h, 3, level};
    return true;
}

int ComparePicLGPlaces(const Candidate& candidate, const Candidate& best, std::int32_t base,
                       std::int32_t third) {
    auto score = [&](const Candidate& c) {
        std::int64_t s = c.waste;
        if (c.top - base > third) s += std::int64_t(c.top - base - third) * 300 + 300;
        return s;
    };
    std::int64_t a = score(candidate), b = score(best);
    if (a != b) return a < b ? -1 : 1;
    if (candidate.top != best.top) return candidate.top < best.top ? -1 : 1;
    if (candidate.fit != best.fit) return candidate.fit > best.fit ? -1 : 1;
    return 0;
}

void PlacePicLGOnTracks(TGlobPicLGsInfo& group, std::int32_t j, std::int32_t y, std::int32_t w,
                        std::int32_t h) {
    const std::int32_t x0 = group.tracks[j].x;
    std::int32_t rest = w, covered = 0;
    for (std::int32_t k = j; k < group.tracks.GetCount() && rest - group.tracks[k].width >= 0; ++k) {
        rest -= group.tracks[k].width;
        ++covered;
    }
    if (covered) group.tracks.DeleteRange(j, covered);
    if (j < group.tracks.GetCount()) {
        TLastTrack& t = group.tracks[j];
        std::int32_t shift = x0 + w - t.x;
        t.x = std::int16_t(x0 + w);
        t.width = std::int16_t(t.width - shift);
    }
    group.tracks.Insert(TLastTrack{std::int16_t(x0), std::int16_t(w), std::int16_t(y + h)}, j);
}

} // namespace zul::pic::lg
