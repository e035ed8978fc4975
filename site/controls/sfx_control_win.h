// The effects panel control (kind "_SSFXControl"): the window over the panel's
// logic (zul::sfx::SfxPanel). It has no picture: the page's ordinary controls
// (check buttons, sliders, labels, an oscilloscope) report the user's changes
// to it with the SM_SFX_ site messages, and it answers them through its 27
// client slots, the process's effect settings (SFXParams) and the effects
// engine (SFXEngine). It also owns the equalizer's right-click menu and shows
// the presets dialog.
//
// Main thread only; the page's controls reach it through sent site messages.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "site/controls/sfx_panel.h"
#include "site/site_control_win.h"

class TSSFXCtrl : public TIControl {
  public:
    TSSFXCtrl(TISitePage* page, TIStringParams& params);
    ~TSSFXCtrl() override;

    // Does nothing: the panel has no picture.
    void ShowImage() override {}
    void ProcessSiteMessage() override;
    void EditCustomParams() override;

    // The Custom record: the linked flag and the 27 slots.
    void ReadParamsFromString();
    // The Custom record rebuilt from the members and the Control record saved.
    void SaveCustomParams();
    // Every setting to its control and to the engine.
    void AdjustAllControls() { panel_->AdjustAllControls(); }

    [[nodiscard]] const zul::sfx::SfxPanel& Panel() const { return *panel_; }

    // The commands of the right-click menu, in menu order.
    enum MenuCommand : int { kMenuLinked = 1, kMenuSetToZero, kMenuStepUp, kMenuStepDown };
    // Test seam: answers the right-click menu with a command (0: none) in
    // place of the user; the items' texts and whether "Linked" is checked are
    // handed over.
    static void
    SetMenuAnswer(std::function<int(const std::vector<std::string>& items, bool linkedChecked)> answer);

  protected:
    void CreateWnd() override;
    LRESULT Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) override;

  private:
    class Port;
    void OnRButtonClick();
    void OnPresents();
    void OnSfxPresets(WPARAM record);
    void RunMenuCommand(int command);

    zul::sfx::SfxSettings ownSettings_; // when the process has no SFXParams
    std::unique_ptr<Port> port_;
    std::unique_ptr<zul::sfx::SfxPanel> panel_;
    bool clickEnded_ = false;
};

extern "C" {
__declspec(dllexport) TIControl* _Create_SSFXControl(TISitePage* page, TIStringParams& params);
}
