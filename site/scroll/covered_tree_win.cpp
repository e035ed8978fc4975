#include "site/scroll/covered_tree_win.h"

#include "core/app_frame_win.h"
#include "core/input_box_win.h"
#include "core/util/handed_blocks.h"
#include "site/scroll_messages.h"

namespace {

constexpr UINT_PTR kViewSubclassId = 2;

std::string NodeText(HWND tree, HTREEITEM node) {
    char buf[260] = {};
    TVITEMA it{};
    it.mask = TVIF_TEXT;
    it.hItem = node;
    it.pszText = buf;
    it.cchTextMax = sizeof buf;
    TreeView_GetItem(tree, &it);
    return buf;
}

} // namespace

TCoveredTreeView::TCoveredTreeView(vcl::TWinControl* owner, int x, int y, int width, int height)
    : TITreeView(owner->GetHandle(), x, y, width, height), owner_(owner), view_(Handle()),
      link_(owner, Handle()) {
    FOldOnEditing = std::move(OnEditing);
    FOldOnEdited = std::move(OnEdited);
    FOldOnExpanded = std::move(OnExpanded);
    FOldOnExpanding = std::move(OnExpanding);
    FOldOnCollapsing = std::move(OnCollapsing);
    OnEditing = [this](TITreeView&, HTREEITEM node, bool& allow) { CoverEditing(node, allow); };
    OnEdited = [this](TITreeView&, HTREEITEM node, std::string& text) {
        if (FOldOnEdited) FOldOnEdited(*this, node, text);
        link_.Mark();
    };
    OnExpanded = [this](TITreeView&, HTREEITEM node) {
        if (FOldOnExpanded) FOldOnExpanded(*this, node);
        link_.Mark();
    };
    OnExpanding = [this](TITreeView&, HTREEITEM node, bool& allow) {
        if (FOldOnExpanding) FOldOnExpanding(*this, node, allow);
        link_.Mark();
    };
    OnCollapsing = [this](TITreeView&, HTREEITEM node, bool& allow) {
        if (FOldOnCollapsing) FOldOnCollapsing(*this, node, allow);
        link_.Mark();
    };
    if (view_) {
        SetWindowSubclass(view_, ViewProc, kViewSubclassId, reinterpret_cast<DWORD_PTR>(this));
        SetWindowSubclass(owner->GetHandle(), OwnerProc, reinterpret_cast<UINT_PTR>(this),
                          reinterpret_cast<DWORD_PTR>(this));
    }
}

TCoveredTreeView::~TCoveredTreeView() {
    link_.Remove();
    if (owner_ && owner_->HandleAllocated())
        RemoveWindowSubclass(owner_->GetHandle(), OwnerProc, reinterpret_cast<UINT_PTR>(this));
    if (view_) RemoveWindowSubclass(view_, ViewProc, kViewSubclassId);
}

void TCoveredTreeView::SetDskPicture(const zul::pic::Bitmap* picture, int x, int y) {
    TITreeView::SetDskPicture(picture, x, y);
    link_.PictureChanged(picture != nullptr, FAcceptFiles, [this] { UpdateScrollers(); });
}

int TCoveredTreeView::SetProps(const TPTreeListViewProps& props) {
    const int r = TITreeView::SetProps(props);
    link_.SetProps(props);
    return r;
}

void TCoveredTreeView::RefreshScrollers() {
    link_.RefreshScrollers();
}

void TCoveredTreeView::SetOwnerControl(TIControl* control) {
    link_.SetOwnerControl(control);
}

bool TCoveredTreeView::GetEditName(HTREEITEM, std::string&) {
    return true;
}

std::string TCoveredTreeView::GetDisplayText(HTREEITEM) {
    return {};
}

void TCoveredTreeView::UpdateScrollers() {
    link_.UpdateScrollers(false, true);
}

void TCoveredTreeView::CoverEditing(HTREEITEM node, bool& allow) {
    if (!allow) {
        if (FOldOnEditing) FOldOnEditing(*this, node, allow);
        return;
    }
    // The tree's own label editor never opens.
    allow = false;
    if (!Cover()) return;
    std::string text = NodeText(view_, node);
    DialogActive = true;
    if (ZulInputQuery("Rename", "Enter new name", text)) {
        FRenameCancelled = false;
        DialogActive = false;
        if (OnEdited) OnEdited(*this, node, text);
    } else {
        FRenameCancelled = true;
    }
    link_.Resync();
    InvalidateRect(view_, nullptr, TRUE);
    DialogActive = false;
}

void TCoveredTreeView::OnEditDone(WPARAM wParam) {
    auto* text = reinterpret_cast<char*>(wParam);
    if (text && !zul::IsHandedOut(text)) return;
    if (text && FEditItem) {
        std::string s = text;
        HTREEITEM node = FEditItem;
        FEditItem = nullptr;
        if (OnEdited) OnEdited(*this, node, s);
    }
    zul::TakeBackBlock(text);
}

LRESULT CALLBACK TCoveredTreeView::OwnerProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR,
                                             DWORD_PTR ref) {
    auto* self = reinterpret_cast<TCoveredTreeView*>(ref);
    if (msg == WM_NOTIFY && lp) {
        const auto& hdr = *reinterpret_cast<const NMHDR*>(lp);
        if (hdr.hwndFrom == self->view_ && (hdr.code == TVN_SELCHANGEDA || hdr.code == TVN_SELCHANGEDW)) {
            LRESULT r = DefSubclassProc(wnd, msg, wp, lp);
            const auto& nm = reinterpret_cast<const NMTREEVIEWA&>(hdr);
            if (self->FOldOnChange) self->FOldOnChange(*self, nm.itemNew.hItem);
            self->link_.Mark();
            return r;
        }
    }
    return DefSubclassProc(wnd, msg, wp, lp);
}

LRESULT CALLBACK TCoveredTreeView::ViewProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR,
                                            DWORD_PTR ref) {
    return reinterpret_cast<TCoveredTreeView*>(ref)->OnViewMessage(wnd, msg, wp, lp);
}

LRESULT TCoveredTreeView::OnViewMessage(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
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
        if (!Cover()) break;
        {
            PAINTSTRUCT ps;
            BeginPaint(wnd, &ps);
            EndPaint(wnd, &ps);
        }
        if (!link_.redrawOff && !link_.Updating()) UpdateScrollers();
        Cover()->Invalidate();
        return 0;
    case WM_WINDOWPOSCHANGED: {
        link_.FollowView();
        LRESULT r = DefSubclassProc(wnd, msg, wParam, lParam);
        link_.Mark();
        if (Cover()) Cover()->Invalidate();
        return r;
    }
    case WM_NCPAINT:
        if (Cover()) return 0;
        break;
    case WM_CHAR:
        // Enter would only beep in the tree.
        if (wParam == 13) return 0;
        break;
    case WM_HSCROLL:
    case WM_VSCROLL: {
        LRESULT r = DefSubclassProc(wnd, msg, wParam, lParam);
        link_.Mark();
        return r;
    }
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
            if (!TCoverLink::CanAnswerImage(wParam, lParam)) return 0;
            if (!link_.Updating() && link_.ScrollBarsChanged()) UpdateScrollers();
            MakeBmp();
            link_.WorkOutState(false);
            (void)link_.AnswerImage(wParam, lParam, Drawing());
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
