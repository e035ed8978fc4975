#include "core/standins_win.h"

#include "core/back_window_win.h"
#include "core/message_form_win.h"
#include "core/zul_manager_win.h"
#include "download/downloader_form_win.h"

#include <algorithm>

bool TrayClickPending = false;

namespace {
bool terminating = false;
std::vector<vcl::TForm*>& AppForms() {
    static std::vector<vcl::TForm*> forms;
    return forms;
}
std::string SiteDescFile() {
    return ExecutableFolder() + "\\SiteDesc.ini";
}
} // namespace

std::vector<TSiteMainPage*>& OpenSitePages() {
    static std::vector<TSiteMainPage*> pages;
    return pages;
}

// ---- playlist pane
TPTreeListView::TPTreeListView(HWND parent) : vcl::TWinControl(nullptr) {
    SetParentWindow(parent);
}

void TPTreeListView::CreateParams(vcl::TCreateParams& p) {
    vcl::TWinControl::CreateParams(p);
    p.className = "TPTreeListView";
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
    if (first && ZULManager) {
        ZULManager->AddAppForm(this, 0);
        registered_ = true;
    }
    Show();
}

TSitePage<TIPagesIniMemoInterface>::~TSitePage() {
    auto& pages = OpenSitePages();
    pages.erase(std::remove(pages.begin(), pages.end(), this), pages.end());
    DestroyHandle();
    if (ZULManager) ZULManager->RemoveAppForm(this);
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

void OpenClosePlayListPage() {
    OpenCloseSitePage("PlayList");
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

// ---- plug-ins window
TPluginsManagerWindow::TPluginsManagerWindow(vcl::TWinControl* owner, const std::string& name)
    : vcl::TWinControl(owner) {
    SetText(name);
}

void TPluginsManagerWindow::CreateParams(vcl::TCreateParams& p) {
    vcl::TWinControl::CreateParams(p);
    p.className = "TPluginsManagerWindow";
}

// ---- application windows of other subsystems
TStandInAppForm::TStandInAppForm(const char* className, const char* caption, int kind)
    : vcl::TForm(nullptr), kind_(kind) {
    windowClassName = className;
    borderStyle = vcl::TBorderStyle::Sizeable;
    SetCaption(caption);
    int n = static_cast<int>(AppForms().size());
    SetBounds(200 + 30 * n, 200 + 30 * n, 420, 160);
    AppForms().push_back(this);
}

TStandInAppForm::~TStandInAppForm() {
    auto& f = AppForms();
    f.erase(std::remove(f.begin(), f.end(), this), f.end());
    DestroyHandle();
    if (ZULManager) ZULManager->RemoveAppForm(this);
}

LRESULT TStandInAppForm::Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_CLOSE) {
        delete this;
        return 0;
    }
    return vcl::TForm::Dispatch(msg, wParam, lParam);
}

void TStandInAppForm::Paint(HDC dc) {
    RECT r;
    GetClientRect(GetHandle(), &r);
    SetBkMode(dc, TRANSPARENT);
    HGDIOBJ old = SelectObject(dc, vcl::DefaultFont());
    DrawTextA(dc, "This application is not part of this build yet.", -1, &r,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, old);
}

// The downloader window: made here without joining the registry (the callers
// register it); its tree loads the stored sessions when it is made.
vcl::TForm* CreateDownloaderWindow() {
    if (Form9) return Form9;
    auto* window = new TForm9();
    window->HandleNeeded();
    return window;
}

vcl::TForm* FindDownloaderWindow() {
    return Form9;
}

vcl::TForm* CreateBrowserWindow() {
    auto* f = new TStandInAppForm("TAdvancedFileOpenForm", "ZUL Browser", 2);
    if (ZULManager) ZULManager->AddAppForm(f, 2);
    return f;
}

void EnsureURLMimeCatcher() {}

void OpenPreviewWindow(const std::string& text) {
    auto* f = new TStandInAppForm("IBrowserPreviewDialog", "ZUL Preview", 3);
    (void)text;
    if (ZULManager) ZULManager->AddAppForm(f, 3);
    f->Show();
}

// ---- site editor
TISiteEditor::TISiteEditor() : vcl::TForm(nullptr) {
    windowClassName = "TISiteEditor";
    borderStyle = vcl::TBorderStyle::Sizeable;
    SetCaption("ZUL Site Editor");
    SetBounds(160, 160, 420, 160);
    if (SiteAppSettings.openMode == 0) Show();
}

LRESULT TISiteEditor::Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_CLOSE) {
        Hide();
        // In design mode the editor is the program's only window: closing it
        // ends the program as the last application would.
        if (SiteAppSettings.openMode == 0 && ZULManager && ZULManager->AppCount() == 0)
            ZULManager->RemoveAppForm(this);
        return 0;
    }
    return vcl::TForm::Dispatch(msg, wParam, lParam);
}

void TISiteEditor::Paint(HDC dc) {
    RECT r;
    GetClientRect(GetHandle(), &r);
    SetBkMode(dc, TRANSPARENT);
    HGDIOBJ old = SelectObject(dc, vcl::DefaultFont());
    DrawTextA(dc, "Design mode (SiteApp.ini OpenMode 0): the site editor is not part of this build yet.", -1,
              &r, DT_CENTER | DT_VCENTER | DT_WORDBREAK | DT_NOPREFIX);
    SelectObject(dc, old);
}
