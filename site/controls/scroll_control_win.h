// TSUniScroll (kind 16, "_SUniScroll"): a skinned scroll bar (TUniScroll) on
// a site page: a volume knob, a seek bar, a balance slider or any thumb that
// moves along a track or a traced path. Other controls set, read and shift its
// position with site messages (51, 52, 62); it publishes ThumbPos,
// ThumbPercentPos and ThumbMax and sends its position-changed messages on
// every move the user makes and its change-finished messages when a change
// ends. Behind the scroll bar it shows the piece of the page background it
// covers. The record and the arithmetic are portable (scroll_control.h).
#pragma once

#include <winsock2.h>
#include <windows.h>

#include "site/controls/scroll_control.h"
#include "site/scroll/uni_scroll_win.h"
#include "site/site_control_win.h"

#include <memory>

class TSUniScroll : public TIControl {
  public:
    TSUniScroll(TISitePage* page, TIStringParams& params);
    ~TSUniScroll() override;
    void InitPublishedFields() override;
    void ProcessSiteMessage() override;
    void EditCustomParams() override;
    void ShowImage() override;
    // Reads the record and makes a new scroll bar in place of the old one.
    void ReadParamsFromString();

    // None when the record has no picture path.
    [[nodiscard]] TUniScroll* Scroller() const { return scroller_.get(); }
    [[nodiscard]] const zul::site::kinds::ScrollControlRecord& Record() const { return record_; }
    [[nodiscard]] vcl::TImage& BackImage() { return back_; }

    std::int32_t fThumbPos = 0, fThumbPercentPos = 0, fThumbMax = 0;

  protected:
    void CreateWnd() override;
    LRESULT Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) override;

  private:
    void MakeStringPublishedFields();
    void OnChangeThumbPos(WPARAM wParam, LPARAM lParam);
    void SetScrollerPosition(long long position);
    // With the record's thumb-while-playing option: the thumb shows only
    // while the player face has a song playing or paused.
    void FollowPlayer();

    // Made first, so that it lies behind the scroll bar.
    vcl::TImage back_;
    std::unique_ptr<TUniScroll> scroller_;
    zul::site::kinds::ScrollControlRecord record_;
    zul::site::TIArraySiteMsgs changed_;
    zul::site::TIArraySiteMsgs finished_;
};
