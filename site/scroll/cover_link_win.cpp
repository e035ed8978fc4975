#include "site/scroll/cover_link_win.h"

#include <shellapi.h>

#include "core/util/ipath.h"
#include "site/scroll/cover_exchange.h"
#include "site/scroll_messages.h"

namespace sc = zul::scroll;

namespace {

// The window's rectangle in its parent's client coordinates.
RECT InParent(HWND wnd) {
    RECT r;
    GetWindowRect(wnd, &r);
    MapWindowPoints(nullptr, GetParent(wnd), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

} // namespace

void TCoverLink::PictureChanged(bool hasPicture, bool acceptFiles,
                                const std::function<void()>& reportScrollBars) {
    if (!hasPicture) {
        Remove();
        return;
    }
    if (!cover_) {
        cover_ = std::make_unique<TUniCover>(owner_, view_);
        cover_->SetCornerPicture(props_.ScrollBarTransparent, props_.ScrollBarCrossName);
        if (!props_.ScrollBar.empty())
            cover_->SetScrollBarPictures(props_.ScrollBarName, ipath(props_.ScrollBar).str());
        const RECT r = InParent(view_);
        cover_->SetBounds(r.left, r.top, r.right - r.left, r.bottom - r.top);
        HWND cover = cover_->GetHandle();
        // Over the view: every input reaches the cover first.
        SetWindowPos(cover, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        if (acceptFiles) DragAcceptFiles(cover, TRUE);
        if (ownerControl_) cover_->SetOwnerControl(ownerControl_);
        // A covered view paints nothing that would report its scroll bars: it does so now.
        reportScrollBars();
    }
    cover_->MarkChanged();
    cover_->Invalidate();
}

void TCoverLink::SetOwnerControl(TIControl* control) {
    ownerControl_ = control;
    if (cover_) cover_->SetOwnerControl(control);
}

void TCoverLink::Remove() {
    if (!cover_) return;
    std::unique_ptr<TUniCover> cover = std::move(cover_);
    cover.reset();
    if (IsWindow(view_)) InvalidateRect(view_, nullptr, TRUE);
}

void TCoverLink::SetProps(const TPTreeListViewProps& props) {
    props_ = props;
    if (!cover_) return;
    cover_->SetCornerPicture(props.ScrollBarTransparent, props.ScrollBarCrossName);
    if (!props.ScrollBar.empty())
        cover_->SetScrollBarPictures(props.ScrollBarName, ipath(props.ScrollBar).str());
}

void TCoverLink::Resync() {
    if (!cover_) return;
    cover_->FScrollPosTaken = false;
    cover_->MarkChanged();
    cover_->Invalidate();
}

void TCoverLink::FollowView() {
    if (!cover_ || !cover_->HandleAllocated()) return;
    const RECT r = InParent(view_);
    SetWindowPos(cover_->GetHandle(), nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE | SWP_NOCOPYBITS);
}

void TCoverLink::WorkOutState(bool alwaysVScroll) {
    const LONG_PTR style = GetWindowLongPtrA(view_, GWL_STYLE);
    const bool h = style & WS_HSCROLL, v = style & WS_VSCROLL;
    state_.kind = static_cast<std::uint8_t>(h && v ? 3 : h ? 1 : v ? 2 : 0);
    if (v) state_.vertPos = GetScrollPos(view_, SB_VERT);
    if (h) state_.horzPos = GetScrollPos(view_, SB_HORZ);
    if (alwaysVScroll && (state_.kind == 0 || state_.kind == 1)) {
        state_.kind = static_cast<std::uint8_t>(state_.kind + 2);
        state_.vertPos = 0;
    }
}

void TCoverLink::UpdateScrollers(bool alwaysVScroll, bool restoreHorz) {
    updating_ = true;
    WorkOutState(false);
    const std::uint8_t kind = state_.kind;
    kind_ = kind;
    reported_ = true;
    auto measure = [&](TCoveredScrollDescr& d, int bar, UINT msg, WPARAM down, WPARAM up) {
        d.info = SCROLLINFO{};
        d.info.cbSize = sizeof d.info;
        d.info.fMask = SIF_ALL;
        GetScrollInfo(view_, bar, &d.info);
        const int old = d.info.nPos;
        // Towards the end with more room, then back, so the view stays where it was.
        const bool forward = old - d.info.nMin < d.info.nMax - static_cast<int>(d.info.nPage) - old + 1;
        SendMessageA(view_, msg, forward ? down : up, 0);
        const int now = GetScrollPos(view_, bar);
        SendMessageA(view_, msg, forward ? up : down, 0);
        d.lineStep = forward ? now - old : old - now;
        return old;
    };
    if (kind == 2 || kind == 3)
        measure(info_.vert, SB_VERT, WM_VSCROLL, SB_LINEDOWN, SB_LINEUP);
    else
        info_.vert.lineStep = 0;
    if (kind == 1 || kind == 3) {
        const int old = measure(info_.horz, SB_HORZ, WM_HSCROLL, SB_LINERIGHT, SB_LINELEFT);
        if (restoreHorz) SetScrollPos(view_, SB_HORZ, old, FALSE);
    } else {
        info_.horz.lineStep = 0;
    }
    if (alwaysVScroll && (kind == 0 || kind == 1)) {
        state_.kind = static_cast<std::uint8_t>(kind + 2);
        info_.vert = TCoveredScrollDescr{};
        state_.vertPos = 0;
    }
    if (cover_) {
        sc::HandOver handed{&info_, &state_};
        SendMessageA(cover_->GetHandle(), WM_COVER_SCROLL_INFO, reinterpret_cast<WPARAM>(&info_),
                     reinterpret_cast<LPARAM>(&state_));
    }
    updating_ = false;
}

bool TCoverLink::ScrollBarsChanged() const {
    const LONG_PTR style = GetWindowLongPtrA(view_, GWL_STYLE);
    const bool h = style & WS_HSCROLL, v = style & WS_VSCROLL;
    if (!reported_ || kind_ != (h && v ? 3 : h ? 1 : v ? 2 : 0)) return true;
    auto differs = [&](int bar, const TCoveredScrollDescr& d) {
        SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE};
        GetScrollInfo(view_, bar, &si);
        return si.nMin != d.info.nMin || si.nMax != d.info.nMax || si.nPage != d.info.nPage;
    };
    return (v && differs(SB_VERT, info_.vert)) || (h && differs(SB_HORZ, info_.horz));
}

bool TCoverLink::CanAnswerImage(WPARAM wParam, LPARAM lParam) {
    return sc::HandedOver(reinterpret_cast<const void*>(wParam)) &&
           sc::HandedOver(reinterpret_cast<const void*>(lParam));
}

bool TCoverLink::AnswerImage(WPARAM wParam, LPARAM lParam, const ViewCanvas& drawing) {
    // Written through only for the cover's own send of its own slots.
    if (!CanAnswerImage(wParam, lParam)) return false;
    *reinterpret_cast<TCoveredScrollState**>(wParam) = &state_;
    *reinterpret_cast<const ViewCanvas**>(lParam) = &drawing;
    return true;
}
