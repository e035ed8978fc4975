// Custom-drawn tree and list views: the native controls keep items,
// selection, scrolling and hit tests, but their visible content is drawn into
// an off-screen bitmap over a background picture (the piece of the page
// picture behind the view), in the skin's colours. Whoever shows the views
// (the covered views of the site framework) calls MakeBmp after changes and
// shows Drawing(). Without a background picture the views paint natively.
#pragma once

#include <winsock2.h>
#include <windows.h>
#include <commctrl.h>

#include <memory>
#include <string>
#include <vector>

#include "core/util/handle_win.h"
#include "core/util/view_props.h"
#include "platform/picture/bitmap.h"

// Draws a line of a view: a border line in the control border colour (none
// when it is -1 or there are no settings), a tree line in the lines colour
// (0x0A0A0A by default); text style 1 adds a light and a dark shadow line.
void LineOptional(HDC dc, int x1, int y1, int x2, int y2, int startOffset, bool border,
                  const TPTreeListViewProps* props);
// Draws an item text in the colour its state asks for (transparent background).
void TextOutOptional(HDC dc, int x, int y, const std::string& text, bool selected, bool focused,
                     const TPTreeListViewProps* props, bool playing);

// The off-screen drawing surface: a 24-bit top-down DIB section with its DC.
class ViewCanvas {
public:
    void Resize(int width, int height);
    [[nodiscard]] HDC Dc() const { return dc_.get(); }
    [[nodiscard]] int Width() const { return width_; }
    [[nodiscard]] int Height() const { return height_; }
    // Copies the w x h block at (sx, sy) of src to (dx, dy), clipped to both.
    void Put(const zul::pic::Bitmap& src, int sx, int sy, int w, int h, int dx, int dy);
    [[nodiscard]] zul::pic::Bitmap Get(int x, int y, int w, int h) const;
    [[nodiscard]] zul::pic::Bitmap Snapshot() const { return Get(0, 0, width_, height_); }

private:
    UniqueCreatedDc dc_;
    UniqueBitmap dib_;
    HGDIOBJ oldBitmap_ = nullptr;
    std::uint8_t* bits_ = nullptr;
    int width_ = 0, height_ = 0;
    std::size_t stride_ = 0;
};

class TITreeView {
public:
    // Creates the native tree as a child of parent.
    TITreeView(HWND parent, int x, int y, int width, int height);
    virtual ~TITreeView();
    TITreeView(const TITreeView&) = delete;
    TITreeView& operator=(const TITreeView&) = delete;

    virtual void InitView() {}
    virtual void SetDskPicture(const zul::pic::Bitmap* picture, int x, int y);
    int SetProps(const TPTreeListViewProps& props);
    void MakeBmp();
    void MakeUpdateRects(HTREEITEM top);
    [[nodiscard]] bool NeedDrawRect(int left, int top, int right, int bottom) const;

    [[nodiscard]] HWND Handle() const { return wnd_; }
    [[nodiscard]] const ViewCanvas& Drawing() const { return canvas_; }
    [[nodiscard]] const std::vector<RECT>& UpdateRects() const { return updateRects_; }
    HTREEITEM AddNode(HTREEITEM parent, const std::string& text);
    HTREEITEM playingNode = nullptr;
    [[nodiscard]] bool Focused() const { return focused_; }

private:
    static LRESULT CALLBACK SubclassProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
    [[nodiscard]] RECT ItemRect(HTREEITEM item, bool textOnly) const;
    void DrawSprite(const zul::pic::TPicture& sprite, int x, int y);

    HWND wnd_ = nullptr;
    TPTreeListViewProps props_;
    const zul::pic::Bitmap* background_ = nullptr;
    int offsetX_ = 0, offsetY_ = 0;
    ViewCanvas canvas_;
    bool updated_ = false;
    HTREEITEM lastSelected_ = nullptr, lastVisible_ = nullptr;
    int lastVisibleTop_ = 0;
    std::vector<RECT> updateRects_;
    bool focused_ = false;
    std::unique_ptr<zul::pic::TPicture> ownPlus_, ownMinus_;
    const zul::pic::TPicture* plus_;
    const zul::pic::TPicture* minus_;
};

class TIListView {
public:
    TIListView(HWND parent, int x, int y, int width, int height, DWORD style = LVS_REPORT);
    virtual ~TIListView();
    TIListView(const TIListView&) = delete;
    TIListView& operator=(const TIListView&) = delete;

    virtual void SetDskPicture(const zul::pic::Bitmap* picture, int x, int y);
    void SetProps(const TPTreeListViewProps& props) { props_ = props; }
    void MakeBmp();
    [[nodiscard]] HWND Handle() const { return wnd_; }
    [[nodiscard]] const ViewCanvas& Drawing() const { return canvas_; }
    int playingItem = -1;
    [[nodiscard]] bool Focused() const { return focused_; }

private:
    static LRESULT CALLBACK SubclassProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
    HWND wnd_ = nullptr;
    TPTreeListViewProps props_;
    const zul::pic::Bitmap* background_ = nullptr;
    int offsetX_ = 0, offsetY_ = 0;
    ViewCanvas canvas_;
    int paintCounter_ = 0;
    bool focused_ = false;
};
