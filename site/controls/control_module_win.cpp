#include "site/controls/control_module_win.h"

#include "site/controls/oscillo_control_win.h"
#include "site/controls/sfx_control_win.h"
#include "site/site_page_win.h"
#include "site/site_report.h"
#include "site/standins_win.h"

TSAPlayer* PlayerFace = nullptr;

extern "C" TIControl* _Create_EmptyWindow(TISitePage* page, TIStringParams& params) {
    return CreateEmptyWindowControl(page, params);
}

const zul::pic::TPicture& EmptyPicture() {
    static const zul::pic::TPicture picture = [] {
        zul::pic::TPicture p;
        p.SetBitmap(zul::pic::Bitmap(1, 1));
        return p;
    }();
    return picture;
}

void OpenClosePlayListPage() {
    OpenCloseSitePage("PlayList");
}

void OpenCloseSFXPage() {
    OpenCloseSitePage("SFX");
}

bool IsSysCommandButton(const TIControl*) {
    return false;
}

void ReportCorruptCustomRecord(const TIControl& control) {
    zul::site::Report("Error in section: " + (control.page ? control.page->currentPage : std::string()) +
                          " key: Control" + std::to_string(control.id) + " Custom{ .. ?? .. }",
                      zul::site::kCorruptCaption);
}

namespace zul::site {
int KeepControlFactories() {
    volatile TControlFactory factories[] = {&_Create_EmptyWindow, &_Create_SOscillo, &_Create_SSFXControl};
    return static_cast<int>(sizeof factories / sizeof factories[0]);
}
} // namespace zul::site
