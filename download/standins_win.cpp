#include "download/standins_win.h"

#include "core/app_frame_win.h"
#include "core/standin_form_win.h"

void OpenPreviewWindow(const std::string& text) {
    auto* f = new TStandInAppForm("IBrowserPreviewDialog", "ZUL Preview", zul::kAppPreview);
    (void)text;
    if (IAppRegistry* r = zul::AppRegistry()) r->AddAppForm(f, zul::kAppPreview);
    f->Show();
}
