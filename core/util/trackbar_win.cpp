#include "core/util/trackbar_win.h"

#include <algorithm>
#include <utility>

#include "core/util/custom_views_win.h"

namespace {

// Copies the top-left w x h block of a picture to (x, y), cut to the picture's size.
void PutPicture(HDC dc, const zul::pic::TPicture& picture, int x, int y, int w, int h) {
    const zul::pic::Bitmap& pixels = picture.Pixels();
    w = std::min(w, pixels.Width());
    h = std::min(h, pixels.Height());
    if (w <= 0 || h <= 0) return;
    ViewCanvas block;
    block.Resize(w, h);
    if (pixels.Format() == zul::pic::PixelFormat::Bgr24) {
        block.Put(pixels, 0, 0, w, h, 0, 0);
    } else {
        zul::pic::Bitmap wide = pixels;
        wide.SetPixelFormat(zul::pic::PixelFormat::Bgr24);
        block.Put(wide, 0, 0, w, h, 0, 0);
    }
    BitBlt(dc, x, y, w, h, block.Dc(), 0, 0, SRCCOPY);
}

} // namespace

TITrackBar::TITrackBar(vcl::TWinControl* owner) : vcl::TWinControl(owner) {
    visible_ = true;
    width_ = 150;
    height_ = 45;
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_BAR_CLASSES};
    InitCommonControlsEx(&icc);
}

TITrackBar::~TITrackBar() {
    FreePictures();
    DestroyHandle(); // while this class's dispatch is still the one the window reaches
}

void TITrackBar::FreePictures() {
    background.reset();
    channel.reset();
    thumb.reset();
}

void TITrackBar::CreateParams(vcl::TCreateParams& params) {
    vcl::TWinControl::CreateParams(params);
    params.className = TRACKBAR_CLASSA;
    params.systemClass = true;
    params.style |=
        WS_TABSTOP | TBS_AUTOTICKS |
        (orientation_ == TTrackBarOrientation::Vertical ? TBS_VERT | TBS_RIGHT : TBS_HORZ | TBS_BOTTOM);
}

void TITrackBar::CreateWnd() {
    DefaultHandler(TBM_SETRANGEMIN, FALSE, min_);
    DefaultHandler(TBM_SETRANGEMAX, FALSE, max_);
    DefaultHandler(TBM_SETPOS, TRUE, position_);
    lastSeen_ = position_;
    ready_ = true;
    ApplySelection();
}

void TITrackBar::SetSelection(int start, int end) {
    selection_ = true;
    selStart_ = std::min(start, end);
    selEnd_ = std::max(start, end);
    ApplySelection();
}

void TITrackBar::ApplySelection() {
    if (!selection_ || !handle_) return;
    SetWindowLongPtrA(handle_, GWL_STYLE, GetWindowLongPtrA(handle_, GWL_STYLE) | TBS_ENABLESELRANGE);
    DefaultHandler(TBM_SETSELSTART, FALSE, selStart_);
    DefaultHandler(TBM_SETSELEND, TRUE, selEnd_);
}

void TITrackBar::SetOrientation(TTrackBarOrientation o) {
    if (o == orientation_) return;
    if (HandleAllocated()) position_ = Position();
    orientation_ = o;
    RecreateWnd();
}

void TITrackBar::SetRange(int min, int max) {
    if (max < min) std::swap(min, max);
    min_ = min;
    max_ = max;
    if (HandleAllocated()) {
        SendMessageA(handle_, TBM_SETRANGEMIN, FALSE, min_);
        SendMessageA(handle_, TBM_SETRANGEMAX, TRUE, max_);
    } else {
        position_ = std::clamp(position_, min_, max_);
        NoteChange();
    }
}

void TITrackBar::SetPosition(int position) {
    position = std::clamp(position, min_, max_);
    if (HandleAllocated()) {
        SendMessageA(handle_, TBM_SETPOS, TRUE, position); // the dispatch notes the change
    } else {
        position_ = position;
        NoteChange();
    }
}

int TITrackBar::Position() const {
    if (handle_ && ready_) return int(SendMessageA(handle_, TBM_GETPOS, 0, 0));
    return position_;
}

void TITrackBar::NoteChange() {
    int now = position_;
    if (handle_ && ready_) now = int(const_cast<TITrackBar*>(this)->DefaultHandler(TBM_GETPOS, 0, 0));
    if (now == lastSeen_) return;
    lastSeen_ = now;
    position_ = now;
    if (onChange) onChange(*this);
}

void TITrackBar::OnPaint(UINT message) {
    if (!background || !channel || !thumb) {
        DefaultHandler(message, 0, 0);
        return;
    }
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(handle_, &ps);
    PutPicture(dc, *background, 0, 0, background->Width(), background->Height());
    RECT ch{};
    DefaultHandler(TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(&ch));
    if (orientation_ == TTrackBarOrientation::Vertical && ch.right - ch.left > ch.bottom - ch.top) {
        // Windows' control reports the channel of a vertical bar in horizontal
        // form (x and y swapped); other implementations report it upright.
        std::swap(ch.left, ch.top);
        std::swap(ch.right, ch.bottom);
    }
    PutPicture(dc, *channel, ch.left, ch.top, ch.right - ch.left, ch.bottom - ch.top);
    RECT th{};
    DefaultHandler(TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&th));
    PutPicture(dc, *thumb, th.left, th.top, th.right - th.left, th.bottom - th.top);
    EndPaint(handle_, &ps);
}

LRESULT TITrackBar::Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_PAINT:
        OnPaint(msg);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_NCPAINT:
        return 0;
    case WM_DESTROY:
        position_ = Position();
        ready_ = false;
        break;
    default:
        break;
    }
    LRESULT r = vcl::TWinControl::Dispatch(msg, wParam, lParam);
    if (ready_ && handle_) NoteChange();
    return r;
}
