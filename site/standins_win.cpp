#include "site/standins_win.h"

#include "core/app_frame_win.h"

#include <algorithm>

bool TrayClickPending = false;

namespace {
bool terminating = false;
} // namespace

std::vector<TSiteMainPage*>& OpenSitePages() {
    static std::vector<TSiteMainPage*> pages;
    return pages;
}

void FitFormToScreen(vcl::TForm* form, bool shrink) {
    if (form && shrink) form->SetBounds(form->Left(), form->Top(), 1, 1);
}

void MinimizeSiteApp() {
    auto& pages = OpenSitePages();
    if (pages.empty()) return;
    TSiteMainPage* p = pages.front();
    if (p->HasOwnTaskbarButton())
        ShowWindow(p->GetHandle(), SW_MINIMIZE);
    else
        p->Hide();
}

void TerminateSiteApp() {
    if (terminating) return;
    terminating = true;
    auto& pages = OpenSitePages();
    while (!pages.empty())
        delete pages.back(); // the page leaves the list as it goes
    terminating = false;
}

bool IsSitePageOpened(const std::string& page) {
    for (auto* p : OpenSitePages())
        if (p->PageName() == page) return true;
    return false;
}

void OpenCloseSitePage(const std::string& page) {
    for (auto* p : OpenSitePages()) {
        if (p->PageName() == page) {
            SitePageCloseRequested(p);
            return;
        }
    }
    auto* opened =
        new TSiteMainPage(BackForm, "SiteSecondaryWindow", page, new TIPagesIniMemoInterface(), false);
    OpenSitePages().push_back(opened);
    opened->HandleNeeded();
}

void SitePageCloseRequested(TSiteMainPage* page) {
    if (terminating) return;
    auto& pages = OpenSitePages();
    if (!pages.empty() && pages.front() == page) {
        TerminateSiteApp();
        return;
    }
    if (std::find(pages.begin(), pages.end(), page) != pages.end()) delete page;
}

LRESULT DropFileOnSitePage(HDROP drop) {
    if (drop) DragFinish(drop);
    return 0;
}

void PastePageClosing(TSiteMainPage*) {}
void PastePage(TSiteMainPage*) {}
void SelectPageInSiteEditor(const std::string&, TIControl*) {}

void CloseSitePage(const std::string& page, TSiteMainPage* calling) {
    auto& pages = OpenSitePages();
    TSiteMainPage* target = nullptr;
    if (page == "None") {
        if (std::find(pages.begin(), pages.end(), calling) != pages.end()) target = calling;
    } else if (page == "LastPage") {
        if (!pages.empty()) target = pages.back();
    } else {
        for (auto* p : pages)
            if (p->PageName() == page || p->className == page) target = p;
    }
    if (target) SitePageCloseRequested(target);
}
