// TSLabel: a text of a site page (kind "_Label") in the font its record names,
// optionally from a font file that the label registers for the program (one
// file at a time) while it exists, drawn over the page background under it; a text wider than the
// control runs right to left when scrolling is on. The label's window text is
// its text, so other windows read it with WM_GETTEXT.
//
// TSSiteAppSysMenu: the invisible receiver (kind "_SysMenuSiteApp") of the
// site's restore, minimise and close commands that buttons send it.
#pragma once

#include "site/controls/small_windows_win.h"
#include "site/site_control_win.h"

#include <cstdint>
#include <string>

class TSLabel : public TIControl {
  public:
    TSLabel(TISitePage* page, TIStringParams& params);
    ~TSLabel() override;

    void InitPublishedFields() override;
    void ShowImage() override;
    void EditCustomParams() override;
    void ProcessSiteMessage() override;
    void ReadParamsFromString();
    // A new text: shown from its start; a shorter one repaints the page under
    // the control, where the old text stood.
    void OnSetText(const std::string& text);
    // One step of the running text (every 250 ms while it runs).
    void OnTimer();

    [[nodiscard]] const std::string& Text() const { return fText; }
    [[nodiscard]] int TextLeft() const { return textLeft_; }
    [[nodiscard]] int TextWidth() const;
    [[nodiscard]] bool Scrolls() const { return scroll_; }

    std::string fText;

  protected:
    void CreateWnd() override;
    LRESULT Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) override;

  private:
    void RestartTimer();
    void Paint();
    // Registers the font file for this process in place of the one
    // registered before (nothing when it is that one already).
    void UseFontFile(const std::string& file);
    void ReleaseFontFile();

    TILabel label_{nullptr};
    std::string fontFile_ = "None";
    // The font file this label registered; empty when none.
    std::string registeredFont_;
    bool transparent_ = true;
    bool scroll_ = true;
    int textLeft_ = 0;
    zul::pic::Bitmap back_;
};

class TSSiteAppSysMenu : public TIControl {
  public:
    TSSiteAppSysMenu(TISitePage* page, TIStringParams& params);
    void ProcessSiteMessage() override;
};
