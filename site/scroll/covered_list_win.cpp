#include "site/scroll/covered_list_win.h"

#include <algorithm>
#include <cstdlib>

#include "core/app_frame_win.h"
#include "core/input_box_win.h"
#include "core/util/handed_blocks.h"
#include "site/scroll/cover_exchange.h"
#include "site/scroll_messages.h"

namespace sc = zul::scroll;

namespace {

constexpr UINT_PTR kViewSubclassId = 2;

} // namespace

TCoveredListView::TCoveredListView(vcl::TWinControl* owner, int x, int y, int width, int height, DWORD style)
    : TIListView(owner->GetHandle(), x, y, width, height, style), owner_(owner), view_(Handle()),
      link_(owner, Handle()) {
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

// ---------------------------------------------------------------- the cover

void TCoveredListView::SetDskPicture(const zul::pic::Bitmap* picture, int x, int y) {
    TIListView::SetDskPicture(picture, x, y);
    link_.PictureChanged(picture != nullptr, FAcceptFiles, [this] { UpdateScrollers(); });
}

int TCoveredListView::SetProps(const TPTreeListViewProps& props) {
    TIListView::SetProps(props);
    link_.SetProps(props);
    return 0;
}

void TCoveredListView::RemoveCover() {
    link_.Remove();
}

void TCoveredListView::RefreshScrollers() {
    link_.RefreshScrollers();
}

void TCoveredListView::SetOwnerControl(TIControl* control) {
    link_.SetOwnerControl(control);
}

bool TCoveredListView::GetEditName(int, std::string&) {
    return true;
}

std::string TCoveredListView::GetDisplayText(int) {
    return {};
}

// ---------------------------------------------------------------- virtual rows

bool TCoveredListView::RowText(int, int, std::string&) const {
    return false;
}

bool TCoveredListView::RowImage(int, int&) const {
    return false;
}

bool TCoveredListView::AnswerDisplayInfo(NMLVDISPINFOA& info, bool wide) const {
    LVITEMA& item = info.item;
    bool answered = false;
    if (item.mask & LVIF_TEXT) {
        std::string text;
        if (!RowText(item.iItem, item.iSubItem, text)) return false;
        answered = true;
        // Into the asker's buffer: the pointer goes back to whoever asked,
        // which may be another process reading the list.
        if (item.pszText && item.cchTextMax > 0) {
            if (wide) {
                auto* out = reinterpret_cast<wchar_t*>(item.pszText);
                const int n = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), out,
                                                  item.cchTextMax - 1);
                out[std::clamp(n, 0, item.cchTextMax - 1)] = L'\0';
            } else {
                const std::size_t n = std::min(text.size(), static_cast<std::size_t>(item.cchTextMax - 1));
                std::copy_n(text.data(), n, item.pszText);
                item.pszText[n] = '\0';
            }
        }
    }
    if (item.mask & LVIF_IMAGE) {
        int image = -1;
        if (!RowImage(item.iItem, image)) return answered;
        item.iImage = image;
        answered = true;
    }
    return answered;
}

int TCoveredListView::FindRow(int start, const std::string& prefix, bool wrap) const {
    const int count = view_ ? ListView_GetItemCount(view_) : 0;
    if (count <= 0 || prefix.empty()) return -1;
    start = std::clamp(start, 0, count - 1);
    auto matches = [&](int row) {
        std::string text;
        return RowText(row, 0, text) && text.size() >= prefix.size() &&
               CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, text.data(),
                              static_cast<int>(prefix.size()), prefix.data(),
                              static_cast<int>(prefix.size())) == CSTR_EQUAL;
    };
    for (int row = start; row < count; ++row)
        if (matches(row)) return row;
    if (wrap)
        for (int row = 0; row < start; ++row)
            if (matches(row)) return row;
    return -1;
}

// ---------------------------------------------------------------- scroll bars

void TCoveredListView::UpdateScrollers() {
    link_.UpdateScrollers(FAlwaysVScroll, false);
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
    if (Cover() && Cover()->VertScroll()) {
        const int full = Cover()->VertScroll()->GetPosition();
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
    if (!TCoverLink::CanAnswerImage(wParam, lParam)) return;
    if (!link_.Updating() && link_.ScrollBarsChanged()) UpdateScrollers();
    inMakeBmp_ = true;
    MakeBmp();
    inMakeBmp_ = false;
    link_.WorkOutState(FAlwaysVScroll);
    (void)link_.AnswerImage(wParam, lParam, Drawing());
}

// ---------------------------------------------------------------- renaming

void TCoveredListView::CoverEdited(int item, std::string& text) {
    if (OnEdited) OnEdited(*this, item, text);
    Mark();
}

void TCoveredListView::CoverEditing(int item) {
    if (!Cover()) return;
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
    Cover()->FScrollPosTaken = false;
    Cover()->MarkChanged();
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
        link_.Resync();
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
    case LVN_DELETEALLITEMS:
        // Without a deletion handler the rows go without a notification
        // each: emptying a list of thousands of rows would otherwise pass
        // every one of them through the parent's subclasses.
        if (!self->OnDeletion) {
            self->Mark();
            return TRUE;
        }
        break;
    case LVN_GETDISPINFOA:
    case LVN_GETDISPINFOW:
        // Asked for every row drawn or read: answered here, before the
        // owner's other subclasses see it.
        if (self->AnswerDisplayInfo(*reinterpret_cast<NMLVDISPINFOA*>(lp), hdr.code == LVN_GETDISPINFOW))
            return 0;
        break;
    case LVN_ODFINDITEMA:
    case LVN_ODFINDITEMW: {
        const auto& find = reinterpret_cast<const NMLVFINDITEMA&>(hdr);
        if (!(find.lvfi.flags & (LVFI_STRING | LVFI_PARTIAL)) || !find.lvfi.psz) break;
        std::string prefix;
        if (hdr.code == LVN_ODFINDITEMW) {
            const auto* wide = reinterpret_cast<const wchar_t*>(find.lvfi.psz);
            const int n = WideCharToMultiByte(CP_ACP, 0, wide, -1, nullptr, 0, nullptr, nullptr);
            if (n > 1) {
                prefix.resize(static_cast<std::size_t>(n));
                WideCharToMultiByte(CP_ACP, 0, wide, -1, prefix.data(), n, nullptr, nullptr);
                prefix.resize(static_cast<std::size_t>(n - 1));
            }
        } else {
            prefix = find.lvfi.psz;
        }
        return self->FindRow(find.iStart, prefix, (find.lvfi.flags & LVFI_WRAP) != 0);
    }
    case LVN_ODSTATECHANGED:
        // A range of virtual rows changed its selection at once.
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
        if (Cover()) Cover()->Invalidate();
    };
    switch (msg) {
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
        LRESULT r = DefSubclassProc(wnd, msg, wParam, lParam);
        link_.Resync();
        return r;
    }
    case WM_SETREDRAW: {
        LRESULT r = DefSubclassProc(wnd, msg, wParam, lParam);
        link_.redrawOff = wParam == 0;
        if (wParam) InvalidateRect(wnd, nullptr, TRUE);
        return r;
    }
    case WM_PAINT:
        if (!Cover() || inMakeBmp_) break;
        {
            PAINTSTRUCT ps;
            BeginPaint(wnd, &ps);
            EndPaint(wnd, &ps);
        }
        if (!link_.redrawOff && !link_.Updating()) UpdateScrollers();
        return 0;
    case WM_WINDOWPOSCHANGED: {
        link_.FollowView();
        LRESULT r = DefSubclassProc(wnd, msg, wParam, lParam);
        Mark();
        invalidateCover();
        return r;
    }
    case WM_NCPAINT:
        if (Cover()) return 0;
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
