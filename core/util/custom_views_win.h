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

#include <functional>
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

// Adds a picture to an image list (24-bit, the list's image size); the index,
// or -1 when the list refused it.
[[nodiscard]] int AddPictureToImageList(HIMAGELIST list, const zul::pic::TPicture& picture);

class TITreeView;
// Handlers of the native tree's events. A handler may refuse an expansion,
// a collapse or the start of an edit through its bool; OnEdited may change
// the text the node takes.
using TTVExpandingEvent = std::function<void(TITreeView& sender, HTREEITEM node, bool& allow)>;
using TTVExpandedEvent = std::function<void(TITreeView& sender, HTREEITEM node)>;
using TTVEditingEvent = std::function<void(TITreeView& sender, HTREEITEM node, bool& allowEdit)>;
using TTVEditedEvent = std::function<void(TITreeView& sender, HTREEITEM node, std::string& text)>;

class TITreeView {
  public:
    // Creates the native tree as a child of parent.
    TITreeView(HWND parent, int x, int y, int width, int height);
    virtual ~TITreeView();
    TITreeView(const TITreeView&) = delete;
    TITreeView& operator=(const TITreeView&) = delete;

    virtual void InitView() {}
    virtual void SetDskPicture(const zul::pic::Bitmap* picture, int x, int y);
    // The background picture given last (null without one) and the view's
    // place in it.
    [[nodiscard]] const zul::pic::Bitmap* DskPicture() const { return background_; }
    [[nodiscard]] POINT DskOffset() const { return POINT{offsetX_, offsetY_}; }
    int SetProps(const TPTreeListViewProps& props);
    void MakeBmp();
    void MakeUpdateRects(HTREEITEM top);
    [[nodiscard]] bool NeedDrawRect(int left, int top, int right, int bottom) const;

    [[nodiscard]] HWND Handle() const { return wnd_; }
    [[nodiscard]] const ViewCanvas& Drawing() const { return canvas_; }
    [[nodiscard]] const std::vector<RECT>& UpdateRects() const { return updateRects_; }
    HTREEITEM AddNode(HTREEITEM parent, const std::string& text, int image = -1);
    HTREEITEM playingNode = nullptr;
    [[nodiscard]] bool Focused() const { return focused_; }

    // The user's handlers of the native events. The tree's own hooks run
    // around them: an expansion or collapse that the handler allows is made
    // with the items' redrawing suspended, so the native control does not
    // paint the half-changed tree.
    TTVExpandingEvent OnExpanding, OnCollapsing;
    TTVExpandedEvent OnExpanded, OnCollapsed;
    TTVEditingEvent OnEditing;
    TTVEditedEvent OnEdited;
    void NewExpanding(HTREEITEM node, bool& allow);
    void NewExpanded(HTREEITEM node);
    void NewCollapsing(HTREEITEM node, bool& allow);
    void NewCollapsed(HTREEITEM node);
    // The items' redrawing: suspended while the count is above 0.
    void BeginUpdate();
    void EndUpdate();
    [[nodiscard]] int UpdateCount() const { return updateCount_; }

    // Label editing. The editor is a pop-up window over the node's text, so it
    // shows above whatever covers the tree; Enter commits, Escape cancels,
    // losing the focus commits. The native way in (a click on the selected
    // node, TVM_EDITLABEL) opens the same editor.
    HWND EditLabel(HTREEITEM node);
    void EndEditLabel(bool cancel);
    [[nodiscard]] HWND EditControl() const { return editor_; }
    [[nodiscard]] HTREEITEM EditItem() const { return editItem_; }

  protected:
    // A request to the tree control that, on the tree's own thread, goes
    // straight to the control's window procedure, past the subclasses: for
    // the item messages (insert, get, set, walk) that no subclass answers.
    // On another thread it is sent as usual.
    LRESULT Ask(UINT msg, WPARAM wParam, LPARAM lParam) const;

  private:
    static LRESULT CALLBACK SubclassProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
    static LRESULT CALLBACK ParentProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
    static LRESULT CALLBACK EditorProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
    bool OnNotify(const NMHDR& hdr, LRESULT& result);
    void OpenEditor(HTREEITEM node);
    [[nodiscard]] RECT ItemRect(HTREEITEM item, bool textOnly) const;
    void DrawSprite(const zul::pic::TPicture& sprite, int x, int y);
    void DrawSprite(const zul::pic::Bitmap& sprite, int x, int y);

    HWND wnd_ = nullptr;
    DWORD thread_ = 0; // the thread that made the window
    HWND parent_ = nullptr;
    TPTreeListViewProps props_;
    const zul::pic::Bitmap* background_ = nullptr;
    int offsetX_ = 0, offsetY_ = 0;
    ViewCanvas canvas_;
    int updateCount_ = 0;
    // Expansions begun (redrawing suspended) whose end the control has not reported yet.
    int openExpansions_ = 0;
    int messageDepth_ = 0;
    HWND editor_ = nullptr;
    HTREEITEM editItem_ = nullptr;
    bool closingEditor_ = false;
    bool updated_ = false;
    HTREEITEM lastSelected_ = nullptr, lastVisible_ = nullptr;
    int lastVisibleTop_ = 0;
    std::vector<RECT> updateRects_;
    bool focused_ = false;
    std::unique_ptr<zul::pic::TPicture> ownPlus_, ownMinus_;
    const zul::pic::TPicture* plus_;
    const zul::pic::TPicture* minus_;
};

// How a list item changed, as the native change notification says.
enum class TItemChange { Text, Image, State };
class TIListView;
using TLVChangeEvent = std::function<void(TIListView& sender, int item, TItemChange change)>;

class TIListView {
  public:
    TIListView(HWND parent, int x, int y, int width, int height, DWORD style = LVS_REPORT);
    virtual ~TIListView();
    TIListView(const TIListView&) = delete;
    TIListView& operator=(const TIListView&) = delete;

    virtual void SetDskPicture(const zul::pic::Bitmap* picture, int x, int y);
    [[nodiscard]] const zul::pic::Bitmap* DskPicture() const { return background_; }
    [[nodiscard]] POINT DskOffset() const { return POINT{offsetX_, offsetY_}; }
    void SetProps(const TPTreeListViewProps& props) {
        props_ = props;
        ForgetDrawing();
    }
    // Redraws the drawing bitmap: the whole view after a change of size,
    // scrolling, style, columns, font, focus or look, else only the rows whose
    // item, position, texts, image or state changed since the last drawing.
    void MakeBmp();
    // The parts of the drawing that the last MakeBmp redrew (what a cover must
    // show anew).
    [[nodiscard]] const std::vector<RECT>& UpdateRects() const { return updateRects_; }
    // The next MakeBmp redraws the whole view.
    void ForgetDrawing() { drawn_.valid = false; }
    [[nodiscard]] HWND Handle() const { return wnd_; }
    [[nodiscard]] const ViewCanvas& Drawing() const { return canvas_; }
    int playingItem = -1;
    [[nodiscard]] bool Focused() const { return focused_; }

    // The user's handler of the native change event; the list's own hook
    // runs first (NewChange).
    TLVChangeEvent OnChange;
    void NewChange(int item, TItemChange change);
    // Raised after the view handled WM_MOVE or WM_SIZE.
    std::function<void(TIListView&)> OnMovedOrSized;

  protected:
    // A request to the list view that, on the view's own thread, goes
    // straight to its own window procedure, past the subclasses (see the
    // definition); on another thread it is sent as usual.
    LRESULT Ask(UINT msg, WPARAM wParam, LPARAM lParam) const;

  private:
    static LRESULT CALLBACK SubclassProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
    static LRESULT CALLBACK ParentProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
    // What one drawn row showed; a row is drawn again when any of it differs.
    struct Row {
        int item = -1;
        RECT bounds{}, icon{}, label{};
        std::vector<std::string> texts; // caption, then the sub-items
        UINT state = 0;
        int image = -1;
        bool playing = false;
        bool operator==(const Row& o) const {
            return item == o.item && EqualRect(&bounds, &o.bounds) && EqualRect(&icon, &o.icon) &&
                   EqualRect(&label, &o.label) && texts == o.texts && state == o.state && image == o.image &&
                   playing == o.playing;
        }
    };
    // What the whole drawing depends on.
    struct Look {
        bool valid = false;
        int width = 0, height = 0;
        DWORD style = 0;
        bool focused = false;
        const zul::pic::Bitmap* background = nullptr;
        int offsetX = 0, offsetY = 0;
        HFONT font = nullptr;
        HIMAGELIST images = nullptr;
        int topIndex = 0;
        std::vector<int> columns;
        bool operator==(const Look& o) const {
            return valid == o.valid && topIndex == o.topIndex && width == o.width && height == o.height &&
                   style == o.style && focused == o.focused && background == o.background &&
                   offsetX == o.offsetX && offsetY == o.offsetY && font == o.font && images == o.images &&
                   columns == o.columns;
        }
    };
    [[nodiscard]] Look CurrentLook() const;
    [[nodiscard]] std::vector<Row> VisibleRows(const Look& look) const;
    void DrawRow(HDC dc, const Row& row, const Look& look);

    HWND wnd_ = nullptr;
    DWORD thread_ = 0; // the thread that made the window
    HWND parent_ = nullptr;
    TPTreeListViewProps props_;
    const zul::pic::Bitmap* background_ = nullptr;
    int offsetX_ = 0, offsetY_ = 0;
    ViewCanvas canvas_;
    int paintCounter_ = 0;
    bool focused_ = false;
    Look drawn_;
    std::vector<Row> drawnRows_;
    std::vector<RECT> updateRects_;
};
