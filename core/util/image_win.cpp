#include "core/util/image_win.h"

TIImage::TIImage(vcl::TWinControl* owner) : vcl::TWinControl(owner) {
    timer_.SetEnabled(false);
    timer_.onTimer = [this] { OnTimer(); };
}

void TIImage::CreateParams(vcl::TCreateParams& params) {
    vcl::TWinControl::CreateParams(params);
    params.className = "TIImage";
}

void TIImage::SetNewIPicture(TIPicture* picture) {
    picture_ = picture;
    if (!picture) {
        timer_.SetEnabled(false);
        startPending_ = false;
        return;
    }
    picture->InitShowing();
    if (picture->Description().animType == 0) {
        startPending_ = false;
        if (zul::pic::TPicture* frame = picture->GetNextFramePic()) {
            shown_ = *frame;
            ++framesShown_;
        }
        if (HandleAllocated()) InvalidateRect(GetHandle(), nullptr, FALSE);
        return;
    }
    startPending_ = true;
    OnPaint(kStartMessage);
}

void TIImage::OnPaint(int message) {
    if (message != kStartMessage) PaintShown();
    if (startPending_) {
        timer_.SetEnabled(true);
        OnTimer();
        startPending_ = false;
    }
}

void TIImage::OnTimer() {
    if (!picture_) {
        timer_.SetEnabled(false);
        return;
    }
    std::int32_t delay = picture_->GetFrameDelay();
    timer_.SetInterval(unsigned(delay > 0 ? delay : 1));
    zul::pic::TPicture* frame = picture_->GetNextFramePic();
    if (!frame) {
        timer_.SetEnabled(false); // showing ended: the last frame stays
        return;
    }
    shown_ = *frame;
    ++framesShown_;
    if (HandleAllocated()) InvalidateRect(GetHandle(), nullptr, FALSE);
}

void TIImage::PaintShown() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(GetHandle(), &ps);
    const zul::pic::Bitmap& b = shown_.Pixels();
    vcl::DrawPixels(dc, b, 0, 0, b.Width(), b.Height());
    EndPaint(GetHandle(), &ps);
}

LRESULT TIImage::Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_PAINT) {
        OnPaint(int(msg));
        return 0;
    }
    return vcl::TWinControl::Dispatch(msg, wParam, lParam);
}
