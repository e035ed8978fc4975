// How the open player shows up in the shell: a taskbar button on its main page,
// a tray icon, both or neither (SiteApp.ini [AppShell]), and the running
// caption that scrolls the current song along the taskbar button.
#pragma once

#include "platform/vcl/vcl_win.h"

#include <shellapi.h>

#include <cstdint>
#include <string>

class TAppShell : public vcl::TWinControl {
  public:
    explicit TAppShell(HWND mainPage);
    ~TAppShell() override;

    void SetIniFile(const std::string& path);
    void SetAppShellShowStyle(int style);
    void SetSysTrayIconToolTip(const std::string& tip);
    void SetSysTrayIconsFile(const std::string& path);
    void SetSysTrayShortcutIconNum(int n);
    HICON GetSysTrayShortcutIconHandle();
    void SetRuningCaptionEnable(bool on);
    void SetRuningCaptionText(const std::string& text);
    void SetCaptionFixedSection(const std::string& text);

    void (*notifyCallback)(UINT mouseMessage) = nullptr;
    void (*captionCallback)(const std::string& caption) = nullptr;

    [[nodiscard]] int ShowStyle() const { return showStyle_; }
    [[nodiscard]] const std::string& IconsFile() const { return iconsFile_; }
    [[nodiscard]] int IconNum() const { return iconNum_; }
    [[nodiscard]] bool TrayIconShown() const { return tray_.hWnd != nullptr; }
    [[nodiscard]] const std::string& ToolTip() const { return toolTip_; }
    [[nodiscard]] std::string Caption() const { return caption_; }

  protected:
    void CreateParams(vcl::TCreateParams& p) override;
    LRESULT Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) override;

  private:
    void OnTaskBarApply();
    void OnCaptionApply();
    void MakeCaptionText();
    void WriteKey(const char* key, const std::string& value);
    void RemoveTrayIcon();

    std::string iniFile_;
    int showStyle_ = 1;
    std::string toolTip_;
    std::string iconsFile_;
    int iconNum_ = 0;
    bool runningCaption_ = false;
    std::string fixed_;
    std::string running_;
    bool iconRenewal_ = false;
    NOTIFYICONDATAA tray_{};
    HICON largeIcon_ = nullptr, smallIcon_ = nullptr;
    int captionPos_ = 0;
    int pauseTicks_ = 0;
    std::uint8_t pending_ = 0;
    HWND owner_;
    std::string caption_;
};

extern TAppShell* AppShell;
