#include "download/tree_list_win.h"

#include "download/tree_list_cells.h"

#include <windowsx.h>

namespace {

int NodeLevel(HWND tree, HTREEITEM node) {
    int level = 0;
    for (HTREEITEM p = TreeView_GetParent(tree, node); p; p = TreeView_GetParent(tree, p))
        ++level;
    return level;
}

void FillBox(HDC dc, const RECT& r, COLORREF colour) {
    ::SetBkColor(dc, colour);
    ::ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
}

} // namespace

TTreeList::TTreeList(vcl::TWinControl* parent) : vcl::TWinControl(parent) {
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_TREEVIEW_CLASSES | ICC_LISTVIEW_CLASSES};
    ::InitCommonControlsEx(&icc);
}

TTreeList::~TTreeList() {
    if (header_) ::DestroyWindow(header_);
    header_ = nullptr;
}

void TTreeList::CreateParams(vcl::TCreateParams& p) {
    vcl::TWinControl::CreateParams(p);
    p.className = WC_TREEVIEWA;
    p.systemClass = true;
    p.exStyle |= WS_EX_CLIENTEDGE;
    p.style |= WS_CHILD | WS_TABSTOP | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS |
               TVS_NOTOOLTIPS;
}

void TTreeList::CreateWnd() {
    MakeHeader();
    ::SendMessageA(handle_, TVM_SETITEMHEIGHT, static_cast<WPARAM>(itemHeight_), 0);
    if (images_) TreeView_SetImageList(handle_, images_, TVSIL_NORMAL);
    if (placed_) Place(place_.left, place_.top, place_.right, place_.bottom, fillsParent_);
}

void TTreeList::MakeHeader() {
    if (header_ || !handle_) return;
    header_ = ::CreateWindowExA(0, WC_HEADERA, "", WS_CHILD | WS_VISIBLE | HDS_HORZ | HDS_BUTTONS, left_,
                                top_ - 16, width_ - 1, headerHeight_, ::GetParent(handle_), nullptr,
                                ::GetModuleHandleA(nullptr), nullptr);
    if (!header_) return;
    ApplyHeaderSettings();
    UpdateColumns();
}

void TTreeList::ApplyHeaderSettings() {
    if (!header_) return;
    const THeaderSettings& h = headerSettings_;
    ::SendMessageA(header_, WM_SETFONT, reinterpret_cast<WPARAM>(h.font_ ? h.font_ : vcl::DefaultFont()), 0);
    // Flat: no border; otherwise a single one.
    LONG_PTR style = ::GetWindowLongPtrA(header_, GWL_STYLE);
    style = h.flat_ ? (style & ~static_cast<LONG_PTR>(WS_BORDER)) : (style | WS_BORDER);
    ::SetWindowLongPtrA(header_, GWL_STYLE, style);
    ::SetWindowPos(header_, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
    ::InvalidateRect(header_, nullptr, TRUE);
}

void THeaderSettings::SetColor(COLORREF c) {
    color_ = c;
    list_.ApplyHeaderSettings();
}

void THeaderSettings::SetFlat(bool on) {
    flat_ = on;
    list_.ApplyHeaderSettings();
}

void THeaderSettings::SetFont(HFONT font) {
    font_ = font;
    list_.ApplyHeaderSettings();
}

int THeaderSettings::Height() const {
    return list_.HeaderHeight();
}

void THeaderSettings::SetHeight(int h) {
    list_.SetHeaderHeight(h);
}

void TTreeList::PaintSection(HDC dc, int section, RECT box) {
    const HBRUSH fill = ::CreateSolidBrush(headerSettings_.Color());
    ::FillRect(dc, &box, fill);
    ::DeleteObject(fill);
    if (section >= 0) {
        RECT text = box;
        ::InflateRect(&text, -2, -2);
        const bool column = section < static_cast<int>(Columns.size());
        const TColumnItem* c = column ? &Columns[static_cast<std::size_t>(section)] : nullptr;
        if (images_ && c && c->HeaderImage >= 0) {
            int w = 0, h = 0;
            ImageList_GetIconSize(images_, &w, &h);
            ImageList_Draw(images_, c->HeaderImage, dc, text.left, text.top, ILD_TRANSPARENT);
            text.left += w + 2;
        }
        char title[256] = "";
        HDITEMA item{};
        item.mask = HDI_TEXT;
        item.pszText = title;
        item.cchTextMax = sizeof title;
        ::SendMessageA(header_, HDM_GETITEMA, static_cast<WPARAM>(section), reinterpret_cast<LPARAM>(&item));
        ::SetBkMode(dc, TRANSPARENT);
        ::SetTextColor(dc, ::GetSysColor(COLOR_BTNTEXT));
        ::DrawTextA(dc, title, -1, &text,
                    (c ? c->HeaderAlign : DT_LEFT) | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX |
                        DT_END_ELLIPSIS);
    }
    ::DrawEdge(dc, &box, BDR_RAISEDINNER, BF_RECT);
}

void TTreeList::UpdateColumns() {
    if (!header_) return;
    while (Header_GetItemCount(header_) > 0)
        Header_DeleteItem(header_, 0);
    for (std::size_t i = 0; i < Columns.size(); ++i) {
        HDITEMA item{};
        item.mask = HDI_TEXT | HDI_WIDTH | HDI_FORMAT;
        item.pszText = const_cast<char*>(Columns[i].Header.c_str());
        item.cxy = Columns[i].Width;
        item.fmt = HDF_STRING | (Columns[i].HeaderAlign == DT_CENTER  ? HDF_CENTER
                                 : Columns[i].HeaderAlign == DT_RIGHT ? HDF_RIGHT
                                                                      : HDF_LEFT);
        ::SendMessageA(header_, HDM_INSERTITEMA, i, reinterpret_cast<LPARAM>(&item));
    }
    Invalidate();
}

void TTreeList::SetSeparator(const std::string& s) {
    separator_ = s;
    Invalidate();
}

void TTreeList::SetColumnLines(bool on) {
    if (on == columnLines_) return;
    columnLines_ = on;
    Invalidate();
}

void TTreeList::SetItemHeight(int h) {
    if (h == itemHeight_) return;
    itemHeight_ = h;
    // A window made later takes the height when it is made.
    if (handle_) ::SendMessageA(handle_, TVM_SETITEMHEIGHT, static_cast<WPARAM>(h), 0);
}

void TTreeList::SetHeaderHeight(int h) {
    headerHeight_ = h;
    if (placed_) Place(place_.left, place_.top, place_.right, place_.bottom, fillsParent_);
}

void TTreeList::SetImages(HIMAGELIST images) {
    images_ = images;
    if (handle_) TreeView_SetImageList(handle_, images_, TVSIL_NORMAL);
    if (header_) ::InvalidateRect(header_, nullptr, TRUE);
}

int TTreeList::GetColWidth(int i) const {
    return i >= 0 && i < static_cast<int>(Columns.size()) ? Columns[static_cast<std::size_t>(i)].Width
                                                          : width_;
}

UINT TTreeList::GetAlignment(int i) const {
    return i >= 0 && i < static_cast<int>(Columns.size()) ? Columns[static_cast<std::size_t>(i)].Alignment
                                                          : DT_LEFT;
}

bool TTreeList::GetColImage(int i) const {
    return i >= 0 && i < static_cast<int>(Columns.size()) && Columns[static_cast<std::size_t>(i)].Image;
}

std::string TTreeList::NodeText(HTREEITEM node) const {
    if (!node || !handle_) return {};
    char buffer[2048] = "";
    TVITEMA it{};
    it.mask = TVIF_TEXT | TVIF_HANDLE;
    it.hItem = node;
    it.pszText = buffer;
    it.cchTextMax = sizeof buffer;
    if (!::SendMessageA(handle_, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&it))) return {};
    return it.pszText ? std::string(it.pszText) : std::string();
}

std::string TTreeList::GetNodeColumn(HTREEITEM node, int i) const {
    if (!node || i < 0) return {};
    return zul::download::GetNodeColumn(NodeText(node), separator_, static_cast<std::size_t>(i));
}

void TTreeList::SetNodeColumn(HTREEITEM node, int i, const std::string& text) {
    if (!node || i < 0) return;
    std::string all = NodeText(node);
    if (!zul::download::SetNodeColumn(all, separator_, static_cast<std::size_t>(i), text)) return;
    TVITEMA it{};
    it.mask = TVIF_TEXT | TVIF_HANDLE;
    it.hItem = node;
    it.pszText = const_cast<char*>(all.c_str());
    ::SendMessageA(handle_, TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&it));
}

void TTreeList::Place(int left, int top, int width, int height, bool fillsParent) {
    fillsParent_ = fillsParent;
    placed_ = true;
    place_ = RECT{left, top, width, height};
    if (fillsParent) {
        SetBounds(left, top + headerHeight_ - 2, width, height - (headerHeight_ - 2));
        if (header_) ::MoveWindow(header_, left, top, width - 1, headerHeight_, TRUE);
    } else {
        SetBounds(left, top, width, height);
        if (header_) ::MoveWindow(header_, left, top - (headerHeight_ - 2), width - 1, headerHeight_, TRUE);
    }
}

int TTreeList::HorzPosition() const {
    return handle_ ? ::GetScrollPos(handle_, SB_HORZ) : 0;
}

int TTreeList::SectionUnderCursor() const {
    const DWORD pos = ::GetMessagePos();
    POINT pt{GET_X_LPARAM(pos), GET_Y_LPARAM(pos)};
    ::ScreenToClient(header_, &pt);
    std::vector<int> widths;
    for (int i = 0, n = Header_GetItemCount(header_); i < n; ++i) {
        RECT r{};
        Header_GetItemRect(header_, i, &r);
        widths.push_back(r.right - r.left);
    }
    return zul::download::SectionAt(widths, pt.x);
}

void TTreeList::SectionSize(int section, int width) {
    if (section < 0 || section >= static_cast<int>(Columns.size())) return;
    if (section == 0) {
        int imageWidth = 0, imageHeight = 0;
        if (images_) ImageList_GetIconSize(images_, &imageWidth, &imageHeight);
        const int least = zul::download::FirstColumnWidth(width, TreeView_GetIndent(handle_), imageWidth);
        if (least != width) {
            HDITEMA item{};
            item.mask = HDI_WIDTH;
            item.cxy = least;
            ::SendMessageA(header_, HDM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item));
            width = least;
        }
    }
    Columns[static_cast<std::size_t>(section)].Width = width;
    Invalidate();
    if (OnSectionSized) OnSectionSized(section, width);
}

bool TTreeList::HandleNotify(const NMHDR& n, LRESULT& result) {
    if (header_ && n.hwndFrom == header_) {
        switch (n.code) {
        case NM_CUSTOMDRAW: {
            // The sections are painted in the header's colour; the last one
            // reaches the header's right edge.
            const auto& cd = reinterpret_cast<const NMCUSTOMDRAW&>(n);
            if (cd.dwDrawStage == CDDS_PREPAINT) {
                result = CDRF_NOTIFYITEMDRAW | CDRF_NOTIFYPOSTPAINT;
            } else if (cd.dwDrawStage == CDDS_ITEMPREPAINT) {
                const int section = static_cast<int>(cd.dwItemSpec);
                RECT box = cd.rc;
                RECT client{};
                ::GetClientRect(header_, &client);
                if (section == Header_GetItemCount(header_) - 1 || box.right >= client.right - 1)
                    box.right = client.right;
                PaintSection(cd.hdc, section, box);
                result = CDRF_SKIPDEFAULT;
            } else if (cd.dwDrawStage == CDDS_POSTPAINT) {
                RECT client{}, last{};
                ::GetClientRect(header_, &client);
                const int count = Header_GetItemCount(header_);
                if (count == 0)
                    PaintSection(cd.hdc, -1, client);
                else if (Header_GetItemRect(header_, count - 1, &last) && last.right < client.right)
                    PaintSection(cd.hdc, count - 1, RECT{last.left, client.top, client.right, client.bottom});
                result = 0;
            } else {
                result = 0;
            }
            return true;
        }
        case HDN_BEGINTRACKA:
        case HDN_BEGINTRACKW:
        case HDN_DIVIDERDBLCLICKA:
        case HDN_DIVIDERDBLCLICKW:
            // Non-zero keeps the border where it is.
            result = headerSettings_.AllowResize() ? FALSE : TRUE;
            return true;
        case HDN_ITEMCHANGEDA:
        case HDN_ITEMCHANGEDW: {
            // After the header took the new width (a dragged border ends
            // here): a first section made too narrow is set back then.
            const auto& h = reinterpret_cast<const NMHEADERA&>(n);
            if (h.pitem && (h.pitem->mask & HDI_WIDTH) && h.iItem >= 0 &&
                h.iItem < static_cast<int>(Columns.size()) &&
                Columns[static_cast<std::size_t>(h.iItem)].Width != h.pitem->cxy)
                SectionSize(h.iItem, h.pitem->cxy);
            result = 0;
            return true;
        }
        case HDN_ITEMCLICKA:
        case HDN_ITEMCLICKW:
            if (OnHeaderClick) OnHeaderClick(SectionUnderCursor());
            result = 0;
            return true;
        case NM_RCLICK:
            if (OnHeaderRightClick) OnHeaderRightClick(SectionUnderCursor());
            result = 0;
            return true;
        default:
            return false;
        }
    }
    if (!handle_ || n.hwndFrom != handle_ || n.code != NM_CUSTOMDRAW) return false;
    auto& cd = const_cast<NMTVCUSTOMDRAW&>(reinterpret_cast<const NMTVCUSTOMDRAW&>(n));
    const COLORREF colour = ::GetSysColor(COLOR_WINDOW);
    switch (cd.nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
        result = CDRF_NOTIFYITEMDRAW | CDRF_NOTIFYPOSTPAINT;
        return true;
    case CDDS_ITEMPREPAINT:
        // The tree's own label is drawn invisibly and without highlight; the
        // row is painted whole after it.
        ::SetTextColor(cd.nmcd.hdc, colour);
        ::SetBkColor(cd.nmcd.hdc, colour);
        cd.nmcd.uItemState &= ~static_cast<UINT>(CDIS_SELECTED);
        cd.clrText = colour;
        cd.clrTextBk = colour;
        result = CDRF_NOTIFYPOSTPAINT;
        return true;
    case CDDS_ITEMPOSTPAINT:
        PaintRow(cd);
        result = 0;
        return true;
    default:
        result = 0;
        return true;
    }
}

void TTreeList::PaintRow(const NMTVCUSTOMDRAW& cd) {
    const HDC dc = cd.nmcd.hdc;
    const auto node = reinterpret_cast<HTREEITEM>(cd.nmcd.dwItemSpec);
    RECT row{};
    *reinterpret_cast<HTREEITEM*>(&row) = node;
    if (!::SendMessageA(handle_, TVM_GETITEMRECT, FALSE, reinterpret_cast<LPARAM>(&row))) return;
    const COLORREF colour = ::GetSysColor(COLOR_WINDOW);
    const int indent = TreeView_GetIndent(handle_);
    int x0 = row.left + (NodeLevel(handle_, node) + 1) * indent - HorzPosition();

    TVITEMA it{};
    it.mask = TVIF_IMAGE | TVIF_STATE | TVIF_HANDLE;
    it.hItem = node;
    it.stateMask = TVIS_SELECTED;
    ::SendMessageA(handle_, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&it));
    const bool selected = (it.state & TVIS_SELECTED) != 0;
    int imageWidth = 0, imageHeight = 0;
    if (images_) ImageList_GetIconSize(images_, &imageWidth, &imageHeight);
    if (images_ && GetColImage(0) && it.iImage >= 0) {
        FillBox(dc, RECT{x0, row.top, x0 + imageWidth, row.bottom}, colour);
        if (GetColWidth(0) > x0 + imageWidth) ImageList_Draw(images_, it.iImage, dc, x0, row.top, ILD_NORMAL);
        x0 += imageWidth;
    }

    RECT text{x0, row.top, row.right, row.bottom};
    SIZE gh{};
    ::GetTextExtentPoint32A(dc, "gh", 2, &gh);
    if (row.bottom - row.top > gh.cy) text.top += (row.bottom - row.top - gh.cy) / 2;

    const RECT back{x0, row.top, row.right, row.bottom};
    if (selected) {
        FillBox(dc, back, ::GetSysColor(COLOR_HIGHLIGHT));
        if (::GetFocus() == handle_) ::DrawFocusRect(dc, &back);
    } else {
        FillBox(dc, back, colour);
    }

    std::vector<int> widths;
    for (const TColumnItem& c : Columns)
        widths.push_back(c.Width);
    const zul::download::RowGeometry g{widths, x0, row.right, width_, CellMargin()};
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, selected ? ::GetSysColor(COLOR_HIGHLIGHTTEXT) : ::GetSysColor(COLOR_WINDOWTEXT));
    for (const zul::download::CellBox& cell : zul::download::LayoutRow(NodeText(node), separator_, g)) {
        RECT box{cell.left, text.top, cell.right, text.bottom};
        if (cell.column > 0 && GetColImage(cell.column) && images_ && it.iImage >= 0) {
            if (GetColWidth(cell.column) > imageWidth)
                ImageList_Draw(images_, it.iImage, dc, box.left, box.top, ILD_NORMAL);
            box.left += imageWidth + 2;
        }
        ::DrawTextA(dc, cell.text.c_str(), static_cast<int>(cell.text.size()), &box,
                    GetAlignment(cell.column) | DT_SINGLELINE | DT_END_ELLIPSIS);
    }
}

void TTreeList::PaintColumnLines() {
    if (!columnLines_ || !handle_ || Columns.size() < 2) return;
    const HDC dc = ::GetDC(handle_);
    const HPEN pen = ::CreatePen(PS_SOLID, 1, RGB(192, 192, 192));
    const HGDIOBJ old = ::SelectObject(dc, pen);
    RECT client{};
    ::GetClientRect(handle_, &client);
    int x = -HorzPosition();
    for (std::size_t i = 0; i + 1 < Columns.size(); ++i) {
        x += Columns[i].Width;
        ::MoveToEx(dc, x - 2, 0, nullptr);
        ::LineTo(dc, x - 2, client.bottom);
    }
    ::SelectObject(dc, old);
    ::DeleteObject(pen);
    ::ReleaseDC(handle_, dc);
}

LRESULT TTreeList::Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_PAINT: {
        const LRESULT r = vcl::TWinControl::Dispatch(msg, wParam, lParam);
        PaintColumnLines();
        return r;
    }
    case WM_HSCROLL: {
        const LRESULT r = vcl::TWinControl::Dispatch(msg, wParam, lParam);
        if (HorzPosition() != lastHorz_) {
            lastHorz_ = HorzPosition();
            ::InvalidateRect(handle_, nullptr, TRUE);
        }
        return r;
    }
    case WM_LBUTTONDOWN: {
        const LRESULT r = vcl::TWinControl::Dispatch(msg, wParam, lParam);
        // A click anywhere on a row, any cell, selects its node.
        TVHITTESTINFO hit{};
        hit.pt = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        if (const HTREEITEM node = TreeView_HitTest(handle_, &hit)) TreeView_SelectItem(handle_, node);
        return r;
    }
    case WM_DESTROY:
        // The header goes first; it is made again with the next window.
        if (header_) ::DestroyWindow(header_);
        header_ = nullptr;
        break;
    default:
        break;
    }
    return vcl::TWinControl::Dispatch(msg, wParam, lParam);
}
