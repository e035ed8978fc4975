// The desktop picture.
#include "core/util/wnd_region_win.h"

#include "site/controls/page_kinds_win.h"

#include "core/site_settings.h"
#include "core/util/ipath.h"
#include "site/background_layout.h"
#include "site/site_app_win.h"
#include "site/site_background_win.h"
#include "site/site_page_win.h"

#include <filesystem>
#include <vector>

namespace {

bool FileThere(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(FileSystemPath(ipath(path).str()), ec);
}

// Hides, then shows again, the visible windows of the docking lists, so that
// everything behind them is painted anew.
void RepaintDockingWindows() {
    std::vector<HWND> shown;
    for (const auto* list : {&PasteParentRegions, &PasteChildRegions})
        for (std::int32_t i = 0; i < list->GetCount(); ++i) {
            HWND w = (*list)[i] ? (*list)[i]->PageWindow() : nullptr;
            if (w && IsWindowVisible(w)) shown.push_back(w);
        }
    for (HWND w : shown)
        ShowWindow(w, SW_HIDE);
    for (HWND w : shown)
        ShowWindow(w, SW_SHOWNOACTIVATE);
}

} // namespace

void TIDesktopPicture::OnSetPicture(const char* path) {
    TISiteBackgroundImage& background = page->Background();
    zul::site::kinds::DesktopPictureAsk ask;
    ask.pageShowsDesktop = background.appearEffect != 0;
    ask.openPages = static_cast<int>(OpenSitePages().size());
    ask.hasText = path != nullptr;
    ask.text = path ? path : "";
    ask.current = background.desktopPictureFile.relative();
    ask.defBackDesktop = SiteAppSettings.defBackDesktop;
    ask.state = page->desktopPictureState;
    ask.exists = FileThere;
    const zul::site::kinds::DesktopPicturePlan plan = zul::site::kinds::PlanDesktopPicture(ask);
    if (plan.ignored) return;

    background.desktopPictureFile = plan.picture;
    background.DeleteDesktopPicture();
    if (plan.takeSnapshotAfresh) {
        // The page leaves the screen before the next snapshot is taken.
        FreeDesktopSnapshot();
        DesktopSnapshotFlag = true;
        page->Hide();
        Sleep(100);
    }
    if (plan.loadDefault) {
        if (zul::pic::TPicture* desktop = background.ReadDesktopPicture()) {
            desktop->SetBitmap(zul::site::StretchAveraged(desktop->Pixels(), page->Width(), page->Height()));
            background.RefreshImage(false);
        }
    }
    if (plan.repaintBorders) RepaintDockingWindows();
    background.RefreshImage(false);
    page->desktopPictureState = plan.state;
    if (plan.takeSnapshotAfresh) {
        page->Show();
        DesktopSnapshotFlag = false;
    }
}

void TIDesktopPicture::ProcessSiteMessage() {
    if (currentMessage == zul::site::SM_DSKPIC_SETPICTURE) {
        // A text from this process's site messages, or none; a parameter
        // that is no text of ours is not read.
        if (currentParam && !CurrentTextParam()) return;
        OnSetPicture(currentParam ? CurrentTextParam() : nullptr);
        return;
    }
    TIControl::ProcessSiteMessage();
}

extern "C" TIControl* _Create_DesktopPicture(TISitePage* page, TIStringParams& params) {
    return new TIDesktopPicture(page, params);
}
