#include "site/scroll/uni_scroll_win.h"

#include "site/scroll/path_finder_form_win.h"

#include <algorithm>

#include "core/util/ipath.h"
#include "core/util/ipath_win.h"
#include "core/util/pic_collection.h"
#include "core/util/pic_effects_win.h"
#include "site/scroll/thumb_path.h"
#include "site/scroll_messages.h"

using zul::pic::Bitmap;
using zul::pic::Point;
using zul::pic::TPicture;
namespace sc = zul::scroll;

namespace {

constexpr UINT_PTR kRepeatTimerId = 1;
constexpr UINT kRepeatMs = 200;

// Index of a part in the plain picture lists (arrows and thumb); -1 for tracks.
int PlainIndex(int part) {
    switch (part) {
    case sc::kFirstArrow:
        return 0;
    case sc::kLastArrow:
        return 1;
    case sc::kThumb:
        return 2;
    default:
        return -1;
    }
}

bool FileExists(const std::string& path) {
    DWORD a = GetFileAttributesA(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

// The grey bar shown when a scroll bar has no picture at all: 20 x 20, a
// rectangle from (4, 0) to (16, 20) outlined black and filled grey; the rest
// is the transparent colour, so the bar's shape is the rectangle.
std::unique_ptr<TPicture> FallbackThumb() {
    Bitmap b(20, 20);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            bool inside = x >= 4 && x < 16;
            bool edge = x == 4 || x == 15 || y == 0 || y == 19;
            b.SetPixel(x, y,
                       !inside ? zul::pic::Rgb{255, 255, 255}
                       : edge  ? zul::pic::Rgb{0, 0, 0}
                               : zul::pic::Rgb{0x7F, 0x7F, 0x7F});
        }
    auto p = std::make_unique<TPicture>();
    p->SetBitmap(std::move(b));
    return p;
}

// Handles what waits in this thread's queue (the glide lets the loop run
// between its steps); a quit request is put back for the real loop.
void PumpWaitingMessages() {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        if (m.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(m.wParam));
            return;
        }
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
}

} // namespace

TUniScroll::TransferEffPic TUniScroll::transferEffPic = nullptr;

// ---------------------------------------------------------------- construction

TUniScroll::TUniScroll(vcl::TWinControl* owner, const TRect& bounds, std::uint8_t kind,
                       const std::string& picPath, bool pathed)
    : vcl::TCustomControl(owner), model_(kind), FPicBase(picPath), firstTrackStrip_(kind == 1),
      lastTrackStrip_(kind == 1), thumb_(this) {
    model_.pathed = pathed;
    InitDefaults(bounds);
}

TUniScroll::TUniScroll(vcl::TWinControl* owner, const TRect& bounds, std::uint8_t kind,
                       const std::string& itemPrefix, const std::string& collectionFile, bool pathed)
    : vcl::TCustomControl(owner), model_(kind), FPicBase(itemPrefix), FCollectionFile(collectionFile),
      FFromCollection(true), firstTrackStrip_(kind == 1), lastTrackStrip_(kind == 1), thumb_(this) {
    model_.pathed = pathed;
    InitDefaults(bounds);
}

TUniScroll::TUniScroll(vcl::TWinControl* owner, const TRect& bounds, const std::string& groupName,
                       std::uint8_t kind, const std::string& picPath, bool pathed)
    : vcl::TCustomControl(owner), model_(kind), FPicBase(picPath), FGroupMode(true), FGroupName(groupName),
      firstTrackStrip_(kind == 1), lastTrackStrip_(kind == 1), thumb_(this) {
    model_.pathed = pathed;
    firstTrackStrip_.FreePictures();
    lastTrackStrip_.FreePictures();
    InitDefaults(bounds);
}

TUniScroll::TUniScroll(vcl::TWinControl* owner, const TRect& bounds, const std::string& groupName,
                       std::uint8_t kind, const std::string& itemPrefix, const std::string& collectionFile,
                       bool pathed)
    : vcl::TCustomControl(owner), model_(kind), FPicBase(itemPrefix), FCollectionFile(collectionFile),
      FFromCollection(true), FGroupMode(true), FGroupName(groupName), firstTrackStrip_(kind == 1),
      lastTrackStrip_(kind == 1), thumb_(this) {
    model_.pathed = pathed;
    firstTrackStrip_.FreePictures();
    lastTrackStrip_.FreePictures();
    InitDefaults(bounds);
}

void TUniScroll::InitDefaults(const TRect& bounds) {
    model_.onNotify = [this](int event, int value) { Notify(event, value); };
    model_.onMoved = [this](const sc::PositionChange& c) { OnModelMoved(c); };
    model_.SetClient(bounds.Width(), bounds.Height());
    SetBounds(bounds.left, bounds.top, bounds.Width(), bounds.Height());
    visible_ = true;
    for (auto& image : images_) {
        image = std::make_unique<TScrollImage>(this);
        image->Hide();
    }
    thumb_.Hide();
}

void TUniScroll::SetThumbHidden(bool hidden) {
    if (hidden == thumbHidden_) return;
    thumbHidden_ = hidden;
    // Before the first paint the parts are still hidden; that paint shows
    // the thumb or leaves it out.
    if (FFirstShow || !thumb_.HandleAllocated()) return;
    if (hidden)
        thumb_.Hide();
    else
        thumb_.Show();
}

TUniScroll::~TUniScroll() {
    // A glide running in a handler further up the stack stops at its next step.
    *alive_ = false;
    // The windows go while every member is still there to answer their messages.
    DestroyHandle();
}

std::function<void(TUniScroll&, sc::PathPoints&)>& TUniScroll::PathTracer() {
    static std::function<void(TUniScroll&, sc::PathPoints&)> tracer = OpenPathFinder;
    return tracer;
}

void TUniScroll::CreateParams(vcl::TCreateParams& p) {
    vcl::TCustomControl::CreateParams(p);
    p.className = "TUniScroll";
    p.style |= WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
}

// ---------------------------------------------------------------- options

void TUniScroll::SetStyle(int style) {
    bool wasPathed = model_.pathed;
    model_.SetStyle(style);
    if ((style & sc::kStylePathed) && !wasPathed) LoadThumbPath(false);
}

// ---------------------------------------------------------------- pictures

std::string TUniScroll::ProgramBase() const {
    const std::string& folder = ProgramFolder();
    return folder.empty() ? ExecutableFolder() : folder;
}

void TUniScroll::ClearFrames() {
    for (auto& list : plain_)
        list.clear();
    firstTrackStrip_.Clear();
    lastTrackStrip_.Clear();
    for (auto& list : group_)
        list.clear();
    model_.frameIndex = {};
}

void TUniScroll::AddFrame(int part, std::unique_ptr<TPicture> picture) {
    const bool animated = sc::PartAnimated(model_.options, part);
    if (FGroupMode) {
        auto lg = std::make_shared<TIPictureLG>();
        (void)lg->SetGroupName(FGroupName);
        std::uint8_t copied = 0;
        if (!lg->SetPicture(picture, copied, animated ? 1 : 0)) return;
        group_[static_cast<std::size_t>(part)].push_back(std::move(lg));
        return;
    }
    if (int i = PlainIndex(part); i >= 0) {
        plain_[static_cast<std::size_t>(i)].push_back(std::move(picture));
        return;
    }
    sc::TFlatPicture& strip = part == sc::kFirstTrack ? firstTrackStrip_ : lastTrackStrip_;
    const Bitmap& b = picture->Pixels();
    strip.SetFrameSize(model_.Vertical() ? b.Width() : b.Height());
    strip.Append(b);
}

void TUniScroll::LoadPictures() {
    ClearFrames();
    const std::uint8_t kind = model_.Kind();
    auto load = [&](auto&& exists, auto&& read) {
        for (int part = 0; part < sc::kPartCount; ++part) {
            const bool animated = sc::PartAnimated(model_.options, part);
            for (int n = 0;; ++n) {
                std::string name = sc::PartPictureName(FPicBase, FFromCollection, kind, part, n, animated);
                if (!exists(name)) break;
                auto picture = std::make_unique<TPicture>();
                // A picture that cannot be read ends the part's frames as a missing one does.
                if (!read(name, *picture)) break;
                if (!animated && picture->HasGraphic())
                    picture->GetBitmap().SetPixelFormat(zul::pic::PixelFormat::Bgr24);
                AddFrame(part, std::move(picture));
            }
        }
    };
    if (FFromCollection) {
        if (!FCollectionFile.empty() && FileExists(FCollectionFile)) {
            TPicCollection collection(FCollectionFile.c_str(), false);
            load([&](const std::string& name) { return collection.IndexOf(name.c_str()) != -1; },
                 [&](const std::string& name, TPicture& p) {
                     // An item that cannot be decoded stays an empty frame (the
                     // collection says so itself).
                     collection.GetPicture(name.c_str(), &p);
                     return true;
                 });
        }
    } else {
        const std::string folder = ProgramBase();
        load([&](const std::string& name) { return FileExists(sc::FromProgramFolder(name, folder)); },
             [&](const std::string& name, TPicture& p) {
                 return p.LoadFromFile(sc::FromProgramFolder(name, folder));
             });
    }
    bool none = true;
    for (int part = 0; part < sc::kPartCount; ++part)
        none = none && FrameCount(part) == 0;
    if (none) {
        auto fallback = FallbackThumb();
        if (FGroupMode) {
            auto lg = std::make_shared<TIPictureLG>();
            (void)lg->SetGroupName(FGroupName);
            std::uint8_t copied = 0;
            if (lg->SetPicture(fallback, copied, model_.options.thumbAnim ? 1 : 0)) {
                // Two frames of one picture: it is freed once, with the last of them.
                group_[sc::kThumb].push_back(lg);
                group_[sc::kThumb].push_back(lg);
            }
        } else {
            plain_[2].push_back(std::move(fallback));
        }
    }
    SyncFrameSizes();
}

int TUniScroll::FrameCount(int part) const {
    if (FGroupMode) return static_cast<int>(group_[static_cast<std::size_t>(part)].size());
    if (int i = PlainIndex(part); i >= 0) return static_cast<int>(plain_[static_cast<std::size_t>(i)].size());
    return (part == sc::kFirstTrack ? firstTrackStrip_ : lastTrackStrip_).GetFrameCount();
}

bool TUniScroll::FrameBitmap(int part, int i, Bitmap& out) const {
    if (i < 0 || i >= FrameCount(part)) return false;
    if (FGroupMode) {
        TIPictureLG& lg = *group_[static_cast<std::size_t>(part)][static_cast<std::size_t>(i)];
        TPicture* p = lg.GetPicture();
        if (p) out = p->Pixels();
        // Group frames come out of their group bitmap only for the moment of use.
        lg.FreeCachedPicture();
        return p != nullptr;
    }
    if (int k = PlainIndex(part); k >= 0) {
        out = plain_[static_cast<std::size_t>(k)][static_cast<std::size_t>(i)]->Pixels();
        return true;
    }
    auto& strip = const_cast<sc::TFlatPicture&>(part == sc::kFirstTrack ? firstTrackStrip_ : lastTrackStrip_);
    const Bitmap* f = strip.GetFrame(i);
    if (!f) return false;
    out = *f;
    return true;
}

void TUniScroll::SyncFrameSizes() {
    for (int part = 0; part < sc::kPartCount; ++part) {
        auto& sizes = model_.frames[static_cast<std::size_t>(part)];
        sizes.clear();
        const int n = FrameCount(part);
        if (FGroupMode) {
            for (const auto& lg : group_[static_cast<std::size_t>(part)])
                sizes.push_back({lg->GetWidth(), lg->GetHeight()});
        } else if (int k = PlainIndex(part); k >= 0) {
            for (const auto& p : plain_[static_cast<std::size_t>(k)])
                sizes.push_back({p->Width(), p->Height()});
        } else {
            const sc::TFlatPicture& strip = part == sc::kFirstTrack ? firstTrackStrip_ : lastTrackStrip_;
            const Bitmap* s = strip.Strip();
            sc::Size one = strip.Horizontal() ? sc::Size{strip.FrameSize(), s ? s->Height() : 0}
                                              : sc::Size{s ? s->Width() : 0, strip.FrameSize()};
            sizes.assign(static_cast<std::size_t>(n), one);
        }
        auto& index = model_.frameIndex[static_cast<std::size_t>(part)];
        index = std::clamp(index, 0, std::max(0, n - 1));
    }
}

int TUniScroll::Thickness() const {
    int t = 0;
    for (int part = 0; part < sc::kPartCount; ++part) {
        const auto& sizes = model_.frames[static_cast<std::size_t>(part)];
        if (sizes.empty()) continue;
        t = std::max(t, model_.Vertical() ? sizes[0].w : sizes[0].h);
    }
    return t;
}

void TUniScroll::ReplaceTrackFrame(int part, int i, const Bitmap& frame) {
    if (FGroupMode) {
        auto picture = std::make_unique<TPicture>();
        picture->SetBitmap(frame);
        auto lg = std::make_shared<TIPictureLG>();
        (void)lg->SetGroupName(FGroupName);
        std::uint8_t copied = 0;
        if (lg->SetPicture(picture, copied, 2))
            group_[static_cast<std::size_t>(part)][static_cast<std::size_t>(i)] = std::move(lg);
        return;
    }
    (part == sc::kFirstTrack ? firstTrackStrip_ : lastTrackStrip_).SetFrame(i, frame);
}

void TUniScroll::TileTrackPictures() {
    const zul::pic::Rect& track = model_.TrackRect();
    if (model_.options.trackAnim || track.Width() <= 0 || track.Height() <= 0) return;
    const bool vertical = model_.Vertical();
    const int length = vertical ? track.Height() : track.Width();
    for (int part : {sc::kFirstTrack, sc::kLastTrack}) {
        for (int i = 0; i < FrameCount(part); ++i) {
            Bitmap frame;
            if (!FrameBitmap(part, i, frame)) continue;
            if ((vertical ? frame.Height() : frame.Width()) >= length) continue;
            ReplaceTrackFrame(part, i, sc::TileTrackFrame(frame, length, vertical));
        }
    }
    SyncFrameSizes();
}

// ---------------------------------------------------------------- the thumb path

void TUniScroll::LoadThumbPath(bool fromFile) {
    sc::PathPoints points = model_.Path();
    std::string file = sc::ThumbPathFileName(FPicBase, ProgramBase());
    if (fromFile && FileExists(file)) {
        // An unreadable or refused file is passed over: the points held stay.
        (void)sc::ReadThumbPathFile(file, points);
    } else if (PathTracer()) {
        PathTracer()(*this, points);
    }
    model_.SetPath(points);
}

// ---------------------------------------------------------------- parts and regions

void TUniScroll::CreateParts() {
    if (!FNotifyWnd) FNotifyWnd = GetParent(handle_);
    FTimerOn = false;
    SyncFrameSizes();
    model_.LayoutParts();
    if (model_.pathed) LoadThumbPath(true);
    TileTrackPictures();
    FFirstShow = true;
    for (int part : {sc::kLastTrack, sc::kFirstTrack, sc::kFirstArrow, sc::kLastArrow}) {
        PlaceImage(part);
        (void)images_[static_cast<std::size_t>(part)]->GetHandle();
    }
    const zul::pic::Rect& th = model_.PartRect(sc::kThumb);
    thumb_.SetBounds(th.left, th.top, th.Width(), th.Height());
    (void)thumb_.GetHandle();
    SetWindowPos(thumb_.GetHandle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    UpdatePartPictures(true);
    MakePartRegions();
}

void TUniScroll::PlaceImage(int part) {
    const zul::pic::Rect& r = model_.PartRect(part);
    images_[static_cast<std::size_t>(part)]->SetBounds(r.left, r.top, r.Width(), r.Height());
}

void TUniScroll::PlaceTrackImages() {
    // The track parts move with the thumb at every step. Moved without
    // repainting, then repainted once over the track, they cost one trip
    // through the window system's painting instead of one for each.
    bool moved = false;
    for (int part : {sc::kFirstTrack, sc::kLastTrack}) {
        TScrollImage& image = *images_[static_cast<std::size_t>(part)];
        const zul::pic::Rect& r = model_.PartRect(part);
        if (image.Left() == r.left && image.Top() == r.top && image.Width() == r.Width() &&
            image.Height() == r.Height())
            continue;
        if (!image.HandleAllocated()) {
            image.SetBounds(r.left, r.top, r.Width(), r.Height());
            continue;
        }
        SetWindowPos(image.GetHandle(), nullptr, r.left, r.top, r.Width(), r.Height(),
                     SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW | SWP_NOCOPYBITS);
        moved = true;
    }
    if (moved && handle_) {
        const zul::pic::Rect& t = model_.TrackRect();
        RECT track{t.left, t.top, t.right, t.bottom};
        RedrawWindow(handle_, &track, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
    }
}

UniqueRegion TUniScroll::MakePartRegion(int part, const TRect& at, bool plain) {
    Bitmap frame;
    if (!plain && FrameBitmap(part, model_.frameIndex[static_cast<std::size_t>(part)], frame) &&
        !frame.Empty()) {
        RECT size{0, 0, at.Width(), at.Height()};
        HRGN rgn = iSCalcImageRegion(frame, size, nullptr);
        OffsetRgn(rgn, at.left, at.top);
        return UniqueRegion(rgn);
    }
    return UniqueRegion(CreateRectRgn(at.left, at.top, at.right, at.bottom));
}

void TUniScroll::MakePartRegions() {
    const auto& o = model_.options;
    for (int part : {sc::kFirstArrow, sc::kLastArrow}) {
        partRgn_[static_cast<std::size_t>(part)] =
            MakePartRegion(part, model_.PartRect(part), o.arrowAnim || FrameCount(part) == 0);
    }
    partRgn_[sc::kThumb] =
        MakePartRegion(sc::kThumb, model_.PartRect(sc::kThumb), o.thumbAnim || FrameCount(sc::kThumb) == 0);
    MakeTrackRegions();
}

void TUniScroll::MakeTrackRegions() {
    const auto& o = model_.options;
    partRgn_[sc::kFirstTrack] = MakePartRegion(sc::kFirstTrack, model_.PartRect(sc::kFirstTrack),
                                               o.trackAnim || FrameCount(sc::kFirstTrack) == 0);
    if (o.trackAnim || FrameCount(sc::kLastTrack) == 0) {
        partRgn_[sc::kLastTrack] = MakePartRegion(
            sc::kLastTrack, o.trackFixed ? model_.TrackRect() : model_.PartRect(sc::kLastTrack), true);
    } else {
        // The last track's picture always shapes the whole track.
        partRgn_[sc::kLastTrack] = MakePartRegion(sc::kLastTrack, model_.TrackRect(), false);
    }
    tracksRgn_.reset(CreateRectRgn(0, 0, 0, 0));
    CombineRgn(tracksRgn_.get(), partRgn_[sc::kFirstTrack].get(), partRgn_[sc::kLastTrack].get(), RGN_OR);
}

void TUniScroll::UpdateWindowRegion(bool fast) {
    if (!handle_ || !partRgn_[sc::kThumb]) return;
    UniqueRegion shape(CreateRectRgn(0, 0, 0, 0));
    for (int part : {sc::kFirstTrack, sc::kLastTrack, sc::kFirstArrow, sc::kLastArrow, sc::kThumb})
        CombineRgn(shape.get(), shape.get(), partRgn_[static_cast<std::size_t>(part)].get(), RGN_OR);
    // A thumb move that leaves the window's shape as it was uncovers nothing
    // and needs no new shape: each of those is a trip to the window system,
    // and a drag makes one move per pointer step.
    const bool sameShape = fast && appliedShape_ && EqualRgn(appliedShape_.get(), shape.get());
    HWND thumbWnd = thumb_.HandleAllocated() ? thumb_.GetHandle() : nullptr;
    // Turning the redrawing back on makes a window visible: a thumb not shown
    // (before the first paint, or left out) is not switched at all.
    const bool redrawThumb = thumbWnd && !fast && (GetWindowLongPtrA(thumbWnd, GWL_STYLE) & WS_VISIBLE) != 0;
    if (redrawThumb) SendMessageA(thumbWnd, WM_SETREDRAW, FALSE, 0);
    if (!sameShape) {
        UniqueRegion given(CreateRectRgn(0, 0, 0, 0));
        CombineRgn(given.get(), shape.get(), nullptr, RGN_COPY);
        // The position change the new shape causes is ours; the flag is cleared
        // right after, so a change that never comes cannot swallow a real resize.
        FSkipNextResize = true;
        if (SetWindowRgn(handle_, given.get(), FALSE)) {
            (void)given.release();
            appliedShape_.reset(CreateRectRgn(0, 0, 0, 0));
            CombineRgn(appliedShape_.get(), shape.get(), nullptr, RGN_COPY);
        } else {
            appliedShape_.reset();
        }
        FSkipNextResize = false;
    }
    const zul::pic::Rect& th = model_.PartRect(sc::kThumb);
    if (thumbWnd) {
        SetWindowPos(thumbWnd, nullptr, th.left, th.top, th.Width(), th.Height(),
                     SWP_NOZORDER | SWP_NOACTIVATE);
        // A pure move takes the thumb's drawing along with its window (what
        // the system cannot copy it invalidates itself, and a new picture
        // invalidates its image): only a shape change draws it anew at once.
        if (redrawThumb) {
            SendMessageA(thumbWnd, WM_SETREDRAW, TRUE, 0);
            RedrawWindow(thumbWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        }
        UniqueRegion own(CreateRectRgn(0, 0, 0, 0));
        CombineRgn(own.get(), partRgn_[sc::kThumb].get(), nullptr, RGN_COPY);
        OffsetRgn(own.get(), -th.left, -th.top);
        // The thumb keeps its own shape while its frame stays the same.
        if (!fast || !thumbShape_ || !EqualRgn(thumbShape_.get(), own.get())) {
            UniqueRegion kept(CreateRectRgn(0, 0, 0, 0));
            CombineRgn(kept.get(), own.get(), nullptr, RGN_COPY);
            if (SetWindowRgn(thumbWnd, own.get(), TRUE)) {
                (void)own.release();
                thumbShape_ = std::move(kept);
            } else {
                thumbShape_.reset();
            }
        }
    }
    if (sameShape) return;
    // What the new shape uncovered is the parent's to paint again.
    UniqueRegion uncovered(CreateRectRgn(0, 0, Width(), Height()));
    CombineRgn(uncovered.get(), uncovered.get(), shape.get(), RGN_DIFF);
    if (HWND parent = GetParent(handle_)) {
        OffsetRgn(uncovered.get(), Left(), Top());
        RedrawWindow(parent, nullptr, uncovered.get(),
                     RDW_ERASE | RDW_INVALIDATE | RDW_UPDATENOW | RDW_NOCHILDREN);
    }
    RedrawWindow(handle_, nullptr, shape.get(), RDW_INVALIDATE | RDW_UPDATENOW | RDW_NOCHILDREN);
}

void TUniScroll::Relayout() {
    model_.LayoutParts();
    MakePartRegions();
    UpdateWindowRegion(false);
}

// ---------------------------------------------------------------- part pictures

void TUniScroll::ShowFrame(int part) {
    Bitmap frame;
    TPicture picture;
    if (FrameBitmap(part, model_.frameIndex[static_cast<std::size_t>(part)], frame))
        picture.SetBitmap(std::move(frame));
    if (part == sc::kThumb)
        thumb_.Image().SetPicture(picture);
    else
        images_[static_cast<std::size_t>(part)]->SetPicture(picture);
}

void TUniScroll::ShowLastTrackSlice() {
    Bitmap frame;
    if (!FrameBitmap(sc::kLastTrack, model_.frameIndex[sc::kLastTrack], frame)) return;
    frame.SetPixelFormat(zul::pic::PixelFormat::Bgr24);
    const zul::pic::Rect& lt = model_.PartRect(sc::kLastTrack);
    const zul::pic::Rect& fa = model_.PartRect(sc::kFirstArrow);
    // The slice of the frame that lies under the last track when the frame
    // starts where the track starts.
    const int sx = model_.Vertical() ? 0 : lt.left - fa.right;
    const int sy = model_.Vertical() ? lt.top - fa.bottom : 0;
    Bitmap slice(std::max(lt.Width(), 1), std::max(lt.Height(), 1));
    zul::pic::CopyRect(frame, sx, sy, lt.Width(), lt.Height(), slice, 0, 0);
    TPicture picture;
    picture.SetBitmap(std::move(slice));
    images_[sc::kLastTrack]->SetPicture(picture);
}

void TUniScroll::UpdatePartPictures(bool setFrames) {
    if (setFrames) {
        ShowFrame(sc::kThumb);
        ShowFrame(sc::kFirstArrow);
        ShowFrame(sc::kLastArrow);
        ShowFrame(sc::kFirstTrack);
        if (model_.options.bTrackFix && !model_.options.trackAnim)
            ShowLastTrackSlice();
        else
            ShowFrame(sc::kLastTrack);
    }
    for (int part : {sc::kFirstArrow, sc::kLastArrow, sc::kFirstTrack, sc::kLastTrack, sc::kThumb}) {
        vcl::TImage& image = part == sc::kThumb ? thumb_.Image() : *images_[static_cast<std::size_t>(part)];
        if (FrameCount(part) == 0) {
            image.SetPicture(TPicture());
            continue;
        }
        TRect at = model_.PartRect(part);
        at.left += Left();
        at.right += Left();
        at.top += Top();
        at.bottom += Top();
        if (std::unique_ptr<TPicture> dynamic = MakeDynamicPicture(image.Picture(), at))
            image.SetPicture(*dynamic);
    }
}

bool TUniScroll::ComposesPictures() const {
    const vcl::TWinControl* parent = GetParentControl();
    return FOwnerControl && model_.options.dynPicture && parent && parent->HandleAllocated();
}

std::unique_ptr<TPicture> TUniScroll::MakeDynamicPicture(const TPicture& picture,
                                                         const TRect& inParent) const {
    if (!ComposesPictures()) return nullptr;
    // Shown even when it stays empty: a parent that is no cover, or a view
    // that nobody composes for.
    auto composed = std::make_unique<TPicture>();
    if (coveredView && transferEffPic)
        transferEffPic(FOwnerControl, picture, *composed, FTransparentColor, coveredView(), inParent);
    return composed;
}

// ---------------------------------------------------------------- position changes

void TUniScroll::OnModelMoved(const sc::PositionChange& change) {
    if (partRgn_[sc::kThumb]) OffsetRgn(partRgn_[sc::kThumb].get(), change.dx, change.dy);
    const auto& o = model_.options;
    if (change.thumbFrame) ShowFrame(sc::kThumb);
    if (change.firstTrackFrame) ShowFrame(sc::kFirstTrack);
    if (change.lastTrackFrame && !o.bTrackFix) ShowFrame(sc::kLastTrack);
    if (!o.trackFixed) {
        if (o.bTrackFix && !o.trackAnim && FrameCount(sc::kLastTrack) > 0) ShowLastTrackSlice();
        PlaceTrackImages();
        if (partRgn_[sc::kThumb]) MakeTrackRegions();
    }
    // A composed picture shows what lies under its part: the parts that moved
    // need theirs made again.
    if (ComposesPictures()) UpdatePartPictures(true);
    if (change.AnyFrame() && partRgn_[sc::kThumb]) {
        MakePartRegions();
        UpdateWindowRegion(false);
    }
    if (handle_ && IsWindowVisible(handle_)) {
        UpdateWindowRegion(true);
    } else if (thumb_.HandleAllocated()) {
        // Hidden (as while its window is made, when the position is set
        // twice): the thumb's window still goes where the thumb now is, or it
        // would show at the place of the move before when the bar appears.
        const zul::pic::Rect& th = model_.PartRect(sc::kThumb);
        SetWindowPos(thumb_.GetHandle(), nullptr, th.left, th.top, th.Width(), th.Height(),
                     SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
    }
}

void TUniScroll::Notify(int event, int value) {
    if (!FNotifyWnd) return;
    PostMessageA(FNotifyWnd, model_.Vertical() ? WM_UNISCROLL_VNOTIFY : WM_UNISCROLL_HNOTIFY,
                 sc::NotifyWParam(event, value), reinterpret_cast<LPARAM>(handle_));
}

void TUniScroll::SetPictureSource(const std::string& itemPrefix, const std::string& collectionFile,
                                  bool loadPath) {
    FFromCollection = true;
    FPicBase = itemPrefix;
    FCollectionFile = collectionFile;
    LoadPictures();
    model_.LayoutParts();
    for (int part : {sc::kFirstArrow, sc::kLastArrow, sc::kFirstTrack, sc::kLastTrack})
        PlaceImage(part);
    if (loadPath) LoadThumbPath(true);
    TileTrackPictures();
    UpdatePartPictures(true);
    MakePartRegions();
    UpdateWindowRegion(false);
}

// ---------------------------------------------------------------- input

Point TUniScroll::ScreenToClientPoint(LPARAM lParam) const {
    POINT pt{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    if (handle_) ScreenToClient(handle_, &pt);
    return Point{pt.x, pt.y};
}

void TUniScroll::Glide(int target) {
    model_.gliding = true;
    std::shared_ptr<bool> alive = alive_;
    std::vector<int> steps = sc::GlidePositions(model_.RawPosition(), target);
    for (std::size_t i = 0; i + 1 < steps.size(); ++i) {
        model_.MoveThumbTo(steps[i]);
        model_.inGlideStep = true;
        PumpWaitingMessages();
        // Destroyed by a handler meanwhile: nothing of it may be touched.
        if (!*alive) return;
        model_.inGlideStep = false;
        Sleep(1);
    }
    model_.MoveThumbTo(target);
    model_.gliding = false;
}

void TUniScroll::WMLButtonDown(LPARAM lParam) {
    if (model_.gliding) return;
    // The part images hand their presses on in screen coordinates; a press on
    // the bar's own window (before its parts show) comes in client coordinates.
    const DWORD at = GetMessagePos();
    const bool fromPart = static_cast<short>(LOWORD(at)) == static_cast<short>(LOWORD(lParam)) &&
                          static_cast<short>(HIWORD(at)) == static_cast<short>(HIWORD(lParam));
    const Point p = fromPart ? ScreenToClientPoint(lParam)
                             : Point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    auto in = [&](HRGN r) { return r && PtInRegion(r, p.x, p.y); };
    const bool thumbHeld = model_.Pressed() == sc::kPressThumb;
    const auto& o = model_.options;
    for (int part : {sc::kFirstArrow, sc::kLastArrow}) {
        if (!in(partRgn_[static_cast<std::size_t>(part)].get())) continue;
        if (thumbHeld) return;
        model_.ArrowPress(part == sc::kFirstArrow);
        SetCapture(handle_);
        if (o.dynArrow == 1 && FrameCount(part) > 1) {
            model_.frameIndex[static_cast<std::size_t>(part)] = FrameCount(part) - 1;
            ShowFrame(part);
            Relayout();
            PlaceImage(part);
        }
        if (!FTimerOn) {
            SetTimer(handle_, kRepeatTimerId, kRepeatMs, nullptr);
            FTimerOn = true;
        }
        return;
    }
    if (in(partRgn_[sc::kThumb].get())) {
        model_.ThumbPress(p);
        SetCapture(handle_);
        return;
    }
    if (!in(tracksRgn_.get()) || thumbHeld) return;
    std::shared_ptr<bool> alive = alive_;
    sc::TrackPress r = model_.PressTrack(p);
    if (r.action == sc::TrackAction::Glide) {
        Glide(r.target);
        if (!*alive) return;
    }
    const sc::PressedPart pressed = model_.Pressed();
    if (o.dynTrack == 1 && (pressed == sc::kPressFirstTrack || pressed == sc::kPressLastTrack)) {
        const int part = pressed == sc::kPressFirstTrack ? sc::kFirstTrack : sc::kLastTrack;
        if (FrameCount(part) > 1) {
            model_.frameIndex[static_cast<std::size_t>(part)] = FrameCount(part) - 1;
            ShowFrame(part);
            Relayout();
            PlaceImage(part);
        }
    }
    model_.NotifyChangeFinished();
}

void TUniScroll::WMLButtonUp() {
    if (GetCapture() == handle_) ReleaseCapture();
    const sc::PressedPart was = model_.Pressed();
    const auto& o = model_.options;
    int part = -1;
    if ((was == sc::kPressFirstArrow || was == sc::kPressLastArrow) && o.dynArrow == 1)
        part = was == sc::kPressFirstArrow ? sc::kFirstArrow : sc::kLastArrow;
    if ((was == sc::kPressFirstTrack || was == sc::kPressLastTrack) && o.dynTrack == 1)
        part = was == sc::kPressFirstTrack ? sc::kFirstTrack : sc::kLastTrack;
    if (part >= 0 && FrameCount(part) > 1) {
        model_.frameIndex[static_cast<std::size_t>(part)] = 0;
        ShowFrame(part);
        Relayout();
        PlaceImage(part);
    }
    (void)model_.ButtonUp();
}

void TUniScroll::WMTimer(WPARAM id) {
    if (id != kRepeatTimerId || !FTimerOn) return;
    POINT pt;
    if (!GetCursorPos(&pt)) return;
    ScreenToClient(handle_, &pt);
    const sc::PressedPart pressed = model_.Pressed();
    if (pressed != sc::kPressFirstArrow && pressed != sc::kPressLastArrow) return;
    const int part = pressed == sc::kPressFirstArrow ? sc::kFirstArrow : sc::kLastArrow;
    HRGN r = partRgn_[static_cast<std::size_t>(part)].get();
    if (!r || !PtInRegion(r, pt.x, pt.y)) return;
    if (part == sc::kFirstArrow)
        model_.LineUp();
    else
        model_.LineDown();
    if (model_.options.dynArrow == 1 && FrameCount(part) > 1) {
        model_.frameIndex[static_cast<std::size_t>(part)] = FrameCount(part) - 1;
        ShowFrame(part);
        Relayout();
        PlaceImage(part);
    }
    thumb_.Invalidate();
}

void TUniScroll::OnThumbPress(LPARAM lParam) {
    model_.ThumbPress(ScreenToClientPoint(lParam));
    if (model_.options.dynThumb == 1) {
        model_.frameIndex[sc::kThumb] = FrameCount(sc::kThumb) >= 2 ? FrameCount(sc::kThumb) - 1 : 0;
        ShowFrame(sc::kThumb);
        MakePartRegions();
        UpdateWindowRegion(false);
    }
}

void TUniScroll::OnThumbMove(LPARAM lParam) {
    model_.ThumbMove(ScreenToClientPoint(lParam));
}

void TUniScroll::OnThumbRelease() {
    // The thumb reports every button release over it; one that ends a press
    // elsewhere (a track jump brings the thumb under the pointer) is the end
    // of that press, not of a drag.
    if (model_.Pressed() != sc::kPressThumb) {
        WMLButtonUp();
        return;
    }
    if (model_.options.dynThumb == 1 && FrameCount(sc::kThumb) > 1) {
        model_.frameIndex[sc::kThumb] = 0;
        ShowFrame(sc::kThumb);
        MakePartRegions();
        UpdateWindowRegion(false);
    }
    model_.ThumbRelease();
}

// ---------------------------------------------------------------- messages

LRESULT TUniScroll::WMCreate(UINT msg, WPARAM wParam, LPARAM lParam) {
    LRESULT r = vcl::TCustomControl::Dispatch(msg, wParam, lParam);
    SetWindowLongPtrA(handle_, GWL_STYLE,
                      GetWindowLongPtrA(handle_, GWL_STYLE) | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
    LoadPictures();
    CreateParts();
    UpdateWindowRegion(false);
    int min = 0, max = 0;
    model_.GetRange(min, max);
    SetPosition(min + 1);
    SetPosition(min);
    return r;
}

void TUniScroll::WMWindowPosChanged(const WINDOWPOS& wp) {
    if (FSkipNextResize) {
        FSkipNextResize = false;
        return;
    }
    if (wp.flags & SWP_NOSIZE) return;
    if (model_.Client().right == wp.cx && model_.Client().bottom == wp.cy) return;
    model_.SetClient(wp.cx, wp.cy);
    model_.LayoutParts();
    if (model_.pathed) LoadThumbPath(true);
    TileTrackPictures();
    model_.LayoutParts();
    MakePartRegions();
    for (int part : {sc::kFirstArrow, sc::kLastArrow, sc::kFirstTrack, sc::kLastTrack})
        PlaceImage(part);
    UpdatePartPictures(true);
    for (auto& image : images_)
        image->Invalidate();
    thumb_.Invalidate();
    UpdateWindowRegion(false);
}

LRESULT TUniScroll::Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_CREATE:
        return WMCreate(msg, wParam, lParam);
    case WM_PAINT: {
        LRESULT r = vcl::TCustomControl::Dispatch(msg, wParam, lParam);
        if (FFirstShow) {
            FFirstShow = false;
            for (auto& image : images_)
                image->Show();
            if (!thumbHidden_) thumb_.Show();
        }
        return r;
    }
    case WM_ERASEBKGND:
        return 1;
    case WM_NCPAINT:
        return 0;
    case WM_GETMINMAXINFO: {
        auto* mm = reinterpret_cast<MINMAXINFO*>(lParam);
        mm->ptMinTrackSize.x = 44;
        mm->ptMinTrackSize.y = 44;
        return 0;
    }
    case WM_WINDOWPOSCHANGED: {
        LRESULT r = vcl::TCustomControl::Dispatch(msg, wParam, lParam);
        WMWindowPosChanged(*reinterpret_cast<const WINDOWPOS*>(lParam));
        return r;
    }
    case WM_TIMER:
        if (wParam == kRepeatTimerId) {
            WMTimer(wParam);
            return 0;
        }
        break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        WMLButtonDown(lParam);
        return 0;
    case WM_LBUTTONUP:
        WMLButtonUp();
        return 0;
    default:
        if (msg == WM_THUMB_MOVE) {
            OnThumbMove(lParam);
            return 0;
        }
        if (msg == WM_THUMB_PRESS) {
            OnThumbPress(lParam);
            return 0;
        }
        if (msg == WM_THUMB_RELEASE) {
            OnThumbRelease();
            return 0;
        }
        break;
    }
    return vcl::TCustomControl::Dispatch(msg, wParam, lParam);
}
