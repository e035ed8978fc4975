#include "browser/standins_win.h"

#include "core/app_frame_win.h"
#include "core/standin_form_win.h"

vcl::TForm* CreateBrowserWindow() {
    auto* f = new TStandInAppForm("TAdvancedFileOpenForm", "ZUL Browser", zul::kAppBrowser);
    if (IAppRegistry* r = zul::AppRegistry()) r->AddAppForm(f, zul::kAppBrowser);
    return f;
}

void EnsureURLMimeCatcher() {}
