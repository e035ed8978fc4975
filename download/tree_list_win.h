// TTreeList: a tree view with a header of columns above it. Each node keeps
// one text; the list cuts it into cells at the separator and paints the cells
// side by side under the header's sections, so a node reads like a row of a
// table (the geometry lives in tree_list_cells.h). The header is a sibling
// window made with the list's window; the list's parent hands it the tree's
// and the header's notifications (WM_NOTIFY is sent to the parent) through
// HandleNotify. All of it runs on the window's thread.
#pragma once

#include "platform/vcl/vcl_win.h"

#include <commctrl.h>

#include <functional>
#include <string>
#include <vector>

class TColumnItem {
  public:
    int Width = 50;
    UINT Alignment = DT_LEFT; // of the cells: DT_LEFT, DT_RIGHT or DT_CENTER
    std::string Header;
    bool Image = false; // the node's picture starts this column's cell
    UINT HeaderAlign = DT_LEFT;
    int HeaderImage = -1;
};

class TTreeList;

// The look of the list's header: whether the user may drag section borders,
// its fill colour, flat (no border) or a single border, its font and its
// height. Values set before the header's window exists carry over to it.
class THeaderSettings {
  public:
    explicit THeaderSettings(TTreeList& list) : list_(list) {}
    [[nodiscard]] bool AllowResize() const { return allowResize_; }
    void SetAllowResize(bool on) { allowResize_ = on; }
    [[nodiscard]] COLORREF Color() const { return color_; }
    void SetColor(COLORREF c);
    [[nodiscard]] bool Flat() const { return flat_; }
    void SetFlat(bool on);
    // None: the dialog font.
    [[nodiscard]] HFONT Font() const { return font_; }
    void SetFont(HFONT font);
    [[nodiscard]] int Height() const;
    // Lays the list and its header out anew.
    void SetHeight(int h);

  private:
    friend class TTreeList;
    TTreeList& list_;
    bool allowResize_ = true;
    COLORREF color_ = ::GetSysColor(COLOR_BTNFACE);
    bool flat_ = false;
    HFONT font_ = nullptr;
};

class TTreeList : public vcl::TWinControl {
  public:
    static constexpr int kDefaultHeaderHeight = 18;

    explicit TTreeList(vcl::TWinControl* parent);
    ~TTreeList() override;

    // The columns; after changing them, UpdateColumns brings the header along.
    std::vector<TColumnItem> Columns;
    void UpdateColumns();

    [[nodiscard]] const std::string& Separator() const { return separator_; }
    void SetSeparator(const std::string& s);
    [[nodiscard]] bool ColumnLines() const { return columnLines_; }
    void SetColumnLines(bool on);
    [[nodiscard]] int CellMargin() const { return columnLines_ ? 4 : 2; }
    void SetItemHeight(int h);
    [[nodiscard]] int ItemHeight() const { return itemHeight_; }
    void SetHeaderHeight(int h);
    [[nodiscard]] int HeaderHeight() const { return headerHeight_; }
    void SetImages(HIMAGELIST images);

    // The width, alignment and picture flag of column i; past the last
    // column the list's own width, left and no picture.
    [[nodiscard]] int GetColWidth(int i) const;
    [[nodiscard]] UINT GetAlignment(int i) const;
    [[nodiscard]] bool GetColImage(int i) const;

    [[nodiscard]] std::string NodeText(HTREEITEM node) const;
    [[nodiscard]] std::string GetNodeColumn(HTREEITEM node, int i) const;
    void SetNodeColumn(HTREEITEM node, int i, const std::string& text);

    // Places the list and its header: for a list that fills its parent (or
    // its top) the header stands at (left, top) and the list just under it;
    // otherwise the list stands where asked and the header above it.
    void Place(int left, int top, int width, int height, bool fillsParent = true);

    [[nodiscard]] HWND Header() const { return header_; }

    // The parent's WM_NOTIFY from the tree or the header; false when the
    // notification is not the list's (the parent goes on with it).
    bool HandleNotify(const NMHDR& n, LRESULT& result);

    std::function<void(int section)> OnHeaderClick, OnHeaderRightClick;
    // The user dragged a section border: the column's new width is stored.
    std::function<void(int section, int width)> OnSectionSized;

    [[nodiscard]] THeaderSettings& HeaderSettings() { return headerSettings_; }
    // Applies the header settings to the header's window, when it exists.
    void ApplyHeaderSettings();

  protected:
    void CreateParams(vcl::TCreateParams& p) override;
    void CreateWnd() override;
    LRESULT Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) override;

  private:
    void MakeHeader();
    // Paints one header section, or (section -1) the part past the last one.
    void PaintSection(HDC dc, int section, RECT box);
    void PaintRow(const NMTVCUSTOMDRAW& cd);
    void PaintColumnLines();
    void SectionSize(int section, int width);
    [[nodiscard]] int SectionUnderCursor() const;
    [[nodiscard]] int HorzPosition() const;

    HWND header_ = nullptr;
    HIMAGELIST images_ = nullptr;
    std::string separator_ = ";";
    bool columnLines_ = true;
    int itemHeight_ = 16;
    int headerHeight_ = kDefaultHeaderHeight;
    THeaderSettings headerSettings_{*this};
    int lastHorz_ = -1;
    bool fillsParent_ = true;
    // Where the caller placed list and header (left, top, width, height).
    bool placed_ = false;
    RECT place_{};
};
