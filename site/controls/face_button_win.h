// TSFButton: the skinned push button and check button of a site page (kind
// "_SFButton"). Six pictures give its off, on (pointer over) and pressed looks,
// unchecked and checked; six message lists go out as it changes state; held
// down it can repeat its Clicked list every 150 ms. Its window can be cut to
// the off picture's shape (white is outside).
//
// The states and what each mouse event does live in FaceButtonStates
// (face_button_logic.h); this class carries the actions out on its window.
// The face is painted by the button's own window, so the mouse reaches the
// button directly. A hint text other than "None" shows as the button's tool
// tip while the pointer rests on it.
#pragma once

#include "core/util/pic_groups.h"
#include "platform/picture/picture.h"
#include "site/controls/face_button_logic.h"
#include "site/site_control_win.h"

#include <array>
#include <cstdint>
#include <string>

class TSFButton : public TIControl {
  public:
    TSFButton(TISitePage* page, TIStringParams& params);
    ~TSFButton() override;

    void InitPublishedFields() override;
    void ShowImage() override;
    void ProcessSiteMessage() override;
    void EditCustomParams() override;
    // Reads the Custom record (and loads the pictures it names).
    void ReadParamsFromString();

    [[nodiscard]] int State() const { return states_.State(); }
    [[nodiscard]] int ImageState() const { return states_.ImageState(); }
    // The picture shown now (0 to 5, FaceButtonPicture), -1 before the first.
    [[nodiscard]] int ShownPicture() const { return shown_; }
    [[nodiscard]] HWND ToolTipWindow() const { return tip_; }

    std::int32_t fIsSendMsgsOnTimer = 0;
    std::int32_t fIsMustUseOnImage = 1;
    std::int32_t fIsMustUseClickImage = 1;
    std::int32_t fIsCheckBtn = 0;
    std::string fOnImage = "None", fOffImage = "None", fClickImage = "None";
    std::string fOnImageChecked = "None", fOffImageChecked = "None", fClickImageChecked = "None";
    std::string fHintText = "None";
    std::int32_t fIsTransparent = 0;

  protected:
    void CreateWnd() override;
    LRESULT Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) override;

  private:
    void Run(const zul::site::FaceButtonActions& actions);
    [[nodiscard]] bool Inside(LPARAM lParam) const;
    [[nodiscard]] bool HiddenAsSysCommand() const;
    void MakeToolTip();
    [[nodiscard]] std::array<std::string*, 6> PicturePaths();

    std::array<TIPictureLG, 6> pictures_;
    std::array<bool, 6> have_{};
    // Clicked, Checked, Unchecked, On, Off, Click.
    std::array<zul::site::TIArraySiteMsgs, 6> lists_;
    zul::site::FaceButtonStates states_;
    zul::pic::TPicture face_;
    int shown_ = -1;
    bool regionMade_ = false;
    HWND tip_ = nullptr;
};
