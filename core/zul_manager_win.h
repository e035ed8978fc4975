// The applications registry: the open application windows by kind, the end of
// the process when the last one leaves, the applications menu, and the keeper
// that brings the program's own dialogs back above the others.
#pragma once

#include "core/util/qarrays.h"
#include "platform/vcl/vcl_win.h"

#include <cstdint>
#include <functional>

enum TZULAppKind : std::uint8_t { AppPlayer = 0, AppDownloader = 1, AppBrowser = 2, AppPreview = 3 };

struct TZULAppItem {
    vcl::TForm* form;
    std::uint8_t kind;
};

class TZULManager : public vcl::TWinControl {
  public:
    TZULManager();
    ~TZULManager() override;

    bool OpenApplication(int kind, const std::string& text);
    void AddAppForm(vcl::TForm* form, int kind);
    void RemoveAppForm(vcl::TForm* form);
    void ShutDownApplication();
    // Closes every open application window (the last one ends the program).
    void CloseAllApplications();
    // A popup menu "ZUL &Apps" with its items; selector 0 leaves out the
    // player, 1 the downloader. Item ids are kAppsMenuFirstId + kind.
    [[nodiscard]] HMENU CreateAppsMenu(int selector);
    // Called by every dialog of the program when it is shown and when it closes.
    void AddDialogWindow(HWND window) {
        if (!window || !IsWindow(window)) return;
        for (HWND h : dialogs_)
            if (h == window) return;
        dialogs_.Add(window);
    }
    void RemoveDialogWindow(HWND window) {
        for (std::int32_t i = dialogs_.GetCount() - 1; i >= 0; --i)
            if (dialogs_[i] == window) dialogs_.DeleteAt(i);
    }
    void RaiseLastDialog();

    [[nodiscard]] std::int32_t AppCount() const { return applications_.GetCount(); }
    [[nodiscard]] const QuorArrays::TIArray<TZULAppItem>& Applications() const { return applications_; }
    [[nodiscard]] const QuorArrays::TIArray<HWND>& Dialogs() const { return dialogs_; }

    static constexpr UINT kAppsMenuFirstId = 0x7A00;

  protected:
    void CreateParams(vcl::TCreateParams& p) override;
    LRESULT Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) override;

  private:
    void OpenPlayer();
    QuorArrays::TIArray<TZULAppItem> applications_;
    QuorArrays::TIArray<HWND> dialogs_;
};

extern TZULManager* ZULManager;
extern bool PlayerOpen;
extern bool TaskbarModeFlag;
