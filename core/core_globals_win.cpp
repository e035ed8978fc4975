// Globals of the application core that the message boxes and dialogs reach
// before (and without) the rest of the core.
#include "core/message_form_win.h"
#include "core/zul_manager_win.h"

HWND BackWindowHandle = nullptr;
TZULManager* ZULManager = nullptr;
bool PlayerOpen = false;
bool TaskbarModeFlag = false;
bool DialogActive = false;
