// What the assembled program (its back window and applications registry)
// gives the layers below it: the back window, the flags its windows share and
// the registry that application windows and dialogs report to. The assembly
// sets each of these and clears it before the object behind it goes; until
// then they are empty and reporting to the registry does nothing. Main thread
// only, except BackWindowHandle, which any thread reads to post requests to.
#pragma once

#include "core/instance_names.h"
#include "platform/vcl/vcl_win.h"

#include <cstdint>

// The back window: the main form, owner of every site page window, and the
// receiver of the main-thread requests (message boxes, the player's error).
extern HWND BackWindowHandle;
extern vcl::TForm* BackForm;

// A page window made while this is set gets a taskbar button of its own and no
// owner window; otherwise it is a tool window.
extern bool TaskbarModeFlag;
// Set by a click on the tray icon until the double-click time has passed.
extern bool TrayClickPending;
// Set while one of the program's dialogs or input boxes is up: the in-program
// hot keys are off meanwhile.
extern bool DialogActive;

// The applications registry as the layers below the assembly reach it.
class IAppRegistry {
  public:
    // Application windows by kind (a zul::AppKind: the player's main page, the
    // downloader, a browser window, the preview). The last one leaving ends the
    // program.
    virtual void AddAppForm(vcl::TForm* form, int kind) = 0;
    virtual void RemoveAppForm(vcl::TForm* form) = 0;
    [[nodiscard]] virtual std::int32_t AppCount() const = 0;
    // The program's dialogs while they are up: kept above the other windows.
    virtual void AddDialogWindow(HWND window) = 0;
    virtual void RemoveDialogWindow(HWND window) = 0;

  protected:
    ~IAppRegistry() = default;
};

namespace zul {

// The registry installs itself when it is made and takes itself out when it goes.
void SetAppRegistry(IAppRegistry* registry);
[[nodiscard]] IAppRegistry* AppRegistry();

} // namespace zul
