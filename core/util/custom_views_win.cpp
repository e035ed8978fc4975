#include "core/util/custom_views_win.h"

#include <algorithm>
#include <cstring>

#include "core/util/pic_effects.h"

using zul::pic::Bitmap;

namespace {

COLORREF Pick(std::int32_t colour, COLORREF fallback) { return colour == -1 ? fallback : COLORREF(colour); }

void SolidLine(HDC dc, COLORREF c, int x1, int y1, int x2, int y2) {
    UniquePen pen(CreatePen(PS_SOLID, 1, c));
    DcSelection sel(dc, pen.get());
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x2, y2);
}

bool Touches(const RECT& a, int l, int t, int r, int b) {
    return !(r < a.left || l > a.right || b < a.top || t > a.bottom);
}

}  // namespace

void LineOptional(HDC dc, int x1, int y1, int x2, int y2, int startOffset, bool border,
                  const TPTreeListViewProps* props) {
    COLORREF c;
    if (border) {
        if (!props || props->ControlBorderColor == -1) return;
        c = COLORREF(props->ControlBorderColor);
    } else {
        c = props ? Pick(props->LinesColor, 0x0A0A0A) : 0x0A0A0A;
    }
    if (props && props->TextStyle == 1) {
        SolidLine(dc, 0xF0F0F0, x1 + startOffset - 1, y1 - 1, x2 - 1, y2 - 1);
        SolidLine(dc, 0x646464, x1 + 1, y1 + 1, x2 + 1, y2 + 1);
    }
    SolidLine(dc, c, x1, y1, x2, y2);
}

void TextOutOptional(HDC dc, int x, int y, const std::string& text, bool selected, bool focused,
                     const TPTreeListViewProps* props, bool playing) {
    SetBkMode(dc, TRANSPARENT);
    COLORREF c;
    if (selected) {
        std::int32_t v = !props ? -1 : playing ? props->PlayingItemTextColor
                                      : focused ? props->TextColorInCursor
                                                : props->SelTextColor;
        c = Pick(v, 0x00FF00);
        if (focused) x += 2, y += 1;
    } else {
        if (props && props->TextStyle == 1) {
            SetTextColor(dc, 0xF0F0F0);
            TextOutA(dc, x - 1, y - 1, text.c_str(), int(text.size()));
            SetTextColor(dc, 0x646464);
            TextOutA(dc, x + 1, y + 1, text.c_str(), int(text.size()));
        }
        c = playing ? (props ? Pick(props->PlayingItemTextColor, 0x00FF00) : 0x00FF00)
                    : (props ? Pick(props->TextColor, 0x0A0A0A) : 0x0A0A0A);
    }
    SetTextColor(dc, c);
    TextOutA(dc, x, y, text.c_str(), int(text.size()));
}

// ---- canvas ----

void ViewCanvas::Resize(int width, int height) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (width == width_ && height == height_ && dib_) return;
    WindowDc screen(nullptr);
    if (!dc_) dc_.reset(CreateCompatibleDC(screen.get()));
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = width;
    bi.bmiHeader.biHeight = -height;  // top-down, like Bitmap
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 24;
    void* bits = nullptr;
    UniqueBitmap fresh(CreateDIBSection(screen.get(), &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!fresh) return;
    std::size_t stride = Bitmap::StrideFor(width, zul::pic::PixelFormat::Bgr24);
    // Keep the earlier drawing where both sizes overlap: only update rectangles are redrawn.
    if (bits_) {
        GdiFlush();
        for (int y = 0; y < std::min(height, height_); ++y)
            std::memcpy(static_cast<std::uint8_t*>(bits) + std::size_t(y) * stride, bits_ + std::size_t(y) * stride_,
                        std::size_t(std::min(width, width_)) * 3);
    }
    HGDIOBJ prev = SelectObject(dc_.get(), fresh.get());
    if (!oldBitmap_) oldBitmap_ = prev;
    dib_ = std::move(fresh);
    bits_ = static_cast<std::uint8_t*>(bits);
    width_ = width;
    height_ = height;
    stride_ = stride;
}

void ViewCanvas::Put(const Bitmap& src, int sx, int sy, int w, int h, int dx, int dy) {
    if (!bits_) return;
    GdiFlush();
    if (sx < 0) w += sx, dx -= sx, sx = 0;
    if (sy < 0) h += sy, dy -= sy, sy = 0;
    if (dx < 0) w += dx, sx -= dx, dx = 0;
    if (dy < 0) h += dy, sy -= dy, dy = 0;
    w = std::min({w, src.Width() - sx, width_ - dx});
    h = std::min({h, src.Height() - sy, height_ - dy});
    if (w <= 0 || h <= 0) return;
    for (int y = 0; y < h; ++y)
        std::memcpy(bits_ + std::size_t(dy + y) * stride_ + 3 * std::size_t(dx), src.Row(sy + y) + 3 * std::size_t(sx),
                    3 * std::size_t(w));
}

Bitmap ViewCanvas::Get(int x, int y, int w, int h) const {
    Bitmap out(std::max(w, 0), std::max(h, 0));
    if (!bits_) return out;
    GdiFlush();
    for (int r = 0; r < out.Height(); ++r) {
        int sy = y + r;
        if (sy < 0 || sy >= height_) continue;
        for (int c = 0; c < out.Width(); ++c) {
            int sx = x + c;
            if (sx < 0 || sx >= width_) continue;
            std::memcpy(out.Row(r) + 3 * c, bits_ + std::size_t(sy) * stride_ + 3 * std::size_t(sx), 3);
        }
    }
    return out;
}

// ---- tree ----

TITreeView::TITreeView(HWND parent, int x, int y, int width, int height)
    : plus_(&zul::views::DefaultPlusPicture()), minus_(&zul::views::DefaultMinusPicture()) {
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_TREEVIEW_CLASSES | ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&icc);
    wnd_ = CreateWindowExA(0, WC_TREEVIEWA, "", WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT |
                               TVS_SHOWSELALWAYS,
                           x, y, width, height, parent, nullptr, GetModuleHandleA(nullptr), nullptr);
    if (wnd_) SetWindowSubclass(wnd_, SubclassProc, 1, reinterpret_cast<DWORD_PTR>(this));
    canvas_.Resize(width, height);
}

TITreeView::~TITreeView() {
    if (wnd_) {
        RemoveWindowSubclass(wnd_, SubclassProc, 1);
        DestroyWindow(wnd_);
    }
}

void TITreeView::SetDskPicture(const Bitmap* picture, int x, int y) {
    background_ = picture;
    offsetX_ = x;
    offsetY_ = y;
    updated_ = false;
}

int TITreeView::SetProps(const TPTreeListViewProps& props) {
    props_ = props;
    ownPlus_.reset();
    ownMinus_.reset();
    plus_ = &zul::views::DefaultPlusPicture();
    minus_ = &zul::views::DefaultMinusPicture();
    auto sprites = zul::views::LoadTreeSprites(props_);
    if (sprites.plus) ownPlus_ = std::move(sprites.plus), plus_ = ownPlus_.get();
    if (sprites.minus) ownMinus_ = std::move(sprites.minus), minus_ = ownMinus_.get();
    return 0;
}

HTREEITEM TITreeView::AddNode(HTREEITEM parent, const std::string& text) {
    TVINSERTSTRUCTA ins{};
    ins.hParent = parent ? parent : TVI_ROOT;
    ins.hInsertAfter = TVI_LAST;
    ins.item.mask = TVIF_TEXT;
    ins.item.pszText = const_cast<char*>(text.c_str());
    return reinterpret_cast<HTREEITEM>(SendMessageA(wnd_, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&ins)));
}

RECT TITreeView::ItemRect(HTREEITEM item, bool textOnly) const {
    RECT r{};
    std::memcpy(&r, &item, sizeof item);  // the item goes in, the rectangle comes out
    if (!SendMessageA(wnd_, TVM_GETITEMRECT, textOnly ? TRUE : FALSE, reinterpret_cast<LPARAM>(&r))) r = RECT{0, 0, 0, 0};
    return r;
}

bool TITreeView::NeedDrawRect(int left, int top, int right, int bottom) const {
    for (const RECT& u : updateRects_) {
        if (u.left == u.right || u.top == u.bottom) continue;
        if (Touches(u, left, top, right, bottom)) return true;
    }
    return false;
}

void TITreeView::MakeUpdateRects(HTREEITEM top) {
    updateRects_.clear();
    RECT client;
    GetClientRect(wnd_, &client);
    const int vw = client.right, vh = client.bottom;
    HTREEITEM sel = TreeView_GetSelection(wnd_);
    if (!sel) {
        sel = TreeView_GetRoot(wnd_);
        if (sel) TreeView_SelectItem(wnd_, sel);
    }
    HTREEITEM item = top;
    int itemTop = ItemRect(item, false).top;
    while (itemTop <= vh + 3) {
        HTREEITEM next = TreeView_GetNextVisible(wnd_, item);
        if (!next) break;
        item = next;
        itemTop = ItemRect(item, false).top;
    }
    const RECT whole{0, 0, vw, vh};
    if (!updated_ || item != lastVisible_ || itemTop != lastVisibleTop_) {
        updateRects_.push_back(whole);
    } else if (sel == lastSelected_) {
        if (canvas_.Width() < vw || canvas_.Height() < vh) {
            updateRects_.push_back(RECT{canvas_.Width(), 0, vw, vh});
            updateRects_.push_back(RECT{0, canvas_.Height(), canvas_.Width(), vh});
        } else {
            updateRects_.push_back(whole);
        }
    } else {
        auto rowOf = [&](HTREEITEM it, bool& visible) {
            RECT row = ItemRect(it, false), text = ItemRect(it, true);
            visible = row.bottom > row.top;
            UnionRect(&row, &row, &text);
            return row;
        };
        bool newVisible = false, oldVisible = false;
        RECT nr = rowOf(sel, newVisible);
        RECT orow = lastSelected_ ? rowOf(lastSelected_, oldVisible) : RECT{};
        if (!oldVisible || nr.bottom >= vh) {
            updateRects_.push_back(whole);
        } else {
            updateRects_.push_back(nr);
            updateRects_.push_back(orow);
        }
    }
    lastSelected_ = sel;
    lastVisible_ = item;
    lastVisibleTop_ = itemTop;
    updated_ = true;
    canvas_.Resize(vw, vh);
}

void TITreeView::DrawSprite(const zul::pic::TPicture& sprite, int x, int y) {
    if (!sprite.HasGraphic()) return;
    Bitmap over = sprite.Pixels();
    int w = over.Width(), h = over.Height();
    // The background piece under the sprite, with white see-through.
    Bitmap piece(w, h);
    if (background_) zul::pic::CopyRect(*background_, x + offsetX_, y + offsetY_, w, h, piece, 0, 0);
    else piece = canvas_.Get(x, y, w, h);
    zul::pic::Rect r{0, 0, w, h};
    Bitmap out;
    zul::pic::PicEffectTransparent(piece, over, 0, 0, r, out);
    canvas_.Put(out, 0, 0, out.Width(), out.Height(), x, y);
}

void TITreeView::MakeBmp() {
    HTREEITEM top = TreeView_GetFirstVisible(wnd_);
    if (!top) {
        InitView();
        top = TreeView_GetFirstVisible(wnd_);
        if (!top) return;
    }
    MakeUpdateRects(top);
    HDC dc = canvas_.Dc();
    HFONT font = reinterpret_cast<HFONT>(SendMessageA(wnd_, WM_GETFONT, 0, 0));
    DcSelection fontSel(dc, font ? font : GetStockObject(DEFAULT_GUI_FONT));
    RECT client;
    GetClientRect(wnd_, &client);
    const int vh = client.bottom;
    for (const RECT& u : updateRects_) {
        if (background_)
            canvas_.Put(*background_, u.left + offsetX_, u.top + offsetY_, u.right - u.left, u.bottom - u.top, u.left,
                        u.top);
    }
    const bool images = TreeView_GetImageList(wnd_, TVSIL_NORMAL) != nullptr;
    const int shift13 = images ? 0 : 13;
    const int indent = int(TreeView_GetIndent(wnd_));
    const int h = 33 - ItemRect(TreeView_GetRoot(wnd_), true).left;

    struct TPointAndNode {
        int x, y;
        HTREEITEM node;
    };
    auto levelOf = [&](HTREEITEM it) {
        int n = 0;
        while ((it = TreeView_GetParent(wnd_, it)) != nullptr) ++n;
        return n;
    };
    std::vector<TPointAndNode> levels;
    {
        int topLevel = levelOf(top);
        std::vector<HTREEITEM> chain(std::size_t(topLevel) + 1);
        HTREEITEM it = top;
        for (int n = topLevel; n >= 0; --n) chain[std::size_t(n)] = it, it = TreeView_GetParent(wnd_, it);
        for (int n = 0; n <= topLevel; ++n)
            levels.push_back({n * indent + indent / 2 - h + shift13, 0, chain[std::size_t(n)]});
    }
    const HTREEITEM sel = TreeView_GetSelection(wnd_);
    for (HTREEITEM node = top; node; node = TreeView_GetNextVisible(wnd_, node)) {
        RECT R = ItemRect(node, false);
        if (R.top >= vh) break;
        const int l = R.left + shift13 - h;
        const int rh = R.bottom - R.top;
        const int mid = R.top + rh / 2;
        const int level = levelOf(node);
        if (level >= int(levels.size())) levels.push_back({level * indent + indent / 2 - h + shift13, R.top, node});
        else levels.resize(std::size_t(level) + 1);
        if (R.top < 0) continue;
        const bool hasChildren = TreeView_GetChild(wnd_, node) != nullptr;
        const int s = hasChildren ? minus_->Height() : 0;
        const int w = hasChildren ? minus_->Width() : 0;
        TPointAndNode& P = levels[std::size_t(level)];
        if (NeedDrawRect(P.x - 1, P.y - 1, P.x + 1, mid - s / 2 + 1))
            LineOptional(dc, P.x, P.y, P.x, mid - s / 2, 0, false, &props_);
        P.y = mid - s / 2 + s;
        P.node = node;
        const int x0 = l + level * indent;
        if (NeedDrawRect(x0 + indent / 2 + w / 2 - 1, mid - 1, x0 + indent + 1, mid + 1))
            LineOptional(dc, x0 + indent / 2 + w / 2, mid, x0 + indent, mid, 2, false, &props_);
        if (hasChildren) {
            const bool expanded = (TreeView_GetItemState(wnd_, node, TVIS_EXPANDED) & TVIS_EXPANDED) != 0;
            const zul::pic::TPicture& sprite = expanded ? *minus_ : *plus_;
            int sx = x0 + (rh - sprite.Width()) / 2 + (images ? 0 : 1);
            int sy = R.top + (rh - sprite.Height()) / 2 + (images ? 0 : 1);
            if (NeedDrawRect(sx, sy, sx + sprite.Width(), sy + sprite.Height())) DrawSprite(sprite, sx, sy);
        }
        int textMin = images ? x0 + rh : x0;  // node images are not drawn by this view
        RECT T = ItemRect(node, true);
        if (T.left < textMin) {
            int width = T.right - T.left;
            T.left = textMin;
            T.right = textMin + width;
        }
        if (NeedDrawRect(T.left, T.top, T.right, T.bottom)) {
            char buf[260] = {};
            TVITEMA item{};
            item.mask = TVIF_TEXT;
            item.hItem = node;
            item.pszText = buf;
            item.cchTextMax = sizeof buf;
            TreeView_GetItem(wnd_, &item);
            bool selected = node == sel;
            if (selected && focused_) {
                UniqueBrush fill(CreateSolidBrush(Pick(props_.CursorColor, 0x808080)));
                UniquePen edge(CreatePen(PS_SOLID, 1, Pick(props_.CursorBorderColor, 0x000000)));
                DcSelection b(dc, fill.get()), p(dc, edge.get());
                Rectangle(dc, T.left, T.top, T.right, T.bottom);
            }
            TextOutOptional(dc, T.left, T.top, buf, selected, selected && focused_, &props_, node == playingNode);
        }
    }
    for (const TPointAndNode& P : levels)
        if (P.node && TreeView_GetNextSibling(wnd_, P.node)) LineOptional(dc, P.x, P.y, P.x, vh, 0, false, &props_);
    LineOptional(dc, 1, 0, 1, vh, 0, true, &props_);
    GdiFlush();
}

LRESULT CALLBACK TITreeView::SubclassProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR ref) {
    auto* self = reinterpret_cast<TITreeView*>(ref);
    switch (msg) {
        case WM_SETFOCUS:
            self->focused_ = true;
            break;
        case WM_KILLFOCUS: {
            LRESULT r = DefSubclassProc(wnd, msg, wp, lp);
            self->focused_ = false;
            return r;
        }
        case WM_PAINT:
            if (self->background_) {
                PAINTSTRUCT ps;
                BeginPaint(wnd, &ps);
                EndPaint(wnd, &ps);
                return 0;
            }
            break;
        case WM_ERASEBKGND: return 1;
        case WM_NCPAINT:
            if (self->background_) return 0;
            break;
        default: break;
    }
    return DefSubclassProc(wnd, msg, wp, lp);
}

// ---- list ----

TIListView::TIListView(HWND parent, int x, int y, int width, int height, DWORD style) {
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&icc);
    wnd_ = CreateWindowExA(0, WC_LISTVIEWA, "", WS_CHILD | WS_VISIBLE | LVS_SHOWSELALWAYS | style, x, y, width, height,
                           parent, nullptr, GetModuleHandleA(nullptr), nullptr);
    if (wnd_) SetWindowSubclass(wnd_, SubclassProc, 1, reinterpret_cast<DWORD_PTR>(this));
    canvas_.Resize(width, height);
}

TIListView::~TIListView() {
    if (wnd_) {
        RemoveWindowSubclass(wnd_, SubclassProc, 1);
        DestroyWindow(wnd_);
    }
}

void TIListView::SetDskPicture(const Bitmap* picture, int x, int y) {
    background_ = picture;
    offsetX_ = x;
    offsetY_ = y;
}

void TIListView::MakeBmp() {
    if (paintCounter_ == 0) {
        ShowWindow(wnd_, SW_SHOWNA);
        SendMessageA(wnd_, WM_PAINT, 0, 0);
        ++paintCounter_;
    }
    RECT client;
    GetClientRect(wnd_, &client);
    const int vw = client.right, vh = client.bottom;
    canvas_.Resize(vw, vh);
    HDC dc = canvas_.Dc();
    HFONT font = reinterpret_cast<HFONT>(SendMessageA(wnd_, WM_GETFONT, 0, 0));
    DcSelection fontSel(dc, font ? font : GetStockObject(DEFAULT_GUI_FONT));
    if (background_) canvas_.Put(*background_, offsetX_, offsetY_, vw, vh, 0, 0);
    const DWORD style = DWORD(GetWindowLongPtrA(wnd_, GWL_STYLE)) & LVS_TYPEMASK;
    const int count = ListView_GetItemCount(wnd_);
    for (int i = ListView_GetTopIndex(wnd_); i >= 0 && i < count; ++i) {
        RECT icon{}, label{};
        ListView_GetItemRect(wnd_, i, &icon, LVIR_ICON);
        if (icon.top < 0 || icon.left < 0) continue;
        if (icon.top > vh || icon.left > vw) break;
        ListView_GetItemRect(wnd_, i, &label, LVIR_LABEL);
        char buf[260] = {};
        ListView_GetItemText(wnd_, i, 0, buf, sizeof buf);
        std::string caption = buf;
        SIZE ext{};
        while (!caption.empty() && GetTextExtentPoint32A(dc, caption.c_str(), int(caption.size()), &ext) &&
               ext.cx > label.right - label.left)
            caption.pop_back();
        GetTextExtentPoint32A(dc, caption.c_str(), int(caption.size()), &ext);
        const bool selected = (ListView_GetItemState(wnd_, i, LVIS_SELECTED) & LVIS_SELECTED) != 0;
        if (selected && focused_) {
            UniqueBrush fill(CreateSolidBrush(Pick(props_.CursorColor, 0x808080)));
            UniquePen edge(CreatePen(PS_SOLID, 1, Pick(props_.CursorBorderColor, 0x000000)));
            DcSelection b(dc, fill.get()), p(dc, edge.get());
            Rectangle(dc, label.left + 1, label.top, label.left + ext.cx + 5, label.bottom);
        }
        TextOutOptional(dc, label.left + 1, label.top, caption, selected, selected && focused_, &props_,
                        i == playingItem);
        if (style == LVS_REPORT) {
            RECT item{};
            ListView_GetItemRect(wnd_, i, &item, LVIR_BOUNDS);
            HWND header = ListView_GetHeader(wnd_);
            int columns = header ? Header_GetItemCount(header) : 0;
            int x = item.left;
            for (int c = 0; c + 1 < columns; ++c) {
                x += ListView_GetColumnWidth(wnd_, c);
                char sub[260] = {};
                ListView_GetItemText(wnd_, i, c + 1, sub, sizeof sub);
                TextOutOptional(dc, x, label.top, sub, false, false, &props_, i == playingItem);
            }
        }
    }
    char cls[32] = {};
    GetClassNameA(wnd_, cls, sizeof cls);
    if (std::strcmp(cls, "TPListView") == 0) {
        LineOptional(dc, vw - 1, 0, vw - 1, vh, 0, true, &props_);
    } else {
        LineOptional(dc, 1, 0, 1, vh, 0, true, &props_);
        LineOptional(dc, vw - 1, 0, vw - 1, vh, 0, true, &props_);
        LineOptional(dc, 1, vh - 1, vw - 1, vh - 1, 0, true, &props_);
    }
    GdiFlush();
}

LRESULT CALLBACK TIListView::SubclassProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR ref) {
    auto* self = reinterpret_cast<TIListView*>(ref);
    switch (msg) {
        case WM_SETFOCUS: self->focused_ = true; break;
        case WM_KILLFOCUS: {
            LRESULT r = DefSubclassProc(wnd, msg, wp, lp);
            self->focused_ = false;
            return r;
        }
        case WM_PAINT:
            if (self->background_) {
                if (self->paintCounter_ == 0) {
                    ++self->paintCounter_;
                    break;
                }
                PAINTSTRUCT ps;
                BeginPaint(wnd, &ps);
                EndPaint(wnd, &ps);
                return 0;
            }
            break;
        case WM_ERASEBKGND:
        case WM_NCPAINT:
            if (self->background_) return msg == WM_ERASEBKGND ? 1 : 0;
            break;
        default: break;
    }
    return DefSubclassProc(wnd, msg, wp, lp);
}
