// TISimpleButtonControl: the two-picture button of a site page (kind
// "_SimpleButton"). It shows its off picture, its on picture while the mouse
// is in its region, sends site messages when the mouse enters and leaves the
// region, posts others when the region is clicked (and follows its link page),
// and shows a picture tool tip once the mouse has rested in the region. The
// page tells it about the mouse with the region site messages.
#pragma once

#include "core/util/pic_groups.h"
#include "platform/picture/picture.h"
#include "site/controls/small_windows_win.h"
#include "site/site_control_win.h"

#include <cstdint>
#include <memory>
#include <string>

class TISimpleButtonControl : public TIControl {
  public:
    TISimpleButtonControl(TISitePage* page, TIStringParams& params);
    ~TISimpleButtonControl() override;

    void InitPublishedFields() override;
    void ShowImage() override;
    void EditCustomParams() override;
    void ProcessSiteMessage() override;
    void ReadParamsFromString();
    // One tick of timer 1 (every 150 ms while the mouse is in the region).
    void OnSiteTimer();

    [[nodiscard]] bool Hovered() const { return hover_; }
    [[nodiscard]] TSmpBtnToolTipWnd* ToolTip() const { return tip_.get(); }
    // The picture shown now: 1 on, 0 off, -1 none.
    [[nodiscard]] int ShownPicture() const { return shown_; }

    enum TipPosition { kLeftTop, kLeftBottom, kRightTop, kRightBottom, kUserDefined };

    std::string fOnImgPath, fOnImgName, fOnImgExtention;
    std::string fOffImgPath, fOffImgName, fOffImgExtention;
    std::string fToolTipImgPath, fToolTipImgName, fToolTipImgExtention;

  protected:
    void CreateWnd() override;
    LRESULT Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) override;

  private:
    void DestroyToolTip();

    std::string onFile_, offFile_, tipFile_;
    bool transparent_ = false;
    int tipPosition_ = kRightBottom;
    int tipX_ = 0, tipY_ = 0;
    bool tipTransparent_ = false;
    zul::site::TIArraySiteMsgs clickMsgs_, moveMsgs_, leaveMsgs_;
    TIPictureLG on_, off_;
    bool haveOn_ = false, haveOff_ = false;
    zul::pic::TPicture face_;
    int shown_ = -1;
    bool hover_ = false;
    std::unique_ptr<TSmpBtnToolTipWnd> tip_;
    std::unique_ptr<vcl::TImage> tipImage_;
    int skip_ = 0;
    bool deletingTip_ = false;
};

// Where a tool tip w x h stands for the mouse at x, y of the page.
[[nodiscard]] POINT SimpleButtonTipPlace(int position, int x, int y, int w, int h, int userX, int userY);
