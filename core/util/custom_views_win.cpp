#include "core/util/custom_views_win.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "core/messages.h"
#include "core/util/pic_effects.h"
#include "platform/vcl/vcl_win.h"

using zul::pic::Bitmap;

namespace {

COLORREF Pick(std::int32_t colour, COLORREF fallback) {
    return colour == -1 ? fallback : COLORREF(colour);
}

void SolidLine(HDC dc, COLORREF c, int x1, int y1, int x2, int y2) {
    UniquePen pen(CreatePen(PS_SOLID, 1, c));
    DcSelection sel(dc, pen.get());
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x2, y2);
}

bool Touches(const RECT& a, int l, int t, int r, int b) {
    return !(r < a.left || l > a.right || b < a.top || t > a.bottom);
}

// WM_ZUL_EDITOR_FOCUS_LOST: the edit is committed once the focus change is over
// (a window is not destroyed in the middle of its own focus change).

// An exception never crosses a window procedure: the application notes it
// and its message loop throws it again.
template <class F> void Guarded(void* sender, F&& f) {
    try {
        f();
    } catch (...) {
        if (vcl::Application) vcl::Application->NoteHandlerException(sender);
    }
}

std::string WindowText(HWND w) {
    int n = GetWindowTextLengthA(w);
    std::string s(std::size_t(std::max(n, 0)) + 1, '\0');
    int got = GetWindowTextA(w, s.data(), n + 1);
    s.resize(std::size_t(std::max(got, 0)));
    return s;
}

Bitmap SolidCopy(const Bitmap& b) {
    if (b.Format() == zul::pic::PixelFormat::Bgr24) return b;
    Bitmap wide = b;
    wide.SetPixelFormat(zul::pic::PixelFormat::Bgr24);
    return wide;
}

} // namespace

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
        std::int32_t v = !props    ? -1
                         : playing ? props->PlayingItemTextColor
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

// Lays a sprite over the background piece at (x, y) of the drawing, pure
// white see-through, without masks: direct pixel work. Without a background
// the sprite goes over what the drawing holds there.
static void LaySprite(ViewCanvas& canvas, const Bitmap* background, int offsetX, int offsetY, Bitmap over,
                      int x, int y) {
    int w = over.Width(), h = over.Height();
    if (w <= 0 || h <= 0) return;
    Bitmap piece(w, h);
    if (background)
        zul::pic::CopyRect(*background, x + offsetX, y + offsetY, w, h, piece, 0, 0);
    else
        piece = canvas.Get(x, y, w, h);
    zul::pic::Rect r{0, 0, w, h};
    Bitmap out;
    zul::pic::PicEffectTransparent(piece, over, 0, 0, r, out);
    canvas.Put(out, 0, 0, out.Width(), out.Height(), x, y);
}

// One image of an image list, drawn over pure white so that whatever the
// list's mask leaves out stays see-through.
static Bitmap ImagePixels(HIMAGELIST list, int index) {
    int w = 0, h = 0;
    if (!list || index < 0 || index >= ImageList_GetImageCount(list) || !ImageList_GetIconSize(list, &w, &h))
        return Bitmap();
    ViewCanvas block;
    block.Resize(w, h);
    RECT all{0, 0, w, h};
    FillRect(block.Dc(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    ImageList_Draw(list, index, block.Dc(), 0, 0, ILD_TRANSPARENT);
    return block.Snapshot();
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
    bi.bmiHeader.biHeight = -height; // top-down, like Bitmap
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
            std::memcpy(static_cast<std::uint8_t*>(bits) + std::size_t(y) * stride,
                        bits_ + std::size_t(y) * stride_, std::size_t(std::min(width, width_)) * 3);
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
        std::memcpy(bits_ + std::size_t(dy + y) * stride_ + 3 * std::size_t(dx),
                    src.Row(sy + y) + 3 * std::size_t(sx), 3 * std::size_t(w));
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

int AddPictureToImageList(HIMAGELIST list, const zul::pic::TPicture& picture) {
    if (!list || !picture.HasGraphic()) return -1;
    int w = 0, h = 0;
    if (!ImageList_GetIconSize(list, &w, &h) || w <= 0 || h <= 0) return -1;
    ViewCanvas block;
    block.Resize(w, h);
    Bitmap white(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            white.SetPixel(x, y, zul::pic::Rgb{255, 255, 255});
    block.Put(white, 0, 0, w, h, 0, 0);
    block.Put(SolidCopy(picture.Pixels()), 0, 0, w, h, 0, 0);
    // The list copies the bitmap: it must not be selected into a DC meanwhile.
    WindowDc screen(nullptr);
    UniqueCreatedDc mem(CreateCompatibleDC(screen.get()));
    UniqueBitmap copy(CreateCompatibleBitmap(screen.get(), w, h));
    if (!mem || !copy) return -1;
    {
        DcSelection sel(mem.get(), copy.get());
        BitBlt(mem.get(), 0, 0, w, h, block.Dc(), 0, 0, SRCCOPY);
    }
    return ImageList_Add(list, copy.get(), nullptr);
}

// ---- tree ----

namespace {

// A drawing asks a view a few dozen questions (its look, then the rectangles
// and texts of the rows), and a fill makes thousands of items. A message sent
// to the view passes every subclass on it, and each passage looks the
// subclass chain up in the window's properties, which the system keeps out of
// process: that look-up, not the answer, is what a request costs. The
// subclasses answer none of the item requests themselves, so on the view's
// own thread they go to the control's own procedure (the class's: the windows
// are made as plain controls); a call from another thread is sent, so that it
// still runs on the view's thread.
LRESULT AskControl(HWND wnd, DWORD thread, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (thread == GetCurrentThreadId())
        if (const auto proc = reinterpret_cast<WNDPROC>(GetClassLongPtrA(wnd, GCLP_WNDPROC)))
            return CallWindowProcA(proc, wnd, msg, wParam, lParam);
    return SendMessageA(wnd, msg, wParam, lParam);
}

} // namespace

LRESULT TITreeView::Ask(UINT msg, WPARAM wParam, LPARAM lParam) const {
    return AskControl(wnd_, thread_, msg, wParam, lParam);
}

TITreeView::TITreeView(HWND parent, int x, int y, int width, int height)
    : plus_(&zul::views::DefaultPlusPicture()), minus_(&zul::views::DefaultMinusPicture()) {
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_TREEVIEW_CLASSES | ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&icc);
    thread_ = GetCurrentThreadId();
    wnd_ = CreateWindowExA(0, WC_TREEVIEWA, "",
                           WS_CHILD | WS_CLIPSIBLINGS | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES |
                               TVS_LINESATROOT | TVS_SHOWSELALWAYS | TVS_EDITLABELS,
                           x, y, width, height, parent, nullptr, GetModuleHandleA(nullptr), nullptr);
    if (wnd_) {
        SetWindowSubclass(wnd_, SubclassProc, 1, reinterpret_cast<DWORD_PTR>(this));
        // The native events arrive at the parent as notifications.
        parent_ = parent;
        if (parent_)
            SetWindowSubclass(parent_, ParentProc, reinterpret_cast<UINT_PTR>(this),
                              reinterpret_cast<DWORD_PTR>(this));
    }
    canvas_.Resize(width, height);
}

TITreeView::~TITreeView() {
    if (editor_) EndEditLabel(true);
    if (parent_) RemoveWindowSubclass(parent_, ParentProc, reinterpret_cast<UINT_PTR>(this));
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

HTREEITEM TITreeView::AddNode(HTREEITEM parent, const std::string& text, int image) {
    TVINSERTSTRUCTA ins{};
    ins.hParent = parent ? parent : TVI_ROOT;
    ins.hInsertAfter = TVI_LAST;
    ins.item.mask = TVIF_TEXT;
    ins.item.pszText = const_cast<char*>(text.c_str());
    if (image >= 0) {
        ins.item.mask |= TVIF_IMAGE | TVIF_SELECTEDIMAGE;
        ins.item.iImage = ins.item.iSelectedImage = image;
    }
    return reinterpret_cast<HTREEITEM>(
        SendMessageA(wnd_, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&ins)));
}

RECT TITreeView::ItemRect(HTREEITEM item, bool textOnly) const {
    RECT r{};
    std::memcpy(&r, &item, sizeof item); // the item goes in, the rectangle comes out
    if (!SendMessageA(wnd_, TVM_GETITEMRECT, textOnly ? TRUE : FALSE, reinterpret_cast<LPARAM>(&r)))
        r = RECT{0, 0, 0, 0};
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
    if (sprite.HasGraphic()) DrawSprite(SolidCopy(sprite.Pixels()), x, y);
}

void TITreeView::DrawSprite(const Bitmap& over, int x, int y) {
    LaySprite(canvas_, background_, offsetX_, offsetY_, over, x, y);
}

void TITreeView::MakeBmp() {
    if (!wnd_) return;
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
            canvas_.Put(*background_, u.left + offsetX_, u.top + offsetY_, u.right - u.left, u.bottom - u.top,
                        u.left, u.top);
    }
    HIMAGELIST imageList = TreeView_GetImageList(wnd_, TVSIL_NORMAL);
    const bool images = imageList != nullptr;
    int imageW = 0, imageH = 0;
    if (images) ImageList_GetIconSize(imageList, &imageW, &imageH);
    const int shift13 = images ? 0 : 13;
    const int indent = int(TreeView_GetIndent(wnd_));
    const int h = 33 - ItemRect(TreeView_GetRoot(wnd_), true).left;

    struct TPointAndNode {
        int x, y;
        HTREEITEM node;
    };
    auto levelOf = [&](HTREEITEM it) {
        int n = 0;
        while ((it = TreeView_GetParent(wnd_, it)) != nullptr)
            ++n;
        return n;
    };
    std::vector<TPointAndNode> levels;
    {
        int topLevel = levelOf(top);
        std::vector<HTREEITEM> chain(std::size_t(topLevel) + 1);
        HTREEITEM it = top;
        for (int n = topLevel; n >= 0; --n)
            chain[std::size_t(n)] = it, it = TreeView_GetParent(wnd_, it);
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
        if (level >= int(levels.size()))
            levels.push_back({level * indent + indent / 2 - h + shift13, R.top, node});
        else
            levels.resize(std::size_t(level) + 1);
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
        char buf[260] = {};
        TVITEMA item{};
        item.mask = TVIF_TEXT | TVIF_IMAGE;
        item.hItem = node;
        item.pszText = buf;
        item.cchTextMax = sizeof buf;
        TreeView_GetItem(wnd_, &item);
        int textMin = x0;
        if (images) {
            // The node's image sits right of the plus/minus square, centred in a taller row.
            const int ix = x0 + rh;
            const int iy = R.top + (imageH < rh ? (rh - imageH) / 2 : 0);
            if (NeedDrawRect(ix, iy, ix + imageW, iy + imageH))
                DrawSprite(ImagePixels(imageList, item.iImage), ix, iy);
            textMin = ix + imageW;
        }
        RECT T = ItemRect(node, true);
        if (T.left < textMin) {
            int width = T.right - T.left;
            T.left = textMin;
            T.right = textMin + width;
        }
        if (NeedDrawRect(T.left, T.top, T.right, T.bottom)) {
            bool selected = node == sel;
            if (selected && focused_) {
                UniqueBrush fill(CreateSolidBrush(Pick(props_.CursorColor, 0x808080)));
                UniquePen edge(CreatePen(PS_SOLID, 1, Pick(props_.CursorBorderColor, 0x000000)));
                DcSelection b(dc, fill.get()), p(dc, edge.get());
                Rectangle(dc, T.left, T.top, T.right, T.bottom);
            }
            TextOutOptional(dc, T.left, T.top, buf, selected, selected && focused_, &props_,
                            node == playingNode);
        }
    }
    for (const TPointAndNode& P : levels)
        if (P.node && TreeView_GetNextSibling(wnd_, P.node))
            LineOptional(dc, P.x, P.y, P.x, vh, 0, false, &props_);
    LineOptional(dc, 1, 0, 1, vh, 0, true, &props_);
    GdiFlush();
}

LRESULT CALLBACK TITreeView::SubclassProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR ref) {
    auto* self = reinterpret_cast<TITreeView*>(ref);
    LRESULT r = 0;
    ++self->messageDepth_;
    switch (msg) {
    case WM_SETFOCUS:
        self->focused_ = true;
        r = DefSubclassProc(wnd, msg, wp, lp);
        break;
    case WM_KILLFOCUS:
        r = DefSubclassProc(wnd, msg, wp, lp);
        self->focused_ = false;
        break;
    case WM_PAINT:
        if (self->background_) {
            PAINTSTRUCT ps;
            BeginPaint(wnd, &ps);
            EndPaint(wnd, &ps);
        } else {
            r = DefSubclassProc(wnd, msg, wp, lp);
        }
        break;
    case WM_ERASEBKGND:
        r = 1;
        break;
    case WM_NCDESTROY:
        // Destroyed with its parent: the view lets go of both windows, so
        // its destructor never touches a handle the system may give out again.
        if (self->editor_) self->EndEditLabel(true);
        if (self->parent_) RemoveWindowSubclass(self->parent_, ParentProc, reinterpret_cast<UINT_PTR>(self));
        RemoveWindowSubclass(wnd, SubclassProc, 1);
        self->parent_ = nullptr;
        self->wnd_ = nullptr;
        r = DefSubclassProc(wnd, msg, wp, lp);
        break;
    case WM_NCPAINT:
        if (!self->background_) r = DefSubclassProc(wnd, msg, wp, lp);
        break;
    case WM_ZUL_EDITOR_FOCUS_LOST:
        if (self->editor_ && GetFocus() != self->editor_) Guarded(self, [&] { self->EndEditLabel(false); });
        break;
    default:
        r = DefSubclassProc(wnd, msg, wp, lp);
        break;
    }
    // Every expansion runs inside one of the control's own messages. One that
    // a handler allowed but the control never finished (no children after all,
    // a handler that threw) must not leave the tree without redrawing.
    if (--self->messageDepth_ == 0)
        while (self->openExpansions_ > 0) {
            --self->openExpansions_;
            self->EndUpdate();
        }
    return r;
}

LRESULT CALLBACK TITreeView::ParentProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR ref) {
    auto* self = reinterpret_cast<TITreeView*>(ref);
    if (msg == WM_NOTIFY && lp && reinterpret_cast<const NMHDR*>(lp)->hwndFrom == self->wnd_) {
        LRESULT result = 0;
        bool handled = false;
        Guarded(self, [&] { handled = self->OnNotify(*reinterpret_cast<const NMHDR*>(lp), result); });
        if (handled) return result;
    }
    return DefSubclassProc(wnd, msg, wp, lp);
}

bool TITreeView::OnNotify(const NMHDR& hdr, LRESULT& result) {
    switch (hdr.code) {
    case TVN_ITEMEXPANDINGA:
    case TVN_ITEMEXPANDINGW: {
        // The A and W records agree up to the item handles.
        const auto& nm = reinterpret_cast<const NMTREEVIEWA&>(hdr);
        const UINT action = nm.action & (TVE_EXPAND | TVE_COLLAPSE);
        bool allow = true;
        if (action == TVE_EXPAND)
            NewExpanding(nm.itemNew.hItem, allow);
        else if (action == TVE_COLLAPSE)
            NewCollapsing(nm.itemNew.hItem, allow);
        else
            return false;
        result = allow ? FALSE : TRUE;
        return true;
    }
    case TVN_ITEMEXPANDEDA:
    case TVN_ITEMEXPANDEDW: {
        const auto& nm = reinterpret_cast<const NMTREEVIEWA&>(hdr);
        const UINT action = nm.action & (TVE_EXPAND | TVE_COLLAPSE);
        if (action == TVE_EXPAND)
            NewExpanded(nm.itemNew.hItem);
        else if (action == TVE_COLLAPSE)
            NewCollapsed(nm.itemNew.hItem);
        else
            return false;
        result = 0;
        return true;
    }
    case TVN_BEGINLABELEDITA:
    case TVN_BEGINLABELEDITW: {
        // The native editor is a child of the tree and would stay hidden
        // under a cover: it is refused and the pop-up editor opens instead.
        const auto& nm = reinterpret_cast<const NMTVDISPINFOA&>(hdr);
        HTREEITEM node = nm.item.hItem;
        result = TRUE;
        bool allow = true;
        if (OnEditing) OnEditing(*this, node, allow);
        if (allow) OpenEditor(node);
        return true;
    }
    case TVN_DELETEITEMA:
    case TVN_DELETEITEMW: {
        const auto& nm = reinterpret_cast<const NMTREEVIEWA&>(hdr);
        if (editor_ && nm.itemOld.hItem == editItem_) EndEditLabel(true);
        if (nm.itemOld.hItem == playingNode) playingNode = nullptr;
        return false;
    }
    default:
        return false;
    }
}

void TITreeView::BeginUpdate() {
    if (updateCount_++ == 0) SendMessageA(wnd_, WM_SETREDRAW, FALSE, 0);
}

void TITreeView::EndUpdate() {
    if (updateCount_ == 0) return;
    if (--updateCount_ == 0) SendMessageA(wnd_, WM_SETREDRAW, TRUE, 0);
}

void TITreeView::NewExpanding(HTREEITEM node, bool& allow) {
    if (OnExpanding) OnExpanding(*this, node, allow);
    if (allow) {
        ++openExpansions_;
        BeginUpdate();
    }
}

void TITreeView::NewExpanded(HTREEITEM node) {
    if (OnExpanded) OnExpanded(*this, node);
    if (openExpansions_ > 0) {
        --openExpansions_;
        EndUpdate();
    }
}

void TITreeView::NewCollapsing(HTREEITEM node, bool& allow) {
    if (OnCollapsing) OnCollapsing(*this, node, allow);
    if (allow) {
        ++openExpansions_;
        BeginUpdate();
    }
}

void TITreeView::NewCollapsed(HTREEITEM node) {
    if (OnCollapsed) OnCollapsed(*this, node);
    if (openExpansions_ > 0) {
        --openExpansions_;
        EndUpdate();
    }
}

HWND TITreeView::EditLabel(HTREEITEM node) {
    if (!node) return nullptr;
    if (editor_) EndEditLabel(false);
    bool allow = true;
    if (OnEditing) OnEditing(*this, node, allow);
    if (allow) OpenEditor(node);
    return editor_;
}

void TITreeView::OpenEditor(HTREEITEM node) {
    if (editor_) EndEditLabel(false);
    TreeView_EnsureVisible(wnd_, node);
    char buf[260] = {};
    TVITEMA item{};
    item.mask = TVIF_TEXT;
    item.hItem = node;
    item.pszText = buf;
    item.cchTextMax = sizeof buf;
    if (!TreeView_GetItem(wnd_, &item)) return;
    RECT t = ItemRect(node, true);
    RECT client;
    GetClientRect(wnd_, &client);
    HFONT font = reinterpret_cast<HFONT>(SendMessageA(wnd_, WM_GETFONT, 0, 0));
    if (!font) font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    // Room for the text and some more typing, inside the view where it can be.
    int width = t.right - t.left + 24;
    {
        WindowDc dc(wnd_);
        DcSelection sel(dc.get(), font);
        SIZE ext{};
        if (GetTextExtentPoint32A(dc.get(), buf, int(std::strlen(buf)), &ext))
            width = std::max<int>(width, ext.cx + 24);
    }
    width = std::max(std::min<int>(width, client.right - t.left), 40);
    POINT at{t.left, t.top - 2};
    ClientToScreen(wnd_, &at);
    HWND owner = GetAncestor(wnd_, GA_ROOT);
    HWND ed =
        CreateWindowExA(WS_EX_TOOLWINDOW, "EDIT", buf, WS_POPUP | WS_BORDER | ES_AUTOHSCROLL, at.x, at.y,
                        width, t.bottom - t.top + 4, owner, nullptr, GetModuleHandleA(nullptr), nullptr);
    if (!ed) return;
    editor_ = ed;
    editItem_ = node;
    SendMessageA(ed, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    SetWindowSubclass(ed, EditorProc, 1, reinterpret_cast<DWORD_PTR>(this));
    ShowWindow(ed, SW_SHOW);
    SetFocus(ed);
    SendMessageA(ed, EM_SETSEL, 0, -1);
}

void TITreeView::EndEditLabel(bool cancel) {
    if (!editor_ || closingEditor_) return;
    closingEditor_ = true;
    HWND ed = std::exchange(editor_, nullptr);
    HTREEITEM node = std::exchange(editItem_, nullptr);
    std::string text = WindowText(ed);
    const bool hadFocus = GetFocus() == ed;
    DestroyWindow(ed);
    if (hadFocus) SetFocus(wnd_);
    closingEditor_ = false;
    if (cancel || !node) return;
    if (OnEdited) OnEdited(*this, node, text);
    TVITEMA item{};
    item.mask = TVIF_TEXT;
    item.hItem = node;
    item.pszText = const_cast<char*>(text.c_str());
    TreeView_SetItem(wnd_, &item);
}

LRESULT CALLBACK TITreeView::EditorProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR ref) {
    auto* self = reinterpret_cast<TITreeView*>(ref);
    switch (msg) {
    case WM_GETDLGCODE:
        return DefSubclassProc(wnd, msg, wp, lp) | DLGC_WANTALLKEYS;
    case WM_KEYDOWN:
        if (wp == VK_RETURN || wp == VK_ESCAPE) {
            Guarded(self, [&] { self->EndEditLabel(wp == VK_ESCAPE); });
            return 0;
        }
        break;
    case WM_CHAR:
        if (wp == '\r' || wp == 27) return 0; // no beep for the keys that end the edit
        break;
    case WM_KILLFOCUS:
        if (!self->closingEditor_ && self->editor_ == wnd)
            PostMessageA(self->wnd_, WM_ZUL_EDITOR_FOCUS_LOST, 0, 0);
        break;
    case WM_NCDESTROY:
        RemoveWindowSubclass(wnd, EditorProc, 1);
        if (self->editor_ == wnd) self->editor_ = nullptr, self->editItem_ = nullptr;
        break;
    default:
        break;
    }
    return DefSubclassProc(wnd, msg, wp, lp);
}

// ---- list ----

TIListView::TIListView(HWND parent, int x, int y, int width, int height, DWORD style) {
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&icc);
    thread_ = GetCurrentThreadId();
    wnd_ = CreateWindowExA(0, WC_LISTVIEWA, "",
                           WS_CHILD | WS_CLIPSIBLINGS | WS_VISIBLE | LVS_SHOWSELALWAYS | style, x, y, width,
                           height, parent, nullptr, GetModuleHandleA(nullptr), nullptr);
    if (wnd_) {
        SetWindowSubclass(wnd_, SubclassProc, 1, reinterpret_cast<DWORD_PTR>(this));
        parent_ = parent;
        if (parent_)
            SetWindowSubclass(parent_, ParentProc, reinterpret_cast<UINT_PTR>(this),
                              reinterpret_cast<DWORD_PTR>(this));
    }
    canvas_.Resize(width, height);
}

TIListView::~TIListView() {
    if (parent_) RemoveWindowSubclass(parent_, ParentProc, reinterpret_cast<UINT_PTR>(this));
    if (wnd_) {
        RemoveWindowSubclass(wnd_, SubclassProc, 1);
        DestroyWindow(wnd_);
    }
}

void TIListView::SetDskPicture(const Bitmap* picture, int x, int y) {
    background_ = picture;
    offsetX_ = x;
    offsetY_ = y;
    ForgetDrawing();
}

void TIListView::NewChange(int item, TItemChange change) {
    // One flag for all lists of the program: the notification that follows a
    // change of the first item repaints the whole view.
    static bool firstItemChanged = false;
    if (firstItemChanged) {
        InvalidateRect(wnd_, nullptr, TRUE);
        firstItemChanged = false;
    } else {
        firstItemChanged = item == 0;
    }
    if (OnChange) OnChange(*this, item, change);
}

LRESULT TIListView::Ask(UINT msg, WPARAM wParam, LPARAM lParam) const {
    return AskControl(wnd_, thread_, msg, wParam, lParam);
}

TIListView::Look TIListView::CurrentLook() const {
    Look look;
    look.valid = true;
    RECT client;
    GetClientRect(wnd_, &client);
    look.width = client.right;
    look.height = client.bottom;
    look.style = DWORD(GetWindowLongPtrA(wnd_, GWL_STYLE)) & LVS_TYPEMASK;
    look.focused = focused_;
    look.background = background_;
    look.offsetX = offsetX_;
    look.offsetY = offsetY_;
    look.font = reinterpret_cast<HFONT>(Ask(WM_GETFONT, 0, 0));
    look.images = reinterpret_cast<HIMAGELIST>(
        Ask(LVM_GETIMAGELIST, look.style == LVS_ICON ? LVSIL_NORMAL : LVSIL_SMALL, 0));
    look.topIndex = static_cast<int>(Ask(LVM_GETTOPINDEX, 0, 0));
    if (look.style == LVS_REPORT) {
        HWND header = reinterpret_cast<HWND>(Ask(LVM_GETHEADER, 0, 0));
        const int columns = header ? Header_GetItemCount(header) : 0;
        for (int c = 0; c < columns; ++c)
            look.columns.push_back(static_cast<int>(Ask(LVM_GETCOLUMNWIDTH, c, 0)));
    }
    return look;
}

std::vector<TIListView::Row> TIListView::VisibleRows(const Look& look) const {
    std::vector<Row> rows;
    const int count = static_cast<int>(Ask(LVM_GETITEMCOUNT, 0, 0));
    auto itemRect = [this](int item, RECT& r, int part) {
        r.left = part;
        (void)Ask(LVM_GETITEMRECT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&r));
    };
    // The rows of a report all have one height: the rectangles of the top row,
    // moved down, are those of the rows below it. Every message to the view
    // passes its subclasses, which is what makes a drawing slow, so the rows'
    // rectangles are asked once, not three times a row.
    Row first;
    int rowHeight = 0;
    if (look.style == LVS_REPORT && look.topIndex >= 0 && look.topIndex < count) {
        itemRect(look.topIndex, first.icon, LVIR_ICON);
        itemRect(look.topIndex, first.label, LVIR_LABEL);
        itemRect(look.topIndex, first.bounds, LVIR_BOUNDS);
        rowHeight = first.bounds.bottom - first.bounds.top;
    }
    for (int i = look.topIndex; i >= 0 && i < count; ++i) {
        Row row;
        row.item = i;
        if (rowHeight > 0) {
            const int dy = (i - look.topIndex) * rowHeight;
            row.icon = first.icon;
            row.label = first.label;
            row.bounds = first.bounds;
            OffsetRect(&row.icon, 0, dy);
            OffsetRect(&row.label, 0, dy);
            OffsetRect(&row.bounds, 0, dy);
        } else {
            itemRect(i, row.icon, LVIR_ICON);
        }
        if (row.icon.top < 0 || row.icon.left < 0) continue;
        if (row.icon.top > look.height || row.icon.left > look.width) break;
        if (rowHeight <= 0) {
            itemRect(i, row.label, LVIR_LABEL);
            itemRect(i, row.bounds, LVIR_BOUNDS);
        }
        char buf[260] = {};
        LVITEMA it{};
        it.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_STATE;
        it.iItem = i;
        it.stateMask = LVIS_SELECTED;
        it.pszText = buf;
        it.cchTextMax = sizeof buf;
        (void)Ask(LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&it));
        row.state = it.state & LVIS_SELECTED;
        row.image = it.iImage;
        row.texts.emplace_back(buf);
        for (std::size_t c = 1; c < look.columns.size(); ++c) {
            char sub[260] = {};
            LVITEMA text{};
            text.iSubItem = int(c);
            text.pszText = sub;
            text.cchTextMax = sizeof sub;
            (void)Ask(LVM_GETITEMTEXTA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&text));
            row.texts.emplace_back(sub);
        }
        row.playing = i == playingItem;
        rows.push_back(std::move(row));
    }
    return rows;
}

void TIListView::DrawRow(HDC dc, const Row& row, const Look& look) {
    if (look.images) {
        Bitmap image = ImagePixels(look.images, row.image);
        if (!image.Empty()) {
            // Centred in the icon rectangle when smaller.
            const int x =
                row.icon.left + std::max(0, int(row.icon.right - row.icon.left - image.Width()) / 2);
            const int y =
                row.icon.top + std::max(0, int(row.icon.bottom - row.icon.top - image.Height()) / 2);
            LaySprite(canvas_, background_, offsetX_, offsetY_, image, x, y);
        }
    }
    std::string caption = row.texts.empty() ? std::string() : row.texts[0];
    SIZE ext{};
    while (!caption.empty() && GetTextExtentPoint32A(dc, caption.c_str(), int(caption.size()), &ext) &&
           ext.cx > row.label.right - row.label.left)
        caption.pop_back();
    ext = SIZE{};
    GetTextExtentPoint32A(dc, caption.c_str(), int(caption.size()), &ext);
    const bool selected = row.state != 0;
    if (selected && focused_) {
        UniqueBrush fill(CreateSolidBrush(Pick(props_.CursorColor, 0x808080)));
        UniquePen edge(CreatePen(PS_SOLID, 1, Pick(props_.CursorBorderColor, 0x000000)));
        DcSelection b(dc, fill.get()), p(dc, edge.get());
        Rectangle(dc, row.label.left + 1, row.label.top, row.label.left + ext.cx + 5, row.label.bottom);
    }
    TextOutOptional(dc, row.label.left + 1, row.label.top, caption, selected, selected && focused_, &props_,
                    row.playing);
    if (look.style == LVS_REPORT) {
        int x = row.bounds.left;
        for (std::size_t c = 0; c + 1 < look.columns.size() && c + 1 < row.texts.size(); ++c) {
            x += look.columns[c];
            TextOutOptional(dc, x, row.label.top, row.texts[c + 1], false, false, &props_, row.playing);
        }
    }
}

void TIListView::MakeBmp() {
    if (!wnd_) return;
    if (paintCounter_ == 0) {
        ShowWindow(wnd_, SW_SHOWNA);
        SendMessageA(wnd_, WM_PAINT, 0, 0);
        ++paintCounter_;
    }
    const Look look = CurrentLook();
    const int vw = look.width, vh = look.height;
    canvas_.Resize(vw, vh);
    std::vector<Row> rows = VisibleRows(look);
    const RECT client{0, 0, vw, vh};

    // Only the rows whose drawing would differ are drawn again, unless
    // something that shapes every row changed.
    updateRects_.clear();
    const bool whole = !(look == drawn_);
    if (whole) {
        updateRects_.push_back(client);
    } else {
        for (std::size_t i = 0; i < std::max(rows.size(), drawnRows_.size()); ++i) {
            const Row* now = i < rows.size() ? &rows[i] : nullptr;
            const Row* was = i < drawnRows_.size() ? &drawnRows_[i] : nullptr;
            if (now && was && *now == *was) continue;
            RECT r{};
            if (now) UnionRect(&r, &r, &now->bounds);
            if (was) UnionRect(&r, &r, &was->bounds);
            // The selection box may run a few pixels past a short label.
            r.right += 6;
            IntersectRect(&r, &r, &client);
            if (!IsRectEmpty(&r)) updateRects_.push_back(r);
        }
    }

    HDC dc = canvas_.Dc();
    HFONT font = look.font;
    DcSelection fontSel(dc, font ? font : GetStockObject(DEFAULT_GUI_FONT));
    {
        // Rows are drawn whole but land only inside the update rectangles.
        UniqueRegion clip(CreateRectRgn(0, 0, 0, 0));
        for (const RECT& u : updateRects_) {
            UniqueRegion part(CreateRectRgnIndirect(&u));
            CombineRgn(clip.get(), clip.get(), part.get(), RGN_OR);
            if (background_) {
                canvas_.Put(*background_, u.left + offsetX_, u.top + offsetY_, u.right - u.left,
                            u.bottom - u.top, u.left, u.top);
            } else {
                UniqueBrush fill(CreateSolidBrush(ListView_GetBkColor(wnd_)));
                FillRect(dc, &u, fill.get());
            }
        }
        SelectClipRgn(dc, clip.get());
        for (const Row& row : rows) {
            bool touched = whole;
            for (const RECT& u : updateRects_)
                touched = touched ||
                          Touches(u, row.bounds.left, row.bounds.top, row.bounds.right, row.bounds.bottom);
            if (touched) DrawRow(dc, row, look);
        }
        SelectClipRgn(dc, nullptr);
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
    drawn_ = look;
    drawnRows_ = std::move(rows);
}

LRESULT CALLBACK TIListView::SubclassProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR ref) {
    auto* self = reinterpret_cast<TIListView*>(ref);
    switch (msg) {
    case WM_SETFOCUS:
        self->focused_ = true;
        break;
    case WM_KILLFOCUS: {
        LRESULT r = DefSubclassProc(wnd, msg, wp, lp);
        self->focused_ = false;
        return r;
    }
    case WM_MOVE:
    case WM_SIZE: {
        LRESULT r = DefSubclassProc(wnd, msg, wp, lp);
        if (self->OnMovedOrSized) Guarded(self, [&] { self->OnMovedOrSized(*self); });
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
    case WM_NCDESTROY:
        if (self->parent_) RemoveWindowSubclass(self->parent_, ParentProc, reinterpret_cast<UINT_PTR>(self));
        RemoveWindowSubclass(wnd, SubclassProc, 1);
        self->parent_ = nullptr;
        self->wnd_ = nullptr;
        break;
    default:
        break;
    }
    return DefSubclassProc(wnd, msg, wp, lp);
}

LRESULT CALLBACK TIListView::ParentProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR ref) {
    auto* self = reinterpret_cast<TIListView*>(ref);
    if (msg == WM_NOTIFY && lp) {
        const auto& hdr = *reinterpret_cast<const NMHDR*>(lp);
        if (hdr.hwndFrom == self->wnd_ && hdr.code == LVN_ITEMCHANGED) {
            const auto& nm = reinterpret_cast<const NMLISTVIEW&>(hdr);
            const TItemChange change = (nm.uChanged & LVIF_STATE)  ? TItemChange::State
                                       : (nm.uChanged & LVIF_TEXT) ? TItemChange::Text
                                                                   : TItemChange::Image;
            Guarded(self, [&] { self->NewChange(nm.iItem, change); });
        }
    }
    return DefSubclassProc(wnd, msg, wp, lp);
}
