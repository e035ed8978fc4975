// The applications registry: the open application windows by kind, the end of
// the process when the last one leaves, the applications menu, and the keeper
// that brings the program's own dialogs back above the others.
#pragma once

#include "core/app_frame_win.h"
#include "core/util/qarrays.h"
#include "platform/vcl/vcl_win.h"

#include <cstdint>
#include <functional>
#include <memory>

class TAppShell;

struct TZULAppItem {
    vcl::TForm* form;
    std::uint8_t kind; // a zul::AppKind
};

// Installs itself as the registry of core/app_frame_win.h while it lives.
class TZULManager : public vcl::TWinControl, public IAppRegistry {
  public:
    TZULManager();
    ~TZULManager() override;

    bool OpenApplication(int kind, const std::string& text);
    void AddAppForm(vcl::TForm* form, int kind) override;
    void RemoveAppForm(vcl::TForm* form) override;
    void ShutDownApplication();
    // True once the last application has closed: the program is going down.
    [[nodiscard]] static bool ClosingDown();
    // Closes every open application window (the last one ends the program).
    void CloseAllApplications();
    // A popup menu "ZUL &Apps" with its items; selector 0 leaves out the
    // player, 1 the downloader. Item ids are kAppsMenuFirstId + kind.
    [[nodiscard]] HMENU CreateAppsMenu(int selector);
    // Called by every dialog of the program when it is shown and when it closes.
    void AddDialogWindow(HWND window) override {
        if (!window || !IsWindow(window)) return;
        for (HWND h : dialogs_)
            if (h == window) return;
        dialogs_.Add(window);
    }
    void RemoveDialogWindow(HWND window) override {
        for (std::int32_t i = dialogs_.GetCount() - 1; i >= 0; --i)
            if (dialogs_[i] == window) dialogs_.DeleteAt(i);
    }
    void RaiseLastDialog();
    // Frees the open player's shell (its tray icon and running caption).
    void ClosePlayerShell();

    [[nodiscard]] std::int32_t AppCount() const override { return applications_.GetCount(); }
    [[nodiscard]] const QuorArrays::TIArray<TZULAppItem>& Applications() const { return applications_; }
    [[nodiscard]] const QuorArrays::TIArray<HWND>& Dialogs() const { return dialogs_; }

    static constexpr UINT kAppsMenuFirstId = 0x7A00;

  protected:
    void CreateParams(vcl::TCreateParams& p) override;
    LRESULT Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) override;

  private:
    void OpenPlayer();
    // The open player's shell, published in AppShell.
    std::unique_ptr<TAppShell> playerShell_;
    QuorArrays::TIArray<TZULAppItem> applications_;
    QuorArrays::TIArray<HWND> dialogs_;
};

extern TZULManager* ZULManager;
extern bool PlayerOpen;

// The downloader window (the real one of download/): made without joining the
// registry (the callers register it); its tree loads the stored sessions when
// it is made.
vcl::TForm* CreateDownloaderWindow();
vcl::TForm* FindDownloaderWindow();
