// The globals of core/app_frame_win.h: empty until the program's assembly sets them.
#include "core/app_frame_win.h"

HWND BackWindowHandle = nullptr;
vcl::TForm* BackForm = nullptr;
bool TaskbarModeFlag = false;
bool TrayClickPending = false;
bool DialogActive = false;

namespace zul {
namespace {
IAppRegistry* registry = nullptr;
} // namespace

void SetAppRegistry(IAppRegistry* r) {
    registry = r;
}

IAppRegistry* AppRegistry() {
    return registry;
}

} // namespace zul
