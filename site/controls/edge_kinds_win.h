// The kinds that dress a page's edges and show bitmap-font texts:
//   kind 21 _SBorderCtrl   one edge of the page: corner pictures at its ends,
//                          a middle picture tiled between them
//   kind 22 _SCaptionCtrl  the caption bar across the page's top; a double
//                          click posts its message list
//   kind 23 _SBmpLabel     a text in a bitmap font (bmp_text.h) that runs
//                          right to left when it is wider than the label
// Border and caption take their place from the page's size when they are
// made and whenever the page is resized (and then save it), and stay behind
// the page's other controls.
#pragma once

#include "core/util/pic_groups.h"
#include "platform/vcl/vcl_win.h"
#include "site/controls/bmp_text.h"
#include "site/controls/edge_kinds.h"
#include "site/site_control_win.h"

#include <cstdint>
#include <string>

class TSBorderCtrl : public TIControl {
  public:
    TSBorderCtrl(TISitePage* page, TIStringParams& params);
    void InitPublishedFields() override;
    void ShowImage() override;
    void EditCustomParams() override;
    void ProcessSiteMessage() override;
    void ReadParamsFromString();
    // Takes the place the style gives on the page's size and draws the strip;
    // save: the new place goes to SiteDesc.ini.
    void Arrange(bool save);

    [[nodiscard]] std::int32_t BorderStyle() const { return borderStyle_; }
    [[nodiscard]] const zul::pic::TPicture& Strip() const { return strip_; }

    std::string fImageFN, fTCImageFN, fBCImageFN;

  protected:
    void CreateWnd() override;

  private:
    std::int32_t borderStyle_ = 0;
    std::int32_t topShift_ = 0, bottomShift_ = 0;
    TIPictureLG middle_, nearCorner_, farCorner_;
    bool haveMiddle_ = false, haveNear_ = false, haveFar_ = false;
    zul::pic::TPicture strip_;
    vcl::TImage face_;
};

class TSCaptionCtrl;

// The caption bar's face: hands the button's double click and release to
// the bar, then handles them as a plain image.
class TSCaptionCtrlImage : public vcl::TImage {
  public:
    explicit TSCaptionCtrlImage(TSCaptionCtrl* bar);

  protected:
    LRESULT Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) override;

  private:
    TSCaptionCtrl* bar_;
};

class TSCaptionCtrl : public TIControl {
  public:
    TSCaptionCtrl(TISitePage* page, TIStringParams& params);
    void InitPublishedFields() override;
    void ShowImage() override;
    void EditCustomParams() override;
    void ProcessSiteMessage() override;
    void ReadParamsFromString();
    void Arrange(bool save);
    void OnLButtonDblClk();
    void OnLButtonUp();

    [[nodiscard]] const zul::pic::TPicture& Bar() const { return bar_; }
    [[nodiscard]] zul::site::TIArraySiteMsgs& DoubleClickMessages() { return doubleClick_; }

    std::string fCImageFN, fImageFN, fLCImageFN, fRCImageFN;

  protected:
    void CreateWnd() override;
    LRESULT Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) override;

  private:
    zul::site::TIArraySiteMsgs doubleClick_;
    TIPictureLG caption_, middle_, left_, right_;
    bool haveCaption_ = false, haveMiddle_ = false, haveLeft_ = false, haveRight_ = false;
    zul::pic::TPicture bar_;
    TSCaptionCtrlImage face_;
    bool doubleClicked_ = false;
};

class TSBmpLabel : public TIControl {
  public:
    TSBmpLabel(TISitePage* page, TIStringParams& params);
    ~TSBmpLabel() override;
    void InitPublishedFields() override;
    void ShowImage() override {}
    void EditCustomParams() override;
    void ProcessSiteMessage() override;
    void ReadParamsFromString();
    void OnSetText(const std::string& text);
    // One step of the running text.
    void OnTimer();

    [[nodiscard]] const TBmpText& Font() const { return text_; }
    [[nodiscard]] std::int32_t Offset() const { return offset_; }
    [[nodiscard]] bool Running() const { return running_; }
    [[nodiscard]] vcl::TImage& Face() { return face_; }

    std::string fCText, fCFont;
    std::int32_t fTimerMoveShift = 0, fIsTransparent = 0;

  protected:
    LRESULT Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) override;

  private:
    void StopTimer();
    // The page's picture under the label, where no text covers it.
    void PaintBackground(HDC dc);
    TBmpText text_;
    vcl::TImage face_;
    std::int32_t offset_ = 0;
    bool running_ = false;
};
