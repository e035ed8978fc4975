// TCoveredListView: the custom-drawn list view made to work under a cover
// (TUniCover). While the view has a background picture it owns a cover with
// its bounds and never paints on screen: it draws into its bitmap when the
// cover asks, reports its scroll bars to the cover instead of showing them,
// follows the cover's skinned scroll bars through WM_HSCROLL/WM_VSCROLL and
// marks the cover's picture out of date on every change. Renaming an item
// goes through the input box instead of the list's own label editor.
// Without a background picture it is a plain TIListView.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/util/custom_views_win.h"
#include "core/util/view_props.h"
#include "site/scroll/cover_link_win.h"

class TCoveredListView : public TIListView {
  public:
    // owner: the panel the view sits on (its parent window and the cover's owner).
    TCoveredListView(vcl::TWinControl* owner, int x, int y, int width, int height, DWORD style = LVS_REPORT);
    ~TCoveredListView() override;

    void SetDskPicture(const zul::pic::Bitmap* picture, int x, int y) override;
    int SetProps(const TPTreeListViewProps& props);
    void RemoveCover();
    void RefreshScrollers();
    void SetOwnerControl(TIControl* control);
    [[nodiscard]] TUniCover* Cover() const { return link_.Cover(); }

    // Turn the caption shown for an item into the name to edit, and back.
    virtual bool GetEditName(int item, std::string& text);
    virtual std::string GetDisplayText(int item);
    // Measures the scroll bars and reports them to the cover.
    virtual void UpdateScrollers();
    // Virtual rows (a view made with LVS_OWNERDATA): the list keeps only the
    // row count and the selection and asks for what a row shows when it needs
    // it. RowText gives an item's text in a column and RowImage its picture;
    // false: the view keeps no virtual rows. Typing a row's first letters
    // finds it through RowText.
    virtual bool RowText(int item, int column, std::string& text) const;
    virtual bool RowImage(int item, int& image) const;

    // The handlers the view's own hooks call first (then the cover's picture
    // is marked out of date). OnChange stays the base's event, hooked the same way.
    std::function<void(TCoveredListView&, int item)> OnInsert;
    std::function<void(TCoveredListView&, int item)> OnDeletion;
    std::function<void(TCoveredListView&, int column)> OnColumnClick;
    std::function<void(TCoveredListView&, int item, bool& allow)> OnEditing;
    std::function<void(TCoveredListView&, int item, std::string& text)> OnEdited;
    void SetOnChange(TLVChangeEvent handler) { FOldOnChange = std::move(handler); }

    // Set by subclasses before the cover is made.
    bool FAcceptFiles = false;
    bool FAlwaysVScroll = false;
    // The item an in-place edit through the cover renames (-1: none).
    int FEditItem = -1;
    // The last modal rename was cancelled.
    bool FRenameCancelled = false;

  private:
    static LRESULT CALLBACK ViewProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
    static LRESULT CALLBACK OwnerProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
    LRESULT OnViewMessage(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);
    void CoverEditing(int item);
    void CoverEdited(int item, std::string& text);
    void Mark() { link_.Mark(); }
    void WMHScroll(WPARAM wParam);
    void WMVScroll(WPARAM wParam);
    void OnGetImage(WPARAM wParam, LPARAM lParam);
    void OnEditDone(WPARAM wParam);
    bool AnswerDisplayInfo(NMLVDISPINFOA& info, bool wide) const;
    [[nodiscard]] int FindRow(int start, const std::string& prefix, bool wrap) const;

    vcl::TWinControl* owner_;
    HWND view_;
    TCoverLink link_;
    bool inMakeBmp_ = false;
    TLVChangeEvent FOldOnChange;
};
