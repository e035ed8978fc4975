#include "site/scroll/covered_list_win.h"

#include <shellapi.h>

#include <cstdlib>

#include "core/app_frame_win.h"
#include "core/input_box_win.h"
#include "core/util/handed_blocks.h"
#include "core/util/ipath.h"
#include "site/scroll/cover_exchange.h"
#include "site/scroll_messages.h"

namespace sc = zul::scroll;

namespace {

constexpr UINT_PTR kViewSubclassId = 2;

// The window's rectangle in its parent's client coordinates.
RECT InParent(HWND wnd) {
    RECT r;
    GetWindowRect(wnd, &r);
    MapWindowPoints(nullptr, GetParent(wnd), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

} // namespace

TCoveredListView::TCoveredListView(vcl::TWinControl* owner, int x, int y, int width, int height, DWORD style)
    : TIListView(owner->GetHandle(), x, y, width, height, style), owner_(owner), view_(Handle()) {
    // The base's change event runs the view's hook, which calls the handler set with SetOnChange.
    FOldOnChange = std::move(OnChange);
    OnChange = [this](TIListView&, int item, TItemChange change) {
        if (FOldOnChange) FOldOnChange(*this, item, change);
        Mark();
    };
    if (view_) {
        SetWindowSubclass(view_, ViewProc, kViewSubclassId, reinterpret_cast<DWORD_PTR>(this));
        SetWindowSubclass(owner->GetHandle(), OwnerProc, reinterpret_cast<UINT_PTR>(this),
                          reinterpret_cast<DWORD_PTR>(this));
    }
}

TCoveredListView::~TCoveredListView() {
    RemoveCover();
    if (owner_ && owner_->HandleAllocated())
        RemoveWindowSubclass(owner_->GetHandle(), OwnerProc, reinterpret_cast<UINT_PTR>(this));
    if (view_) RemoveWindowSubclass(view_, ViewProc, kViewSubclassId);
}

void TCoveredListView::Mark() {
    if (FCover) FCover->MarkChanged();
}

// ---------------------------------------------------------------- the cover

void TCoveredListView::SetDskPicture(const zul::pic::Bitmap* picture, int x, int y) {
    TIListView::SetDskPicture(picture, x, y);
    if (!picture) {
        RemoveCover();
        return;
    }
    if (!FCover) {
        FCover = std::make_unique<TUniCover>(owner_, view_);
        FCover->SetCornerPicture(props_.ScrollBarTransparent, props_.ScrollBarCrossName);
        if (!props_.ScrollBar.empty())
            FCover->SetScrollBarPictures(props_.ScrollBarName, ipath(props_.ScrollBar).str());
        const RECT r = InParent(view_);
        FCover->SetBounds(r.left, r.top, r.right - r.left, r.bottom - r.top);
        HWND cover = FCover->GetHandle();
        // Over the view: every input reaches the cover first.
        SetWindowPos(cover, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        if (FAcceptFiles) DragAcceptFiles(cover, TRUE);
        if (FOwnerControl) FCover->SetOwnerControl(FOwnerControl);
        // The cover learns the scroll bars now; the hidden view paints nothing that would tell it.
        UpdateScrollers();
    }
    FCover->MarkChanged();
    FCover->Invalidate();
}

int TCoveredListView::SetProps(const TPTreeListViewProps& props) {
    props_ = props;
    TIListView::SetProps(props);
    if (FCover) {
        FCover->SetCornerPicture(props.ScrollBarTransparent, props.ScrollBarCrossName);
        if (!props.ScrollBar.empty())
            FCover->SetScrollBarPictures(props.ScrollBarName, ipath(props.ScrollBar).str());
    }
    return 0;
}

void TCoveredListView::RemoveCover() {
    if (!FCover) return;
    std::unique_ptr<TUniCover> cover = std::move(FCover);
    cover.reset();
    if (view_) InvalidateRect(view_, nullptr, TRUE);
}

void TCoveredListView::RefreshScrollers() {
    if (FCover) FCover->RefreshScrollers();
}

void TCoveredListView::SetOwnerControl(TIControl* control) {
    FOwnerControl = control;
    if (FCover) FCover->SetOwnerControl(control);
}

bool TCoveredListView::GetEditName(int, std::string&) {
    return true;
}

std::string TCoveredListView::GetDisplayText(int) {
    return {};
}

// ---------------------------------------------------------------- scroll bars

void TCoveredListView::WorkOutState() {
    const LONG_PTR style = GetWindowLongPtrA(view_, GWL_STYLE);
    const bool h = style & WS_HSCROLL, v = style & WS_VSCROLL;
    FScrollState.kind = static_cast<std::uint8_t>(h && v ? 3 : h ? 1 : v ? 2 : 0);
    if (v) FScrollState.vertPos = GetScrollPos(view_, SB_VERT);
    if (h) FScrollState.horzPos = GetScrollPos(view_, SB_HORZ);
}

void TCoveredListView::UpdateScrollers() {
    FUpdatingScrollers = true;
    WorkOutState();
    const std::uint8_t kind = FScrollState.kind;
    auto measure = [&](TCoveredScrollDescr& d, int bar, UINT msg, WPARAM down, WPARAM up) {
        d.info = SCROLLINFO{};
        d.info.cbSize = sizeof d.info;
        d.info.fMask = SIF_ALL;
        GetScrollInfo(view_, bar, &d.info);
        const int old = d.info.nPos;
        // Towards the end with more room; then back, so the view stays where it was.
        const bool forward = old - d.info.nMin < d.info.nMax - static_cast<int>(d.info.nPage) - old + 1;
        SendMessageA(view_, msg, forward ? down : up, 0);
        const int now = GetScrollPos(view_, bar);
        SendMessageA(view_, msg, forward ? up : down, 0);
        d.lineStep = forward ? now - old : old - now;
        return old;
    };
    if (kind == 2 || kind == 3)
        measure(FScrollInfo.vert, SB_VERT, WM_VSCROLL, SB_LINEDOWN, SB_LINEUP);
    else
        FScrollInfo.vert.lineStep = 0;
    if (kind == 1 || kind == 3) {
        const int old = measure(FScrollInfo.horz, SB_HORZ, WM_HSCROLL, SB_LINERIGHT, SB_LINELEFT);
        SetScrollPos(view_, SB_HORZ, old, FALSE);
    } else {
        FScrollInfo.horz.lineStep = 0;
    }
    if (FAlwaysVScroll && (kind == 0 || kind == 1)) {
        FScrollState.kind = static_cast<std::uint8_t>(kind + 2);
        FScrollInfo.vert = TCoveredScrollDescr{};
        FScrollState.vertPos = 0;
    }
    if (FCover) {
        sc::HandOver handed{&FScrollInfo, &FScrollState};
        SendMessageA(FCover->GetHandle(), WM_COVER_SCROLL_INFO, reinterpret_cast<WPARAM>(&FScrollInfo),
                     reinterpret_cast<LPARAM>(&FScrollState));
    }
    FUpdatingScrollers = false;
}

void TCoveredListView::WMHScroll(WPARAM wParam) {
    SCROLLINFO si{sizeof si, SIF_ALL};
    GetScrollInfo(view_, SB_HORZ, &si);
    const int d = static_cast<int>(HIWORD(wParam)) - si.nPos;
    for (int i = 0; i < std::abs(d); ++i)
        ListView_Scroll(view_, d > 0 ? 1 : -1, 0);
}

void TCoveredListView::WMVScroll(WPARAM wParam) {
    SCROLLINFO si{sizeof si, SIF_ALL};
    GetScrollInfo(view_, SB_VERT, &si);
    int t = HIWORD(wParam);
    // The message carries 16 bits of position; a list of more rows takes the
    // whole position from the cover's scroll bar when the low bits agree.
    if (FCover && FCover->VertScroll()) {
        const int full = FCover->VertScroll()->GetPosition();
        if ((full & 0xFFFF) == t) t = full;
    }
    RECT row{};
    const int rowHeight = ListView_GetItemRect(view_, ListView_GetTopIndex(view_), &row, LVIR_BOUNDS)
                              ? static_cast<int>(row.bottom - row.top)
                              : 0;
    // Whole rows: the thumb's position becomes the top row.
    if (t != si.nPos && rowHeight > 0) ListView_Scroll(view_, 0, (t - si.nPos) * rowHeight);
}

void TCoveredListView::OnGetImage(WPARAM wParam, LPARAM lParam) {
    auto** state = reinterpret_cast<TCoveredScrollState**>(wParam);
    auto** image = reinterpret_cast<const ViewCanvas**>(lParam);
    // Written through only for the cover's own send of its own slots.
    if (!sc::HandedOver(state) || !sc::HandedOver(image)) return;
    inMakeBmp_ = true;
    MakeBmp();
    inMakeBmp_ = false;
    WorkOutState();
    if (FAlwaysVScroll && (FScrollState.kind == 0 || FScrollState.kind == 1)) {
        FScrollState.kind = static_cast<std::uint8_t>(FScrollState.kind + 2);
        FScrollState.vertPos = 0;
    }
    *state = &FScrollState;
    *image = &Drawing();
}

// ---------------------------------------------------------------- renaming

void TCoveredListView::CoverEdited(int item, std::string& text) {
    if (OnEdited) OnEdited(*this, item, text);
    Mark();
}

void TCoveredListView::CoverEditing(int item) {
    if (!FCover) return;
    char buf[260] = {};
    ListView_GetItemText(view_, item, 0, buf, sizeof buf);
    std::string text = buf;
    DialogActive = true;
    (void)GetEditName(item, text);
    if (ZulInputQuery("Rename", "Enter new name", text)) {
        FRenameCancelled = false;
        DialogActive = false;
        CoverEdited(item, text);
    } else {
        FRenameCancelled = true;
    }
    FCover->FScrollPosTaken = false;
    FCover->MarkChanged();
    InvalidateRect(view_, nullptr, TRUE);
    DialogActive = false;
}

void TCoveredListView::OnEditDone(WPARAM wParam) {
    auto* text = reinterpret_cast<char*>(wParam);
    if (text && !zul::IsHandedOut(text)) return;
    if (text && FEditItem >= 0) {
        std::string s = text;
        const int item = FEditItem;
        FEditItem = -1;
        CoverEdited(item, s);
        if (FCover) {
            FCover->FScrollPosTaken = false;
            FCover->MarkChanged();
            FCover->Invalidate();
        }
    }
    zul::TakeBackBlock(text);
}

// ---------------------------------------------------------------- messages

LRESULT CALLBACK TCoveredListView::OwnerProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR,
                                             DWORD_PTR ref) {
    auto* self = reinterpret_cast<TCoveredListView*>(ref);
    if (msg != WM_NOTIFY || !lp) return DefSubclassProc(wnd, msg, wp, lp);
    const auto& hdr = *reinterpret_cast<const NMHDR*>(lp);
    if (hdr.hwndFrom != self->view_) return DefSubclassProc(wnd, msg, wp, lp);
    const auto& nm = reinterpret_cast<const NMLISTVIEW&>(hdr);
    switch (hdr.code) {
    case LVN_INSERTITEM:
        if (self->OnInsert) self->OnInsert(*self, nm.iItem);
        self->Mark();
        break;
    case LVN_DELETEITEM:
        if (self->OnDeletion) self->OnDeletion(*self, nm.iItem);
        self->Mark();
        break;
    case LVN_COLUMNCLICK:
        if (self->OnColumnClick) self->OnColumnClick(*self, nm.iSubItem);
        self->Mark();
        break;
    case LVN_BEGINLABELEDITA:
    case LVN_BEGINLABELEDITW: {
        const int item = reinterpret_cast<const NMLVDISPINFOA&>(hdr).item.iItem;
        bool allow = true;
        if (self->OnEditing) self->OnEditing(*self, item, allow);
        // The list's own label editor never opens: renaming goes through the
        // input box while covered, and not at all otherwise.
        if (allow) self->CoverEditing(item);
        return TRUE;
    }
    default:
        break;
    }
    return DefSubclassProc(wnd, msg, wp, lp);
}

LRESULT CALLBACK TCoveredListView::ViewProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR,
                                            DWORD_PTR ref) {
    return reinterpret_cast<TCoveredListView*>(ref)->OnViewMessage(wnd, msg, wp, lp);
}

LRESULT TCoveredListView::OnViewMessage(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto invalidateCover = [&] {
        if (FCover) FCover->Invalidate();
    };
    switch (msg) {
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
        LRESULT r = DefSubclassProc(wnd, msg, wParam, lParam);
        if (FCover) {
            FCover->FScrollPosTaken = false;
            Mark();
            invalidateCover();
        }
        return r;
    }
    case WM_SETREDRAW: {
        LRESULT r = DefSubclassProc(wnd, msg, wParam, lParam);
        FRedrawOff = wParam == 0;
        if (wParam) InvalidateRect(wnd, nullptr, TRUE);
        return r;
    }
    case WM_PAINT:
        if (!FCover || inMakeBmp_) break;
        {
            PAINTSTRUCT ps;
            BeginPaint(wnd, &ps);
            EndPaint(wnd, &ps);
        }
        if (!FRedrawOff && !FUpdatingScrollers) UpdateScrollers();
        return 0;
    case WM_WINDOWPOSCHANGED: {
        if (FCover && FCover->HandleAllocated()) {
            const RECT r = InParent(wnd);
            SetWindowPos(FCover->GetHandle(), nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                         SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE | SWP_NOCOPYBITS);
        }
        LRESULT r = DefSubclassProc(wnd, msg, wParam, lParam);
        Mark();
        invalidateCover();
        return r;
    }
    case WM_NCPAINT:
        if (FCover) return 0;
        break;
    case WM_KEYDOWN: {
        LRESULT r = DefSubclassProc(wnd, msg, wParam, lParam);
        InvalidateRect(wnd, nullptr, TRUE);
        return r;
    }
    case WM_HSCROLL:
        Mark();
        if (LOWORD(wParam) == SB_THUMBTRACK) {
            WMHScroll(wParam);
            return 0;
        }
        break;
    case WM_VSCROLL:
        Mark();
        if (LOWORD(wParam) == SB_THUMBTRACK) {
            WMVScroll(wParam);
            return 0;
        }
        break;
    case WM_NCDESTROY:
        RemoveWindowSubclass(wnd, ViewProc, kViewSubclassId);
        view_ = nullptr;
        break;
    default:
        if (msg == WM_EDITING_EDIT_RESULT) {
            OnEditDone(wParam);
            return 0;
        }
        if (msg == WM_COVER_GET_IMAGE) {
            OnGetImage(wParam, lParam);
            return 0;
        }
        if (msg == WM_COVER_RESIZED) {
            UpdateScrollers();
            return 0;
        }
        break;
    }
    return DefSubclassProc(wnd, msg, wParam, lParam);
}
