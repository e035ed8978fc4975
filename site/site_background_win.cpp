// Regions bring winsock2.h, which must come before windows.h.
#include "core/util/wnd_region_win.h"

#include "site/site_background_win.h"

#include "core/options.h"
#include "core/site_settings.h"
#include "core/util/file_writer.h"
#include "core/util/handle_win.h"
#include "core/util/pic_effects.h"
#include "site/background_layout.h"
#include "site/site_files.h"
#include "site/site_hooks.h"
#include "site/site_page_win.h"
#include "site/site_app_win.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <vector>

namespace {

using zul::pic::Bitmap;
using zul::pic::TPicture;

// The one screen snapshot the pages lend each other, and every live background
// (the snapshot's borrowers are among them).
std::unique_ptr<TPicture>& Snapshot() {
    static std::unique_ptr<TPicture> s;
    return s;
}
std::vector<TISiteBackgroundImage*>& Backgrounds() {
    static std::vector<TISiteBackgroundImage*> all;
    return all;
}
// Set while any page rebuilds its background: window messages that arrive
// meanwhile must not start another rebuild.
bool refreshing = false;

bool Exists(const ipath& p) {
    std::error_code ec;
    return p.str() != "None" && std::filesystem::is_regular_file(FileSystemPath(p.str()), ec);
}

std::string LowerExtension(const ipath& p) {
    std::string e = p.GetFileExtention();
    for (char& c : e)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return e;
}

// The screen area (x, y, w, h) read back from the desktop window.
Bitmap CopyScreen(int x, int y, int w, int h) {
    Bitmap out(std::max(w, 0), std::max(h, 0));
    if (out.Empty()) return out;
    WindowDc screen(GetDesktopWindow());
    UniqueCreatedDc mem(CreateCompatibleDC(screen.get()));
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 24;
    void* bits = nullptr;
    UniqueBitmap dib(CreateDIBSection(screen.get(), &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!dib || !bits) return out;
    {
        DcSelection sel(mem.get(), dib.get());
        BitBlt(mem.get(), 0, 0, w, h, screen.get(), x, y, SRCCOPY);
        GdiFlush();
    }
    // The section's rows are padded as the bitmap's are.
    std::memcpy(out.Bits(), bits, out.ByteSize());
    return out;
}

zul::pic::Rgb FillColour(int colour) {
    COLORREF c = colour == -1 ? GetSysColor(COLOR_BTNFACE) : static_cast<COLORREF>(colour);
    return {GetBValue(c), GetGValue(c), GetRValue(c)};
}

} // namespace

// ---------------------------------------------------------------- TISitePicture

TISitePicture::TISitePicture(TISitePage* p, std::int32_t x0, std::int32_t y0) : page(p), x(x0), y(y0) {}

void TISitePicture::UserProcessPicture(const TPicture& source, TPicture& dest, std::int32_t) {
    page->Background().MakeEffected(source, x, y, dest, width, height);
}

namespace {

// The desktop behind the page as a w x h picture (the page's size), copied as
// `where` says (the start picture skips what lies off the screen).
template <class Where>
void DesktopBehindPage(TISitePage* page, std::int32_t x, std::int32_t y, TPicture& dest, Where where) {
    const int w = page->Width(), h = page->Height();
    Bitmap& b = dest.GetBitmap();
    b = Bitmap(w, h);
    TPicture* desktop = page->Background().DesktopPicture();
    if (!desktop) desktop = page->Background().ReadDesktopPicture();
    if (!desktop) return;
    const zul::site::BlockCopy c = where(page->Left(), page->Top(), x, y, w, h);
    zul::pic::CopyRect(desktop->GetBitmap(), c.sx, c.sy, c.w, c.h, b, c.dx, c.dy);
}

} // namespace

void TISitePicture::ReadPictureAnimFrom(const std::string& file, TPicture& dest, std::int32_t* steps) {
    if (file != "DESKTOP") return TIPicture::ReadPictureAnimFrom(file, dest, steps);
    DesktopBehindPage(page, x, y, dest, zul::site::DesktopStartCopy);
}

void TISitePicture::ReadPictureAnimTo(const std::string& file, TPicture& dest, std::int32_t* steps) {
    if (file != "DESKTOP") return TIPicture::ReadPictureAnimTo(file, dest, steps);
    DesktopBehindPage(page, x, y, dest, zul::site::DesktopEndCopy);
}

// ---------------------------------------------------------------- TISiteBackgroundImage

TISiteBackgroundImage::TISiteBackgroundImage(TISitePage* page)
    : page_(page), sitePicture_(std::make_unique<TISitePicture>(page, 0, 0)) {
    Backgrounds().push_back(this);
}

TISiteBackgroundImage::~TISiteBackgroundImage() {
    // The film and the picture window go before the picture they show.
    film_.reset();
    image_.reset();
    DeleteDesktopPicture();
    auto& all = Backgrounds();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

void TISiteBackgroundImage::DefaultBackground() {
    hasOwnBackground = false;
    backgroundFile = "None";
    appearEffect = 0;
    desktopPictureFile = "None";
}

void TISiteBackgroundImage::WriteBackground(zul::site::CaptionRecord& r) const {
    r.hasOwnBackground = hasOwnBackground;
    r.backgroundFile = backgroundFile.relative();
    r.appearEffect = appearEffect;
    r.desktopPictureFile = "None";
}

void TISiteBackgroundImage::ReadBackground(const zul::site::CaptionRecord& r) {
    hasOwnBackground = r.hasOwnBackground;
    backgroundFile = r.backgroundFile;
    appearEffect = r.appearEffect;
    desktopPictureFile = r.desktopPictureFile;

    if (hasOwnBackground && backgroundFile.str() != "None" && !Exists(backgroundFile)) {
        // The interface's pictures wait in the site's packed store.
        TSiteFilesMargeSplit store;
        store.SetNewMarged(ipath(kSitePackedStore));
        store.ReadDirFromMarge(ipath(backgroundFile.GetFilePath()));
        if (!Exists(ipath("#\\Pictures\\ToolTips\\Open.gif")))
            store.ReadDirFromMarge(ipath("#\\Pictures\\ToolTips\\"));
        if (const auto& check = zul::site::WinampSkinCheck()) {
            TIOption skin("DesignSheet", page_->className + "SkinName");
            check(backgroundFile.GetFilePath(), page_->currentPage, skin.GetText());
        }
    }

    const ipath tmp(kTmpDefBackDsk);
    std::error_code ec;
    std::filesystem::remove(FileSystemPath(tmp.str()), ec);
    if (desktopPictureFile.str() != "None" && Exists(desktopPictureFile)) return;

    Bitmap drawn;
    const ipath def(SiteAppSettings.defBackDesktop);
    if (SiteAppSettings.defBackDesktop != "None" && Exists(def)) {
        TPicture picture;
        if (!picture.LoadFromFile(FileSystemPath(def.str()).string())) return;
        DrawBackgroundPicture(page_, &picture, drawn);
    } else if (SiteAppSettings.backgroundColor == -1) {
        return;
    } else {
        DrawBackgroundPicture(page_, nullptr, drawn);
    }
    TPicture out;
    out.SetBitmap(std::move(drawn));
    if (zul::WriteFileWhole(FileSystemPath(tmp.str()).string(), out.SaveToBmpBytes()))
        desktopPictureFile = tmp.relative();
}

bool TISiteBackgroundImage::NeedDesktopSnapshot() const {
    return appearEffect != 0 && (desktopPictureFile.str() == "None" || !Exists(desktopPictureFile));
}

bool TISiteBackgroundImage::BorrowsSnapshot() const {
    return desktopPicture_ && desktopPicture_ == Snapshot().get();
}

void TISiteBackgroundImage::DeleteDesktopPicture() {
    ownDesktopPicture_.reset();
    desktopPicture_ = nullptr;
}

TPicture* TISiteBackgroundImage::ReadDesktopPicture() {
    DeleteDesktopPicture();
    if (desktopPictureFile.str() != "None" && Exists(desktopPictureFile)) {
        auto own = std::make_unique<TPicture>();
        if (own->LoadFromFile(FileSystemPath(desktopPictureFile.str()).string())) {
            ownDesktopPicture_ = std::move(own);
            desktopPicture_ = ownDesktopPicture_.get();
            return desktopPicture_;
        }
    }
    if (!Snapshot()) {
        Snapshot() = std::make_unique<TPicture>();
        Snapshot()->SetBitmap(CopyScreen(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)));
    }
    desktopPicture_ = Snapshot().get();
    return desktopPicture_;
}

TPicture& TISiteBackgroundImage::MakeEffected(const TPicture& source, std::int32_t x, std::int32_t y,
                                              TPicture& out, std::int32_t w, std::int32_t h) {
    if (!desktopPicture_) ReadDesktopPicture();
    const bool mixes = appearEffect == 1 || appearEffect == 2 || (appearEffect == 3 && mask_);
    if (!mixes || !source.HasGraphic() || !desktopPicture_) {
        if (source.HasGraphic()) out.SetBitmap(source.Pixels());
        return out;
    }
    std::int32_t ox = x, oy = y;
    if (NeedDesktopSnapshot() && page_->HandleAllocated()) {
        POINT p{x, y};
        ClientToScreen(page_->GetHandle(), &p);
        ox = p.x;
        oy = p.y;
    }
    std::int32_t sw = source.Width(), sh = source.Height();
    if (w != -1 || h != -1) {
        sw = std::min(w, sw);
        sh = std::min(h, sh);
    }
    Bitmap overlay = source.Pixels();
    Bitmap& base = desktopPicture_->GetBitmap();
    zul::pic::Rect r{ox, oy, ox + sw, oy + sh};
    Bitmap result;
    switch (appearEffect) {
    case 1:
        zul::pic::PicEffectTransparent(base, overlay, ox, oy, r, result);
        break;
    case 2:
        zul::pic::PicEffectImposition(base, overlay, ox, oy, r, result);
        break;
    default:
        zul::pic::PicEffectsMaskGroup(base, overlay, ox, oy, r, result, mask_->Pixels(), x, y);
        break;
    }
    out.SetBitmap(std::move(result));
    return out;
}

void TISiteBackgroundImage::RefreshImage(bool reload) {
    if (refreshing || page_->beingDestroyed) return;
    refreshing = true;
    struct Clear {
        ~Clear() { refreshing = false; }
    } clear;
    if (hasOwnBackground) {
        film_.reset();
        mask_.reset();
        const std::string ext = LowerExtension(backgroundFile);
        if (backgroundFile.str() != "None" && ext == "avi") {
            film_ = std::make_unique<vcl::TMediaPlayer>();
            film_->display = page_->GetHandle();
            film_->displayRect = RECT{0, 0, 20, 20};
            film_->fileName = backgroundFile.str();
            if (film_->Open()) (void)film_->Play();
        } else if (backgroundFile.str() != "None" && Exists(backgroundFile) &&
                   (ext == "jpg" || ext == "jpeg" || ext == "bmp" || ext == "gif" || ext == "ini")) {
            const ipath maskFile(backgroundFile.GetFilePath() + backgroundFile.GetFileOnlyName() + "Msk.bmp");
            if (Exists(maskFile)) {
                mask_ = std::make_unique<TPicture>();
                if (!mask_->LoadFromFile(FileSystemPath(maskFile.str()).string())) mask_.reset();
            }
            if (!image_) image_ = std::make_unique<TIImage>(page_);
            sitePicture_->width = page_->caption.width;
            sitePicture_->height = page_->caption.height;
            if (reload)
                sitePicture_->LoadFromFile(FileSystemPath(backgroundFile.str()).string());
            else
                sitePicture_->PreparePicShowing(false);
            image_->SetNewIPicture(sitePicture_.get());
            image_->SetBounds(0, 0, image_->Shown().Width(), image_->Shown().Height());
            image_->Show();
            SetWindowPos(image_->GetHandle(), HWND_BOTTOM, 0, 0, 0, 0,
                         SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        }
    }
    for (int i = 0; i < page_->ControlCount(); ++i) {
        TIControl* c = page_->Control(i);
        c->ShowImage();
        if (c->HandleAllocated())
            SetWindowPos(c->GetHandle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
}

// ---------------------------------------------------------------- module functions

bool DesktopSnapshotFlag = false;

void FreeDesktopSnapshot() {
    for (TISiteBackgroundImage* b : Backgrounds())
        if (b->BorrowsSnapshot()) b->DeleteDesktopPicture();
    Snapshot().reset();
}

void UpdateDesktopSnapshot(const RECT& oldRect, const RECT& newRect) {
    auto& pages = OpenSitePages();
    if (pages.empty()) return;
    TISiteBackgroundImage& bg = pages.front()->Background();
    if (!bg.NeedDesktopSnapshot() || !bg.DesktopPicture()) return;
    // The drag frame leaves the screen first.
    Sleep(100);
    zul::pic::Rect a{oldRect.left, oldRect.top, oldRect.right, oldRect.bottom};
    zul::pic::Rect b{newRect.left, newRect.top, newRect.right, newRect.bottom};
    Bitmap& desktop = bg.DesktopPicture()->GetBitmap();
    for (const auto& s : zul::site::UncoveredStrips(a, b)) {
        Bitmap strip = CopyScreen(s.left, s.top, s.Width(), s.Height());
        zul::pic::CopyRect(strip, 0, 0, s.Width(), s.Height(), desktop, s.left, s.top);
    }
}

void DrawBackgroundPicture(TISitePage* page, const TPicture* picture, Bitmap& out) {
    const Bitmap* pixels = picture && picture->HasGraphic() ? &picture->Pixels() : nullptr;
    Bitmap converted;
    if (pixels && pixels->Format() != zul::pic::PixelFormat::Bgr24) {
        converted = *pixels;
        converted.SetPixelFormat(zul::pic::PixelFormat::Bgr24);
        pixels = &converted;
    }
    out = zul::site::DrawBackgroundPixels(pixels, SiteAppSettings.backgroundStyle,
                                          FillColour(SiteAppSettings.backgroundColor), page->caption.width,
                                          page->caption.height);
}
