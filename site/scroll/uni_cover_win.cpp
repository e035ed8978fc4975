#include "site/scroll/uni_cover_win.h"

#include <algorithm>

#include "core/util/handed_blocks.h"
#include "core/util/pic_collection.h"
#include "site/scroll/cover_exchange.h"
#include "site/scroll_messages.h"

using zul::pic::Rect;
namespace sc = zul::scroll;

namespace {

// Scroll bars are made this thick first; their pictures then say how thick they are.
constexpr int kProvisionalThickness = 23;

bool FileExists(const std::string& path) {
    DWORD a = GetFileAttributesA(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

} // namespace

TUniCover::TUniCover(vcl::TWinControl* owner, HWND view)
    : vcl::TCustomControl(owner), FViewWnd(view), FCornerPanel(this), FCornerImage(&FCornerPanel) {
    visible_ = true;
    FCornerPanel.bevelOuter = vcl::TBevelCut::None;
    FCornerPanel.bevelInner = vcl::TBevelCut::None;
    FCornerPanel.SetBounds(0, 0, 0, 0);
    FCornerPanel.Show();
    FCornerImage.SetAutoSize(true);
}

TUniCover::~TUniCover() {
    // The windows go while the scroll bars and the edit are still members.
    DestroyHandle();
}

void TUniCover::CreateParams(vcl::TCreateParams& p) {
    vcl::TCustomControl::CreateParams(p);
    p.className = "TUniCover";
    p.style |= WS_CLIPCHILDREN;
}

void TUniCover::AttachView(HWND view) {
    FImageChanged = true;
    FPainting = false;
    if (handle_) SendMessageA(handle_, WM_SETREDRAW, 1, 0);
    FViewWnd = view;
}

bool TUniCover::BarsShowView() const {
    // As MakeScroller hands the owner on: only then do the bars compose.
    return FScrollBarTransparent && FOwnerControl;
}

void TUniCover::SetOwnerControl(TIControl* control) {
    FOwnerControl = control;
    if (!FScrollBarTransparent) return;
    for (TUniScroll* s : {FHorzScroll.get(), FVertScroll.get()})
        if (s) s->SetOwnerControl(control);
}

void TUniCover::RefreshScrollers() {
    for (TUniScroll* s : {FVertScroll.get(), FHorzScroll.get()})
        if (s) s->UpdatePartPictures(true);
}

void TUniCover::SetCornerPicture(std::int32_t transparent, const std::string& cornerName) {
    FScrollBarTransparent = transparent;
    FScrollBarCrossName = cornerName;
    LoadCornerPicture();
}

void TUniCover::SetScrollBarPictures(const std::string& itemPrefix, const std::string& collectionFile) {
    FScrollBarName = itemPrefix;
    FScrollBarFile = collectionFile;
    for (TUniScroll* s : {FHorzScroll.get(), FVertScroll.get()})
        if (s) s->SetPictureSource(itemPrefix, collectionFile, false);
    LoadCornerPicture();
}

void TUniCover::LoadCornerPicture() {
    if (FScrollBarCrossName.empty() || FScrollBarFile.empty()) {
        FCornerImage.SetPicture(zul::pic::TPicture());
        return;
    }
    zul::pic::TPicture picture;
    if (FileExists(FScrollBarFile)) {
        TPicCollection collection(FScrollBarFile.c_str(), false);
        if (collection.IndexOf(FScrollBarCrossName.c_str()) != -1)
            collection.GetPicture(FScrollBarCrossName.c_str(), &picture);
    }
    FCornerImage.SetPicture(picture);
    PlaceCorner();
}

void TUniCover::PlaceCorner() {
    if (FScrollBarKind == 3 && FHorzScroll && FVertScroll) {
        const int x = FHorzScroll->Left() + FHorzScroll->Width();
        const int y = FVertScroll->Top() + FVertScroll->Height();
        FCornerPanel.SetBounds(x, y, Width() - x, Height() - y);
    } else {
        FCornerPanel.SetBounds(0, 0, 0, 0);
    }
}

// ---------------------------------------------------------------- scroll bars

std::unique_ptr<TUniScroll> TUniCover::MakeScroller(bool vertical) {
    const int w = Width(), h = Height();
    Rect provisional =
        vertical ? Rect{w - kProvisionalThickness, 0, w, h} : Rect{0, h - kProvisionalThickness, w, h};
    auto s = std::make_unique<TUniScroll>(this, provisional, std::uint8_t(vertical ? 1 : 0), FScrollBarName,
                                          FScrollBarFile, false);
    if (FScrollBarTransparent) s->SetOwnerControl(FOwnerControl);
    s->SetStyle(s->GetStyle() | sc::kStyleBTrackFix | sc::kStyleDynPicture);
    // Its composed pictures lie over the backdrop of the view under this cover.
    s->coveredView = [this] { return FViewWnd; };
    if (handle_) (void)s->GetHandle();
    return s;
}

Rect TUniCover::WantedRect(bool vertical) const {
    const int cw = Width(), ch = Height();
    const int tv = FVertScroll ? ScrollerThickness(*FVertScroll) : 0;
    const int th = FHorzScroll ? ScrollerThickness(*FHorzScroll) : 0;
    const bool both = FVertScroll && FHorzScroll;
    if (vertical) {
        const int r = both && !FScrollBarCrossName.empty() ? tv : 0;
        return Rect{cw - tv, 0, cw, ch - r};
    }
    return Rect{0, ch - th, both ? cw - th : cw, ch};
}

void TUniCover::PlaceScroller(TUniScroll& s, const Rect& r) {
    if (s.Left() == r.left && s.Top() == r.top && s.Width() == r.Width() && s.Height() == r.Height()) return;
    s.SetBounds(r.left, r.top, r.Width(), r.Height());
}

void TUniCover::SetScrollBars(std::uint8_t kind) {
    const bool wantH = kind == 1 || kind == 3;
    const bool wantV = kind == 2 || kind == 3;
    // A scroll bar goes from its field before it is freed.
    if (!wantH && FHorzScroll) std::unique_ptr<TUniScroll>(FHorzScroll.release()).reset();
    if (!wantV && FVertScroll) std::unique_ptr<TUniScroll>(FVertScroll.release()).reset();
    if (wantH && !FHorzScroll) FHorzScroll = MakeScroller(false);
    if (wantV && !FVertScroll) FVertScroll = MakeScroller(true);
    if (FHorzScroll) PlaceScroller(*FHorzScroll, WantedRect(false));
    if (FVertScroll) PlaceScroller(*FVertScroll, WantedRect(true));
    FScrollBarKind = kind;
    PlaceCorner();
}

void TUniCover::ResetView() {
    FViewImage = nullptr;
    SetScrollBars(0);
}

// ---------------------------------------------------------------- painting

void TUniCover::WMPaint() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(handle_, &ps);
    if (FPainting) {
        EndPaint(handle_, &ps);
        return;
    }
    FPainting = true;
    TCoveredScrollState* state = nullptr;
    if (FImageChanged) {
        if (IsWindow(FViewWnd)) {
            sc::HandOver handed{&state, &FViewImage};
            SendMessageA(FViewWnd, WM_COVER_GET_IMAGE, reinterpret_cast<WPARAM>(&state),
                         reinterpret_cast<LPARAM>(&FViewImage));
        } else {
            FViewImage = nullptr;
        }
        // Only the view's own record is taken (it named it while answering).
        if (state && state->kind != FScrollBarKind) SetScrollBars(state->kind);
    }
    const bool fetched = FImageChanged;
    FImageChanged = false;
    if (!FViewImage) {
        RECT r{0, 0, Width(), Height()};
        FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        FPainting = false;
        EndPaint(handle_, &ps);
        return;
    }
    BitBlt(dc, 0, 0, FViewImage->Width(), FViewImage->Height(), FViewImage->Dc(), 0, 0, SRCCOPY);
    if (state && !FScrollPosTaken) {
        auto take = [](TUniScroll* s, int position) {
            if (!s) return;
            int min = 0, max = 0;
            s->GetRange(min, max);
            if (position >= min && position <= max && position != s->GetPosition()) s->SetPosition(position);
        };
        take(FVertScroll.get(), state->vertPos);
        take(FHorzScroll.get(), state->horzPos);
    }
    // Scroll bars whose pictures are laid over the view's backdrop take it
    // anew with each new image (the backdrop may have changed with it); any
    // others keep the pictures they have.
    if (fetched && BarsShowView()) RefreshScrollers();
    FScrollPosTaken = true;
    FPainting = false;
    EndPaint(handle_, &ps);
}

void TUniCover::WMWindowPosChanged(const WINDOWPOS& wp) {
    if (wp.flags & SWP_NOSIZE) return;
    if (IsWindow(FViewWnd)) SendMessageA(FViewWnd, WM_COVER_RESIZED, 0, 0);
    if (FVertScroll) {
        PlaceScroller(*FVertScroll, WantedRect(true));
        if (FHorzScroll) PlaceScroller(*FHorzScroll, WantedRect(false));
        PlaceCorner();
    } else if (FHorzScroll) {
        PlaceScroller(*FHorzScroll, WantedRect(false));
    }
}

// ---------------------------------------------------------------- messages

void TUniCover::OnScrollNotify(bool vertical, WPARAM wParam) {
    if (IsWindow(FViewWnd)) SendMessageA(FViewWnd, vertical ? WM_VSCROLL : WM_HSCROLL, wParam, 0);
    Invalidate();
}

void TUniCover::OnScrollInfo(WPARAM wParam, LPARAM lParam) {
    // Acted on only as the view's own send of its own records.
    auto* info = reinterpret_cast<const TCoveredScrollInfo*>(wParam);
    auto* state = reinterpret_cast<const TCoveredScrollState*>(lParam);
    if (!sc::HandedOver(info) || !sc::HandedOver(state)) return;
    SetScrollBars(state->kind);
    auto apply = [](TUniScroll* s, const TCoveredScrollDescr& d) {
        if (!s) return;
        s->SetLineStep(d.lineStep);
        s->SetPageStep(static_cast<int>(d.info.nPage));
        s->SetRange(d.info.nMin, d.info.nMax);
        if (s->GetPosition() != d.info.nPos) s->SetPosition(d.info.nPos);
    };
    apply(FVertScroll.get(), info->vert);
    apply(FHorzScroll.get(), info->horz);
    RedrawWindow(handle_, nullptr, nullptr, RDW_INVALIDATE | RDW_INTERNALPAINT | RDW_UPDATENOW);
}

void TUniCover::OnStartEdit(WPARAM wParam, LPARAM lParam) {
    auto* text = reinterpret_cast<char*>(wParam);
    auto* rect = reinterpret_cast<RECT*>(lParam);
    // Blocks this process handed out only; anything else is neither read nor freed.
    if ((text && !zul::IsHandedOut(text)) || !rect || !zul::IsHandedOut(rect)) return;
    const RECT r = *rect;
    zul::TakeBackBlock(rect);
    std::string initial = text ? std::string(text) : std::string();
    zul::TakeBackBlock(text);
    FEdit = std::make_unique<TEditingEdit>(this, initial);
    FEdit->SetBounds(r.left, r.top, r.right - r.left, r.bottom - r.top);
    FEdit->Show();
    HWND e = FEdit->GetHandle();
    if (GetFocus() != e) ::SetFocus(e);
}

void TUniCover::OnEditDone(WPARAM wParam) {
    auto* text = reinterpret_cast<char*>(wParam);
    if (text && !zul::IsHandedOut(text)) return;
    // The text block passes on to the view, which takes it back.
    if (!IsWindow(FViewWnd) || !PostMessageA(FViewWnd, WM_EDITING_EDIT_RESULT, wParam, 0))
        zul::TakeBackBlock(text);
    // The edit posted its report, so it is not on the stack: it can go now
    // (its focus loss reports nothing more).
    FEdit.reset();
}

LRESULT TUniCover::Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_CREATE: {
        FPainting = false;
        LRESULT r = vcl::TCustomControl::Dispatch(msg, wParam, lParam);
        SetWindowLongPtrA(handle_, GWL_STYLE, GetWindowLongPtrA(handle_, GWL_STYLE) | WS_CLIPCHILDREN);
        ResetView();
        return r;
    }
    case WM_PAINT:
        WMPaint();
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_WINDOWPOSCHANGED: {
        LRESULT r = vcl::TCustomControl::Dispatch(msg, wParam, lParam);
        WMWindowPosChanged(*reinterpret_cast<const WINDOWPOS*>(lParam));
        return r;
    }
    case WM_MOUSEMOVE:
        if (IsWindow(FViewWnd)) SendMessageA(FViewWnd, msg, wParam, lParam);
        return 0;
    case WM_LBUTTONDOWN:
        if (IsWindow(FViewWnd)) SendMessageA(FViewWnd, msg, wParam, lParam);
        InvalidateRect(handle_, nullptr, FALSE);
        return 0;
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
        SendMessageA(FViewWnd, msg, wParam, lParam);
        InvalidateRect(handle_, nullptr, FALSE);
        return 0;
    case WM_DROPFILES:
        return SendMessageA(FViewWnd, msg, wParam, lParam);
    default:
        break;
    }
    if (msg == WM_UNISCROLL_HNOTIFY || msg == WM_UNISCROLL_VNOTIFY) {
        OnScrollNotify(msg == WM_UNISCROLL_VNOTIFY, wParam);
        return 0;
    }
    if (msg == WM_COVER_SCROLL_INFO) {
        OnScrollInfo(wParam, lParam);
        return 0;
    }
    if (msg == WM_COVER_START_EDIT) {
        OnStartEdit(wParam, lParam);
        return 0;
    }
    if (msg == WM_EDITING_EDIT_RESULT) {
        OnEditDone(wParam);
        return 0;
    }
    return vcl::TCustomControl::Dispatch(msg, wParam, lParam);
}
