// TCoveredTreeView: the custom-drawn tree view made to work under a cover
// (TUniCover), as TCoveredListView is for lists: while the tree has a
// background picture it owns a cover with its bounds, never paints on screen,
// draws into its bitmap when the cover asks, reports its scroll bars to the
// cover, follows the cover's scroll bars and marks the cover's picture out of
// date on every change. Renaming a node goes through the input box instead of
// the tree's own label editor.
#pragma once

#include <functional>
#include <string>

#include "core/util/custom_views_win.h"
#include "core/util/view_props.h"
#include "site/scroll/cover_link_win.h"

class TCoveredTreeView : public TITreeView {
  public:
    // owner: the panel the tree sits on (its parent window and the cover's owner).
    TCoveredTreeView(vcl::TWinControl* owner, int x, int y, int width, int height);
    ~TCoveredTreeView() override;

    void InitView() override {}
    void SetDskPicture(const zul::pic::Bitmap* picture, int x, int y) override;
    int SetProps(const TPTreeListViewProps& props);
    void RefreshScrollers();
    void SetOwnerControl(TIControl* control);
    [[nodiscard]] TUniCover* Cover() const { return link_.Cover(); }

    virtual bool GetEditName(HTREEITEM node, std::string& text);
    virtual std::string GetDisplayText(HTREEITEM node);
    virtual void UpdateScrollers();

    // The handlers the tree's own hooks call first; the cover's picture is
    // then marked out of date. (The base's events hold the hooks.)
    void SetOnEditing(TTVEditingEvent h) { FOldOnEditing = std::move(h); }
    void SetOnEdited(TTVEditedEvent h) { FOldOnEdited = std::move(h); }
    void SetOnExpanded(TTVExpandedEvent h) { FOldOnExpanded = std::move(h); }
    void SetOnExpanding(TTVExpandingEvent h) { FOldOnExpanding = std::move(h); }
    void SetOnCollapsing(TTVExpandingEvent h) { FOldOnCollapsing = std::move(h); }
    void SetOnChange(std::function<void(TCoveredTreeView&, HTREEITEM)> h) { FOldOnChange = std::move(h); }

    bool FAcceptFiles = false;
    bool FRenameCancelled = false;
    // The node an in-place edit through the cover renames (null: none).
    HTREEITEM FEditItem = nullptr;

  private:
    static LRESULT CALLBACK ViewProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
    static LRESULT CALLBACK OwnerProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
    LRESULT OnViewMessage(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);
    void CoverEditing(HTREEITEM node, bool& allow);
    void OnEditDone(WPARAM wParam);

    vcl::TWinControl* owner_;
    HWND view_;
    TCoverLink link_;
    TTVEditingEvent FOldOnEditing;
    TTVEditedEvent FOldOnEdited;
    TTVExpandedEvent FOldOnExpanded;
    TTVExpandingEvent FOldOnExpanding, FOldOnCollapsing;
    std::function<void(TCoveredTreeView&, HTREEITEM)> FOldOnChange;
};
