// The page control: a second page hosted inside a control.
#include "core/util/wnd_region_win.h"

#include "site/controls/page_kinds_win.h"

#include "site/controls/control_module_win.h"
#include "site/controls/simple_kinds_win.h"
#include "site/site_page_win.h"
#include "site/site_store.h"

#include <functional>
#include <vector>

using zul::site::kinds::RecordRead;

namespace {

// A page that lives inside the page of its host control: a child window of
// that page, placed by its own Caption record inside it, and never docked to
// the site's top-level pages (it moves with its host). The control itself
// stays out of sight.
class THostedSitePage final : public TISitePage {
  public:
    // loaded runs each time the page has loaded its controls.
    THostedSitePage(TISitePage* host, const std::string& pageName, std::function<void()> loaded)
        : TISitePage(nullptr, "", pageName, new TIPagesIniMemoInterface(), false), host_(host),
          loaded_(std::move(loaded)) {}
    // A page being dropped tells its control nothing more.
    void Detach() { loaded_ = nullptr; }

  protected:
    void CreateParams(vcl::TCreateParams& p) override {
        TISitePage::CreateParams(p);
        p.style = (p.style & ~static_cast<DWORD>(WS_POPUP | WS_SYSMENU)) | WS_CHILD | WS_CLIPSIBLINGS;
        p.exStyle &= ~static_cast<DWORD>(WS_EX_APPWINDOW | WS_EX_TOOLWINDOW);
        p.parent = host_->GetHandle();
    }
    void CreateWnd() override {
        // Made while a control's handler runs, the page loads once the
        // handlers have returned (a posted switch, below).
        TISitePage::CreateWnd();
        Loaded();
    }
    LRESULT Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) override {
        const LRESULT r = TISitePage::Dispatch(msg, wParam, lParam);
        if (msg == WM_SITE_SWITCH_PAGE || msg == WM_SITE_RELOAD_PAGE) Loaded();
        return r;
    }

  private:
    void Loaded() {
        // A page loaded in place joined the docking lists.
        LeaveDockingLists();
        if (HandleAllocated()) {
            // Above the host's background, and painted whole: a page loaded
            // after its host's last rebuild is not part of it.
            SetWindowPos(GetHandle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
            RedrawWindow(GetHandle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
        }
        if (loaded_) loaded_();
    }
    void LeaveDockingLists() {
        TIWndRegion* mine = &Region();
        for (std::int32_t i = PasteParentRegions.GetCount() - 1; i >= 0; --i)
            if (PasteParentRegions[i] == mine) PasteParentRegions.DeleteAt(i);
        for (std::int32_t i = PasteChildRegions.GetCount() - 1; i >= 0; --i)
            if (PasteChildRegions[i] == mine) {
                PasteChildRegions.DeleteAt(i);
                PasteChildTargets.DeleteAt(i);
            }
        for (std::int32_t i = 0; i < PasteChildTargets.GetCount(); ++i)
            if (PasteChildTargets[i] == mine) PasteChildTargets[i] = nullptr;
    }
    TISitePage* host_;
    std::function<void()> loaded_;
};

} // namespace

TISitePageControl::TISitePageControl(TISitePage* page, TIStringParams& params)
    : TIPageActingControl(page, params) {
    TISitePageControl::InitPublishedFields();
    ReadParamsFromString();
}

TISitePageControl::~TISitePageControl() {
    // The hosted page goes before the window it lives in.
    hosted_.reset();
}

void TISitePageControl::InitPublishedFields() {
    TIControl::InitPublishedFields();
    published.Publish("PageName", 1, "Page Name.", &fPageName);
    published.Publish("AutoCreate", 0, "If 1 Then Create Page When Creating Control.", &fAutoCreate);
    published.Publish("RememberState", 0, "If 1 Then Remember Page Page State.", &fRememberState);
}

void TISitePageControl::ReadParamsFromString() {
    zul::site::kinds::SitePageRecord r;
    const RecordRead read = zul::site::kinds::ReadSitePage(custom, r, {&lists_[0], &lists_[1], &lists_[2]});
    if (read == RecordRead::Empty) return;
    fPageName = r.pageName;
    fAutoCreate = r.autoCreate;
    fRememberState = r.rememberState;
    if (read == RecordRead::Damaged) ReportCorruptCustomRecord(*this);
    if (fAutoCreate == 1) CreatePage();
}

void TISitePageControl::CreatePage() {
    DestroyPage();
    hosted_ = std::make_unique<THostedSitePage>(page, fPageName, [this] { FindRouter(); });
    hosted_->SetParent(page);
    // The hosted page loads with its window (a host page without one yet
    // makes it with its own); the router is looked up when it has loaded.
    if (page->HandleAllocated()) hosted_->HandleNeeded();
}

void TISitePageControl::FindRouter() {
    router_ = -1;
    if (!hosted_) return;
    std::vector<std::string> records;
    for (int i = 0; i < hosted_->ControlCount(); ++i)
        records.push_back(hosted_->Control(i)->custom);
    router_ = zul::site::kinds::FindRouter(records);
}

void TISitePageControl::DestroyPage() {
    router_ = -1;
    if (!hosted_) return;
    std::unique_ptr<TISitePage> gone = std::move(hosted_);
    static_cast<THostedSitePage*>(gone.get())->Detach();
    if (TIControl::HandlersRunning() > 1) {
        // A handler besides this control's may belong to a control of the
        // hosted page: the page leaves the screen now and goes once the
        // handlers have returned.
        gone->Hide();
        TISitePage* raw = gone.release();
        RunAfterHandlers([raw] { delete raw; });
    }
}

void TISitePageControl::SavePageState() {
    if (fRememberState != 1) return;
    fAutoCreate = hosted_ ? 1 : 0;
    zul::site::kinds::WriteSitePageState(custom, fPageName, hosted_ != nullptr);
    SaveControl();
}

void TISitePageControl::EditCustomParams() {
    // With AutoCreate the page is made again by the reading.
    (void)RunParamsDialog(*this);
    ReadParamsFromString();
}

void TISitePageControl::ProcessSiteMessage() {
    switch (currentMessage) {
    case zul::site::SM_SITEPAGE_CREATEPAGE:
        CreatePage();
        SendSiteMessages(lists_[zul::site::kinds::kSitePageCreated], false);
        return;
    case zul::site::SM_SITEPAGE_DESTROYPAGE:
        DestroyPage();
        SavePageState();
        SendSiteMessages(lists_[zul::site::kinds::kSitePageDestroyed], false);
        return;
    case zul::site::SM_SITEPAGE_SETNEWPAGE: {
        const char* name = CurrentTextParam();
        if (!name) return; // no text of this program's site messages
        fPageName = name;
        if (hosted_) CreatePage();
        SendSiteMessages(lists_[zul::site::kinds::kSitePageRenamed], false);
        return;
    }
    default:
        break;
    }
    // Anything else goes on into the hosted page through its router, then to
    // the base. A text travels on only when it is a text of this program's.
    if (hosted_ && router_ >= 0 && router_ < hosted_->ControlCount()) {
        const bool text = zul::site::SiteMessageParamUse(currentMessage) == zul::site::SiteParamUse::Text;
        if (!text || CurrentTextParam())
            (void)hosted_->Control(router_)->SendSiteMessage(currentMessage, currentParam, false);
    }
    TIControl::ProcessSiteMessage();
}

extern "C" TIControl* _Create_SitePage(TISitePage* page, TIStringParams& params) {
    return new TISitePageControl(page, params);
}
