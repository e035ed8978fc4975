#include "site/controls/scroll_control_win.h"

#include "core/util/ipath.h"
#include "site/controls/control_module_win.h"
#include "site/controls/player_face_win.h"
#include "site/scroll_messages.h"
#include "site/site_background_win.h"
#include "site/site_page_win.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace kinds = zul::site::kinds;

TSUniScroll::TSUniScroll(TISitePage* page, TIStringParams& params) : TIControl(page, params), back_(this) {
    style_ &= ~WS_BORDER;
    // Made with the control's window (a picture is visible from the start).
    back_.SetBounds(0, 0, Width(), Height());
    InitPublishedFields();
    ReadParamsFromString();
}

TSUniScroll::~TSUniScroll() {
    // The scroll bar's window goes before the control's members it talks to.
    scroller_.reset();
}

void TSUniScroll::InitPublishedFields() {
    TIControl::InitPublishedFields();
    published.Publish("ThumbPos", 0, "Thumb Position.", &fThumbPos);
    published.Publish("ThumbPercentPos", 0, "Thumb Percently Position.", &fThumbPercentPos);
    published.Publish("ThumbMax", 0, "Thumb Maximum Position.", &fThumbMax);
}

void TSUniScroll::ReadParamsFromString() {
    kinds::ScrollControlRecord r;
    const kinds::RecordRead read = kinds::ReadScrollControl(custom, r, changed_, finished_);
    if (read == kinds::RecordRead::Empty) return;
    record_ = r;
    if (read == kinds::RecordRead::Damaged) {
        // What was read stays; the scroll bar it describes is not made.
        ReportCorruptCustomRecord(*this);
        return;
    }
    scroller_.reset();
    const TUniScroll::TRect bounds{0, 0, Width(), Height()};
    const auto kind = static_cast<std::uint8_t>(r.vertical);
    const std::string group = page ? page->PageName() : std::string();
    const std::string source = ipath(r.picturePath).str();
    if (kinds::PicturesAreFiles(r.nameInCollection))
        scroller_ = std::make_unique<TUniScroll>(this, bounds, group, kind, source, r.pathed);
    else
        scroller_ =
            std::make_unique<TUniScroll>(this, bounds, group, kind, r.nameInCollection, source, r.pathed);
    scroller_->SetStyle(kinds::ScrollControlStyle(scroller_->GetStyle(), r.flags));
    scroller_->SetLineStep(r.lineStep);
    scroller_->SetPageStep(r.pageStep);
    scroller_->SetRange(0, r.thumbMax);
    FollowPlayer();
    if (HandleAllocated()) {
        (void)scroller_->GetHandle();
        // The background picture stays behind the new scroll bar.
        SetWindowPos(back_.GetHandle(), HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    MakeStringPublishedFields();
}

void TSUniScroll::EditCustomParams() {
    (void)RunParamsDialog(*this);
    ReadParamsFromString();
    ShowImage();
}

void TSUniScroll::MakeStringPublishedFields() {
    if (!scroller_) return;
    int min = 0, max = 0;
    scroller_->GetRange(min, max);
    const kinds::ScrollValues v = kinds::ScrollControlValues(scroller_->GetPosition(), max);
    fThumbPos = v.pos;
    fThumbPercentPos = v.percent;
    fThumbMax = v.max;
}

void TSUniScroll::CreateWnd() {
    TIControl::CreateWnd();
    HRGN rgn = FirstPolygonRegion(bounds);
    // The window owns the region from here on; none is no shape at all.
    if (rgn) SetWindowRgn(GetHandle(), rgn, FALSE);
    // The background picture lies behind the scroll bar.
    SetWindowPos(back_.GetHandle(), HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void TSUniScroll::ShowImage() {
    // The page has its background before it asks its controls for their
    // pictures; without one there is nothing to show behind the scroll bar.
    const TIImage* image = page ? page->Background().Image() : nullptr;
    if (!image || !image->Shown().HasGraphic()) return;
    zul::pic::Bitmap shown = image->Shown().Pixels();
    shown.SetPixelFormat(zul::pic::PixelFormat::Bgr24);
    zul::pic::Bitmap piece(std::max(Width(), 1), std::max(Height(), 1));
    zul::pic::CopyRect(shown, Left(), Top(), Width(), Height(), piece, 0, 0);
    zul::pic::TPicture picture;
    picture.SetBitmap(std::move(piece));
    back_.SetBounds(0, 0, Width(), Height());
    back_.SetPicture(picture);
}

void TSUniScroll::SetScrollerPosition(long long position) {
    scroller_->SetPosition(static_cast<int>(std::clamp<long long>(position, INT_MIN, INT_MAX)));
}

void TSUniScroll::FollowPlayer() {
    if (!scroller_ || !record_.thumbWhilePlaying) return;
    // 1 playing, 2 paused; 0 (nothing yet) and 3 (stopped or ended) leave the bar empty.
    const std::int32_t state = PlayerFace ? PlayerFace->PlayerStateImageNum() : 0;
    scroller_->SetThumbHidden(state != 1 && state != 2);
}

void TSUniScroll::ProcessSiteMessage() {
    // The player face tells its bars of every change of position and state.
    FollowPlayer();
    switch (currentMessage) {
    case zul::site::SM_UNISCRL_SETTHUMBPOS:
        if (!scroller_) return;
        (void)scroller_->GetHandle();
        // While the user holds the thumb it stays under the pointer: a position
        // sent meanwhile (the player's clock) would pull it back, and the
        // release would then seek where the clock had put it.
        if (scroller_->Model().Pressed() != zul::scroll::kPressThumb)
            SetScrollerPosition(static_cast<std::int32_t>(currentParam));
        MakeStringPublishedFields();
        break;
    case zul::site::SM_UNISCRL_GETTHUMBPOS: {
        if (!scroller_) return;
        const std::int32_t position = scroller_->GetPosition();
        // Written only into memory the sender named, and only when it holds the number.
        if (CurrentBufferSize() >= sizeof position)
            std::memcpy(reinterpret_cast<void*>(currentParam), &position, sizeof position);
        MakeStringPublishedFields();
        break;
    }
    case zul::site::SM_UNISCRL_SHIFTTHUMBPOS:
        if (!scroller_) return;
        SetScrollerPosition(static_cast<long long>(scroller_->GetPosition()) +
                            static_cast<std::int32_t>(currentParam));
        MakeStringPublishedFields();
        break;
    default:
        TIControl::ProcessSiteMessage();
        break;
    }
}

void TSUniScroll::OnChangeThumbPos(WPARAM wParam, LPARAM lParam) {
    // Only the present scroll bar's own notifications: one posted by a scroll
    // bar that a new reading of the record replaced is stale.
    if (!scroller_ || !scroller_->HandleAllocated() ||
        reinterpret_cast<HWND>(lParam) != scroller_->GetHandle())
        return;
    if (kinds::EndsChange(static_cast<std::uint32_t>(wParam))) {
        SendSiteMessages(finished_, false);
        return;
    }
    MakeStringPublishedFields();
    SendSiteMessages(changed_, false);
}

LRESULT TSUniScroll::Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_UNISCROLL_HNOTIFY || msg == WM_UNISCROLL_VNOTIFY) {
        OnChangeThumbPos(wParam, lParam);
        return 0;
    }
    return TIControl::Dispatch(msg, wParam, lParam);
}

extern "C" TIControl* _Create_SUniScroll(TISitePage* page, TIStringParams& params) {
    return new TSUniScroll(page, params);
}
