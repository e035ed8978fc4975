// What a covered view (list or tree) does with its cover: making and
// removing it, measuring and reporting the view's scroll bars, answering the
// cover's request for the drawing, and marking the cover's picture out of date.
#pragma once

#include <winsock2.h>
#include <windows.h>

#include <functional>
#include <memory>

#include "core/util/custom_views_win.h"
#include "core/util/view_props.h"
#include "site/scroll/uni_cover_win.h"

class TCoverLink {
  public:
    TCoverLink(vcl::TWinControl* owner, HWND view) : owner_(owner), view_(view) {}
    ~TCoverLink() { Remove(); }
    TCoverLink(const TCoverLink&) = delete;
    TCoverLink& operator=(const TCoverLink&) = delete;

    // The view was given a background picture (or lost it): a cover is made
    // when there is none (the look's scroll bar and corner pictures, the
    // view's bounds, above the view) and told the scroll bars, or freed.
    void PictureChanged(bool hasPicture, bool acceptFiles, const std::function<void()>& reportScrollBars);
    void Remove();
    // Keeps the look and passes its scroll bar and corner pictures on to the cover.
    void SetProps(const TPTreeListViewProps& props);
    void SetOwnerControl(TIControl* control);
    void RefreshScrollers() {
        if (cover_) cover_->RefreshScrollers();
    }
    [[nodiscard]] TUniCover* Cover() const { return cover_.get(); }
    void Mark() {
        if (cover_) cover_->MarkChanged();
    }
    // After a rename or a focus change: the next paint takes the positions again.
    void Resync();
    // The view moved or changed size: the cover follows.
    void FollowView();

    // Kind and positions from the window style; alwaysVScroll reports a
    // vertical scroll bar (at 0) where there is none.
    void WorkOutState(bool alwaysVScroll);
    // Measures the line steps and sends the cover the scroll information.
    // restoreHorz sets the horizontal scroll bar back after its measurement.
    void UpdateScrollers(bool alwaysVScroll, bool restoreHorz);
    [[nodiscard]] bool Updating() const { return updating_; }
    // Whether the view's scroll bars (which, range or page) differ from those
    // last reported. A covered view gets no paint that would report them, so
    // it checks this when the cover asks for its drawing.
    [[nodiscard]] bool ScrollBarsChanged() const;
    // The cover's WM_COVER_GET_IMAGE: false when the addresses are not the cover's own.
    [[nodiscard]] bool AnswerImage(WPARAM wParam, LPARAM lParam, const ViewCanvas& drawing);
    [[nodiscard]] static bool CanAnswerImage(WPARAM wParam, LPARAM lParam);

    bool redrawOff = false;

  private:
    vcl::TWinControl* owner_;
    HWND view_;
    std::unique_ptr<TUniCover> cover_;
    TPTreeListViewProps props_;
    TIControl* ownerControl_ = nullptr;
    bool updating_ = false;
    bool reported_ = false;
    std::uint8_t kind_ = 0; // the window style's kind when last reported
    TCoveredScrollState state_;
    TCoveredScrollInfo info_;
};
