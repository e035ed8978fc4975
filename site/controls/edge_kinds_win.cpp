// Pictures bring winsock2.h, which must come before windows.h.
#include <winsock2.h>

#include "site/controls/edge_kinds_win.h"

#include "core/util/image_win.h"
#include "core/util/ipath.h"
#include "site/controls/control_module_win.h"
#include "site/site_background_win.h"
#include "site/site_page_win.h"

#include <filesystem>

using zul::site::kinds::RecordRead;

namespace {

// The running text's timer (the label's window has no other).
constexpr UINT_PTR kRunTimer = 0;

// Behind the page's other controls, still over the page's background
// picture (a window of the page too, kept the lowest).
void ToBack(TIControl& c) {
    if (!c.HandleAllocated()) return;
    constexpr UINT kFlags = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;
    SetWindowPos(c.GetHandle(), HWND_BOTTOM, 0, 0, 0, 0, kFlags);
    TIImage* background = c.page ? c.page->Background().Image() : nullptr;
    if (background && background->HandleAllocated())
        SetWindowPos(background->GetHandle(), HWND_BOTTOM, 0, 0, 0, 0, kFlags);
}

std::string Group(const TIControl& c) {
    return c.page ? c.page->currentPage : std::string();
}

// The bitmap of a loaded picture, or an empty one.
const zul::pic::Bitmap& PixelsOf(TIPictureLG& picture, bool have) {
    static const zul::pic::Bitmap none;
    if (!have) return none;
    const zul::pic::TPicture* p = picture.GetPicture();
    return p && p->HasGraphic() ? p->Pixels() : none;
}

void Compose(TIControl& c, const zul::pic::TPicture& strip, vcl::TImage& face) {
    zul::pic::TPicture out;
    if (c.page)
        c.page->Background().MakeEffected(strip, c.Left(), c.Top(), out);
    else
        out = strip;
    face.SetPicture(out);
    ToBack(c);
}

} // namespace

// ---------------------------------------------------------------- TSBorderCtrl

TSBorderCtrl::TSBorderCtrl(TISitePage* page, TIStringParams& params) : TIControl(page, params), face_(this) {
    style_ = (style_ & ~WS_BORDER) | WS_CLIPSIBLINGS;
    face_.SetAutoSize(true);
    InitPublishedFields();
    ReadParamsFromString();
    Arrange(false);
}

void TSBorderCtrl::InitPublishedFields() {
    TIControl::InitPublishedFields();
    published.Publish("ImageFN", 1, "Image File Name.", &fImageFN);
    published.Publish("TCImageFN", 1, "Top Corner Image File Name.", &fTCImageFN);
    published.Publish("BCImageFN", 1, "Bottom Corner Image File Name.", &fBCImageFN);
}

void TSBorderCtrl::ReadParamsFromString() {
    zul::site::kinds::BorderRecord r;
    const RecordRead read = zul::site::kinds::ReadBorder(custom, r);
    if (read == RecordRead::Damaged) ReportCorruptCustomRecord(*this);
    fImageFN = ipath(r.image).str();
    fTCImageFN = ipath(r.nearCorner).str();
    fBCImageFN = ipath(r.farCorner).str();
    borderStyle_ = r.style;
    topShift_ = r.topShift;
    bottomShift_ = r.bottomShift;
    const std::string group = Group(*this);
    haveMiddle_ = LoadControlPicture(middle_, group, fImageFN);
    haveNear_ = LoadControlPicture(nearCorner_, group, fTCImageFN);
    haveFar_ = LoadControlPicture(farCorner_, group, fBCImageFN);
}

void TSBorderCtrl::Arrange(bool save) {
    const zul::pic::Bitmap& middle = PixelsOf(middle_, haveMiddle_);
    const auto place =
        zul::site::kinds::BorderPlace(borderStyle_, page->Width(), page->Height(), middle.Width(),
                                      middle.Height(), topShift_, bottomShift_);
    if (place) {
        SetBounds(place->left, place->top, place->width, place->height);
        strip_.Clear();
        zul::pic::Bitmap strip = zul::site::kinds::DrawStrip(
            place->width, place->height, zul::site::kinds::BorderRunsDown(borderStyle_),
            PixelsOf(nearCorner_, haveNear_), middle, PixelsOf(farCorner_, haveFar_));
        if (!strip.Empty()) strip_.SetBitmap(std::move(strip));
    }
    if (save) SaveControl();
    middle_.FreeCachedPicture();
    nearCorner_.FreeCachedPicture();
    farCorner_.FreeCachedPicture();
    ShowImage();
}

void TSBorderCtrl::ShowImage() {
    Compose(*this, strip_, face_);
}

void TSBorderCtrl::CreateWnd() {
    TIControl::CreateWnd();
    ToBack(*this);
}

void TSBorderCtrl::EditCustomParams() {
    // The record is read again but not arranged: new pictures, style or
    // shifts show after the next resize or load of the page.
    (void)RunParamsDialog(*this);
    ReadParamsFromString();
    ShowImage();
}

void TSBorderCtrl::ProcessSiteMessage() {
    if (currentMessage == zul::site::SM_PAGE_SIZED) {
        Arrange(true);
        return;
    }
    TIControl::ProcessSiteMessage();
}

// ---------------------------------------------------------------- TSCaptionCtrl

TSCaptionCtrlImage::TSCaptionCtrlImage(TSCaptionCtrl* bar) : vcl::TImage(bar), bar_(bar) {}

LRESULT TSCaptionCtrlImage::Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_LBUTTONDBLCLK) bar_->OnLButtonDblClk();
    if (msg == WM_LBUTTONUP) bar_->OnLButtonUp();
    return vcl::TImage::Dispatch(msg, wParam, lParam);
}

TSCaptionCtrl::TSCaptionCtrl(TISitePage* page, TIStringParams& params)
    : TIControl(page, params), face_(this) {
    style_ = (style_ & ~WS_BORDER) | WS_CLIPSIBLINGS;
    face_.SetAutoSize(true);
    InitPublishedFields();
    ReadParamsFromString();
    Arrange(false);
}

void TSCaptionCtrl::InitPublishedFields() {
    TIControl::InitPublishedFields();
    published.Publish("CImageFN", 1, "Center Caption Image File Name.", &fCImageFN);
    published.Publish("ImageFN", 1, "Left Image File Name.", &fImageFN);
    published.Publish("LCImageFN", 1, "Left Corner Image File Name.", &fLCImageFN);
    published.Publish("RCImageFN", 1, "Right Corner Image File Name.", &fRCImageFN);
}

void TSCaptionCtrl::ReadParamsFromString() {
    zul::site::kinds::CaptionRecord r;
    doubleClick_.Clear(true);
    const RecordRead read = zul::site::kinds::ReadCaption(custom, r, doubleClick_);
    if (read == RecordRead::Damaged) ReportCorruptCustomRecord(*this);
    fCImageFN = ipath(r.center).str();
    fImageFN = ipath(r.image).str();
    fLCImageFN = ipath(r.leftCorner).str();
    fRCImageFN = ipath(r.rightCorner).str();
    const std::string group = Group(*this);
    haveCaption_ = LoadControlPicture(caption_, group, fCImageFN);
    haveMiddle_ = LoadControlPicture(middle_, group, fImageFN);
    haveLeft_ = LoadControlPicture(left_, group, fLCImageFN);
    haveRight_ = LoadControlPicture(right_, group, fRCImageFN);
}

void TSCaptionCtrl::Arrange(bool save) {
    const zul::pic::Bitmap& middle = PixelsOf(middle_, haveMiddle_);
    const int width = page->Width();
    SetBounds(0, 0, width, middle.Empty() ? 0 : middle.Height());
    bar_.Clear();
    zul::pic::Bitmap bar =
        zul::site::kinds::DrawCaptionBar(width, PixelsOf(left_, haveLeft_), middle,
                                         PixelsOf(right_, haveRight_), PixelsOf(caption_, haveCaption_));
    if (!bar.Empty()) bar_.SetBitmap(std::move(bar));
    caption_.FreeCachedPicture();
    middle_.FreeCachedPicture();
    left_.FreeCachedPicture();
    right_.FreeCachedPicture();
    if (save) SaveControl();
    ShowImage();
}

void TSCaptionCtrl::ShowImage() {
    Compose(*this, bar_, face_);
}

void TSCaptionCtrl::CreateWnd() {
    TIControl::CreateWnd();
    ToBack(*this);
}

LRESULT TSCaptionCtrl::Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_LBUTTONDBLCLK) OnLButtonDblClk();
    if (msg == WM_LBUTTONUP) OnLButtonUp();
    return TIControl::Dispatch(msg, wParam, lParam);
}

void TSCaptionCtrl::OnLButtonDblClk() {
    doubleClicked_ = true;
}

void TSCaptionCtrl::OnLButtonUp() {
    // The messages go on the release that ends a double click; a plain
    // click posts nothing.
    if (!doubleClicked_) return;
    doubleClicked_ = false;
    PostSiteMessages(doubleClick_, false);
}

void TSCaptionCtrl::EditCustomParams() {
    (void)RunParamsDialog(*this);
    ReadParamsFromString();
    ShowImage();
}

void TSCaptionCtrl::ProcessSiteMessage() {
    if (currentMessage == zul::site::SM_PAGE_SIZED) {
        Arrange(true);
        return;
    }
    TIControl::ProcessSiteMessage();
}

// ---------------------------------------------------------------- TSBmpLabel

TSBmpLabel::TSBmpLabel(TISitePage* page, TIStringParams& params) : TIControl(page, params), face_(this) {
    style_ &= ~WS_BORDER;
    face_.SetAutoSize(true);
    InitPublishedFields();
    ReadParamsFromString();
}

TSBmpLabel::~TSBmpLabel() {
    StopTimer();
}

void TSBmpLabel::InitPublishedFields() {
    TIControl::InitPublishedFields();
    published.Publish("CText", 1, "Text.", &fCText);
    published.Publish("CFont", 1, "Font File Name.", &fCFont);
    published.Publish("TimerMoveShift", 0, "Should run text.", &fTimerMoveShift);
    published.Publish("IsTransparent", 0, "Is Transparent.", &fIsTransparent);
}

void TSBmpLabel::ReadParamsFromString() {
    custom.Reset();
    if (!custom.HasNextParam()) return;
    zul::site::kinds::RecordFields f(custom);
    std::string font;
    (void)(f.Text(fCText) && f.Text(font) && f.Int(fTimerMoveShift) && f.Int(fIsTransparent));
    fCFont = ipath(font).str();
    if (f.Result() == RecordRead::Damaged) ReportCorruptCustomRecord(*this);
    (void)text_.SetFont(fCFont);
}

void TSBmpLabel::StopTimer() {
    if (running_ && HandleAllocated()) KillTimer(GetHandle(), kRunTimer);
    running_ = false;
}

void TSBmpLabel::OnSetText(const std::string& text) {
    offset_ = 0;
    StopTimer();
    const zul::pic::TPicture* picture = text_.SetText(text);
    if (picture && picture->HasGraphic()) {
        face_.SetPicture(*picture);
        face_.SetBounds(0, 0, picture->Width(), picture->Height());
        face_.Show();
    } else {
        face_.SetPicture(zul::pic::TPicture());
        face_.SetBounds(0, 0, 0, 0);
        face_.Hide();
        if (page && page->HandleAllocated()) {
            RECT r{Left(), Top(), Left() + Width(), Top() + Height()};
            InvalidateRect(page->GetHandle(), &r, TRUE);
        }
        if (HandleAllocated()) InvalidateRect(GetHandle(), nullptr, TRUE);
    }
    if (picture && picture->Width() > Width() && fTimerMoveShift != 0 && HandleAllocated())
        running_ = SetTimer(GetHandle(), kRunTimer, zul::site::kinds::kBmpRunMs, nullptr) != 0;
}

void TSBmpLabel::OnTimer() {
    if (!HandleAllocated() || !IsSWindowVisible(GetHandle())) return;
    const zul::pic::TPicture* picture = text_.Picture();
    const int width = picture ? picture->Width() : 0;
    offset_ = zul::site::kinds::NextBmpOffset(offset_, fTimerMoveShift, width);
    face_.SetBounds(-offset_, 0, face_.Width(), face_.Height());
}

void TSBmpLabel::PaintBackground(HDC dc) {
    RECT all{0, 0, Width(), Height()};
    const TIImage* image = page ? page->Background().Image() : nullptr;
    if (image && image->Shown().HasGraphic()) {
        zul::pic::Bitmap under(Width(), Height());
        zul::pic::CopyRect(image->Shown().Pixels(), Left(), Top(), Width(), Height(), under, 0, 0);
        vcl::DrawPixels(dc, under, 0, 0, Width(), Height());
    } else {
        FillRect(dc, &all, GetSysColorBrush(COLOR_BTNFACE));
    }
}

LRESULT TSBmpLabel::Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(GetHandle(), &ps);
        PaintBackground(dc);
        EndPaint(GetHandle(), &ps);
        return 0;
    }
    case WM_TIMER:
        if (wParam == kRunTimer) OnTimer();
        return 0;
    default:
        return TIControl::Dispatch(msg, wParam, lParam);
    }
}

void TSBmpLabel::EditCustomParams() {
    (void)RunParamsDialog(*this);
    ReadParamsFromString();
}

void TSBmpLabel::ProcessSiteMessage() {
    switch (currentMessage) {
    case zul::site::SM_LABLE_SETTEXT:
    case 92: // SM_BMPLABLE_SETTEXT
        // Only a text this process handed over is read.
        if (const char* text = CurrentTextParam()) OnSetText(text);
        break;
    case 93: // SM_BMPLABLE_GETTEXT: nothing is written
        break;
    default:
        TIControl::ProcessSiteMessage();
        break;
    }
}

// ---------------------------------------------------------------- factories

extern "C" TIControl* _Create_SBorderCtrl(TISitePage* page, TIStringParams& params) {
    return new TSBorderCtrl(page, params);
}

extern "C" TIControl* _Create_SCaptionCtrl(TISitePage* page, TIStringParams& params) {
    return new TSCaptionCtrl(page, params);
}

extern "C" TIControl* _Create_SBmpLabel(TISitePage* page, TIStringParams& params) {
    return new TSBmpLabel(page, params);
}
