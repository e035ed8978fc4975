// The first instance's forms, message loop and shut-down, as the entry asks for them.
#include "app/first_instance_win.h"

#include "app/back_window_win.h"
#include "app/player_error_win.h"
#include "app/zul_manager_win.h"
#include "core/util/ipath.h"
#include "editor/site_editor_win.h"
#include "site/controls/presets_form_win.h"

#include <memory>

namespace zul {
namespace {
std::unique_ptr<vcl::TApplication> app;
} // namespace

void CreateFirstInstanceForms(HINSTANCE) {
    app = std::make_unique<vcl::TApplication>();
    app->Initialize();
    app->SetTitle("ZULPlayer");
    app->CreateForm<TBackForm>();
    app->CreateForm<TISiteEditor>();
    app->CreateForm<TPlayerError>();
    app->CreateForm<TPresetsForm>(nullptr, ipath("#\\siteapp.ini").str());
}

void OpenDownloaderAtStartUp() {
    RecordHandOver("downloader");
    if (ZULManager && !FindDownloaderWindow()) {
        vcl::TForm* d = CreateDownloaderWindow();
        ZULManager->AddAppForm(d, zul::kAppDownloader);
        d->Show();
    }
}

void RunFirstInstanceLoop() {
    if (app) app->Run();
}

void ShutDownFirstInstance(bool afterException) {
    if (ZULManager) ZULManager->ShutDownApplication();
    // After an escaped exception the process ends at once; nothing more is freed.
    if (afterException) return;
    if (app) app->DestroyForms();
    app.reset();
}

} // namespace zul
