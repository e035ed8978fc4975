#include "audio/standins_win.h"

TPluginsManagerWindow::TPluginsManagerWindow(vcl::TWinControl* owner, const std::string& name)
    : vcl::TWinControl(owner) {
    SetText(name);
}

void TPluginsManagerWindow::CreateParams(vcl::TCreateParams& p) {
    vcl::TWinControl::CreateParams(p);
    p.className = "TPluginsManagerWindow";
}
