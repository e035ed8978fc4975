#include "app/browser_selection_win.h"

#include "app/back_window_win.h"
#include "library/plist_pane_win.h"
#include "app/zul_manager_win.h"
#include "browser/browser_window_win.h"
#include "download/download_manager_win.h"
#include "download/download_targets.h"
#include "download/download_texts.h"
#include "download/questions_win.h"
#include <optional>

void OpenBrowserWindow() {
    auto* w = new TAdvancedFileOpenForm(nullptr);
    w->OnItemsSelected = HandleSelectedUrls;
    w->Show();
}

namespace {

void Download(const std::vector<std::string>& urls) {
    if (!DownloadManager) return;
    TDownloadQuestionForm question;
    question.startNow = true;
    if (question.ShowModal() != TDownloadQuestionForm::kYes) return;
    const std::string folder = question.DirEdit.GetText();
    std::string session;
    for (const std::string& url : urls) {
        const std::optional<zul::download::UrlDownload> plan = zul::download::PlanUrlDownload(url, folder);
        if (!plan) {
            DownloadManager->messages.postBox("Can not download " + zul::download::ShownLocation(url),
                                              "Downloader");
            continue;
        }
        std::string target = plan->target;
        if (GetFileAttributesA(target.c_str()) != INVALID_FILE_ATTRIBUTES) {
            TDownOverwrite overwrite;
            overwrite.SetFileName(target);
            overwrite.SetFolder(folder);
            (void)overwrite.ShowModal();
            if (overwrite.Answer() == TDownOverwrite::kOverwrite)
                DeleteFileA(target.c_str());
            else if (overwrite.Answer() == TDownOverwrite::kRename)
                target = overwrite.NewName();
            else if (overwrite.Answer() != TDownOverwrite::kResume)
                continue;
        }
        // One session, named after the first address's server.
        if (session.empty()) session = DownloadManager->AddSession(plan->sessionName, plan->base);
        if (session.empty()) return;
        if (!DownloadManager->AddItem(session, target, plan->url, "", "", ""))
            DownloadManager->messages.postBox("Can not download " + zul::download::ShownLocation(url),
                                              "Downloader");
    }
    if (session.empty()) return;
    DownloadManager->StartSession(session);
    if (question.CheckBox1.Checked() && ZULManager)
        (void)ZULManager->OpenApplication(zul::kAppDownloader, "");
}

} // namespace

void HandleSelectedUrls(void*, const std::vector<std::string>& urls, const std::vector<std::string>* types,
                        bool download, bool keepStructure, bool recurse) {
    if (urls.empty()) return;
    for (const std::string& u : urls)
        RecordEvent(std::string(download ? "browser-download " : "browser-play ") + u);
    TPListTreeEdit* edit = SharedPListPane ? SharedPListPane->Edit() : nullptr;
    if (!edit) return;
    TPListTreeEdit::SelectedUrls selection;
    selection.mode = download ? 1 : 0;
    selection.links = urls;
    selection.contentTypes = types;
    selection.keepStructure = keepStructure;
    selection.recurse = recurse;
    if (edit->HandleSelectedUrls(selection) != 0 && !download) RecordEvent("browser-play-failed");
}

void ConnectBrowserSelections(TPListTreeEdit& edit) {
    edit.downloadSelectedUrls = Download;
}
