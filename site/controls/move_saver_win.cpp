// The move saver, and the base of the kinds that show nothing of their own.
#include "site/controls/page_kinds_win.h"

#include "site/site_page_win.h"

TIPageActingControl::TIPageActingControl(TISitePage* page, TIStringParams& params) : TIControl(page, params) {
    style_ &= ~WS_BORDER;
    if (!page->design) {
        style_ &= ~WS_VISIBLE;
        Hide();
    }
}

void TIPageActingControl::EditCustomParams() {
    page->editing = true;
    page->editing = false;
}

void TIMoveSaver::ProcessSiteMessage() {
    switch (currentMessage) {
    case zul::site::SM_PAGE_SIZED:
    case zul::site::SM_PAGE_MOVED:
        page->SavePageCaptionChanges();
        break;
    default:
        TIControl::ProcessSiteMessage();
        break;
    }
}

extern "C" TIControl* _Create_MoveSaver(TISitePage* page, TIStringParams& params) {
    return new TIMoveSaver(page, params);
}
