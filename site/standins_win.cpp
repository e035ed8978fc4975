#include "site/standins_win.h"

#include "core/app_frame_win.h"
#include "core/util/ipath_win.h"

#include <algorithm>

bool TrayClickPending = false;

namespace {
bool terminating = false;
std::string SiteDescFile() {
    return ExecutableFolder() + "\\SiteDesc.ini";
}
} // namespace

std::vector<TSiteMainPage*>& OpenSitePages() {
    static std::vector<TSiteMainPage*> pages;
    return pages;
}

// ---- site storage: SiteDesc.ini sections
TIPagesIniMemoInterface::TIPagesIniMemoInterface() : file_(SiteDescFile()) {}

bool TIPagesIniMemoInterface::IsPageExists(const std::string& page) const {
    char buf[8];
    // A section exists when reading its key list gives anything.
    DWORD n = GetPrivateProfileSectionA(page.c_str(), buf, sizeof buf, file_.c_str());
    return n > 0;
}

std::string TIPagesIniMemoInterface::GetObjectClass(const std::string& page) const {
    char buf[256];
    GetPrivateProfileStringA(page.c_str(), "ClassName", "", buf, sizeof buf, file_.c_str());
    return buf;
}

// ---- site page
TSitePage<TIPagesIniMemoInterface>::TSitePage(vcl::TForm* parent, const std::string& windowName,
                                              const std::string& pageName, TIPagesIniMemoInterface* storage,
                                              int design)
    : vcl::TForm(parent), storage_(storage), pageName_(pageName) {
    (void)design;
    windowClassName = windowName;
    borderStyle = vcl::TBorderStyle::Dialog;
    SetCaption(pageName);
    auto& pages = OpenSitePages();
    int n = static_cast<int>(pages.size());
    SetBounds(120 + 30 * n, 120 + 30 * n, 320, 140);
    bool first = pages.empty();
    pages.push_back(this);
    IAppRegistry* registry = zul::AppRegistry();
    if (first && registry) {
        registry->AddAppForm(this, zul::kAppPlayer);
        registered_ = true;
    }
    Show();
}

TSitePage<TIPagesIniMemoInterface>::~TSitePage() {
    auto& pages = OpenSitePages();
    pages.erase(std::remove(pages.begin(), pages.end(), this), pages.end());
    DestroyHandle();
    if (IAppRegistry* r = zul::AppRegistry()) r->RemoveAppForm(this);
}

void TSitePage<TIPagesIniMemoInterface>::CreateParams(vcl::TCreateParams& p) {
    vcl::TForm::CreateParams(p);
    ownerless_ = TaskbarModeFlag;
    if (ownerless_) {
        p.parent = nullptr;
        p.exStyle |= WS_EX_APPWINDOW;
    } else {
        p.exStyle |= WS_EX_TOOLWINDOW;
    }
    p.style = (p.style | WS_SYSMENU | WS_MINIMIZEBOX) & ~WS_CLIPCHILDREN;
}

void TSitePage<TIPagesIniMemoInterface>::ChangeTaskbarShowStyle(bool ownButton) {
    bool old = TaskbarModeFlag;
    TaskbarModeFlag = ownButton;
    bool vis = HandleAllocated() && IsWindowVisible(GetHandle());
    std::string caption = GetText();
    RecreateWnd();
    SetText(caption);
    if (vis) Show();
    TaskbarModeFlag = old;
}

LRESULT TSitePage<TIPagesIniMemoInterface>::Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_CLOSE) {
        // Closing a page window closes it for good: the page object goes.
        PostMessageA(BackWindowHandle, WM_NULL, 0, 0);
        if (!terminating) {
            auto& pages = OpenSitePages();
            if (!pages.empty() && pages.front() == this)
                TerminateSiteApp();
            else
                delete this;
        }
        return 0;
    }
    return vcl::TForm::Dispatch(msg, wParam, lParam);
}

void TSitePage<TIPagesIniMemoInterface>::Paint(HDC dc) {
    RECT r;
    GetClientRect(GetHandle(), &r);
    SetBkMode(dc, TRANSPARENT);
    HGDIOBJ old = SelectObject(dc, vcl::DefaultFont());
    std::string t = "Site page \"" + pageName_ + "\" (no site description loaded)";
    DrawTextA(dc, t.c_str(), -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, old);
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
        delete pages.back();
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
            delete p;
            return;
        }
    }
    new TSiteMainPage(BackForm, "SiteSecondaryWindow", page, new TIPagesIniMemoInterface(), 0);
}
