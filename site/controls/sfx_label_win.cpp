// The page label: opens and closes pages for the controls that send it
// site messages.
#include "site/controls/simple_kinds_win.h"

#include "core/main_thread_win.h"
#include "site/site_page_win.h"
#include "site/site_app_win.h"

#include <algorithm>

void RunAfterHandlers(std::function<void()> f) {
    // Posted calls run on this thread's message loop, after the handler that
    // posted them (and any it runs in) has returned.
    static zul::MainThreadCallWindow window;
    (void)zul::PostCall(window.Handle(), std::move(f));
}

TSSfxLabelCtrl::TSSfxLabelCtrl(TISitePage* page, TIStringParams& params) : TIControl(page, params) {
    style_ &= ~WS_BORDER;
    if (!page->design) {
        style_ &= ~WS_VISIBLE;
        visible_ = false;
    }
    numbers_ = zul::site::kinds::ReadPageLabel(custom);
}

void TSSfxLabelCtrl::ProcessSiteMessage() {
    switch (currentMessage) {
    case 60: { // SM_SFXLABEL_OPENPAGE
        const char* name = CurrentTextParam();
        if (!name) break;
        // Opening or closing may take this control's page: it happens once
        // the handlers have returned.
        RunAfterHandlers([pageName = std::string(name)] { OpenCloseSitePage(pageName); });
        break;
    }
    case 61: { // SM_SFXLABEL_CLOSEPAGE
        const char* name = CurrentTextParam();
        if (!name) break;
        TISitePage* calling = page;
        RunAfterHandlers([pageName = std::string(name), calling] {
            // The calling page counts only while it is still open.
            auto& open = OpenSitePages();
            TISitePage* still =
                std::find(open.begin(), open.end(), calling) != open.end() ? calling : nullptr;
            CloseSitePage(pageName, still);
        });
        break;
    }
    case 69: // SM_SFXLABEL_SFXLABELS: the effect panel's labels are not this control's
        break;
    default:
        TIControl::ProcessSiteMessage();
        break;
    }
}

extern "C" TIControl* _Create_SSfxLabelControl(TISitePage* page, TIStringParams& params) {
    return new TSSfxLabelCtrl(page, params);
}
