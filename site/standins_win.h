// The site-application functions (opening and closing pages by name, the end
// of the site), page docking and the site editor's page selection, under the
// names they will have; replaced when they land. None of them pretends to
// have done work it cannot do.
#pragma once

#include "site/site_page_win.h"

#include <shellapi.h>

#include <string>
#include <vector>

// The open site pages in opening order; item 0 is the main page. The closing
// functions below delete the pages.
std::vector<TSiteMainPage*>& OpenSitePages();
void FitFormToScreen(vcl::TForm* form, bool shrink);
void MinimizeSiteApp();
// Deletes every open page, the last first; a second call while it runs does nothing.
void TerminateSiteApp();
// Site pages by name: whether one is open; open it when it is not, else close it.
[[nodiscard]] bool IsSitePageOpened(const std::string& page);
void OpenCloseSitePage(const std::string& page);
// A page window was asked to close: the main page ends the site, another
// page goes alone.
void SitePageCloseRequested(TSiteMainPage* page);
// Files dropped on a page: not taken yet (the drop is released).
LRESULT DropFileOnSitePage(HDROP drop);
// Docking: the page leaves its dock before it loads; a page that is no paste
// parent records the paste parent near it. Nothing docks yet.
void PastePageClosing(TSiteMainPage* page);
void PastePage(TSiteMainPage* page);
// Design mode: the site editor selects the page a control links to.
void SelectPageInSiteEditor(const std::string& page, TIControl* clicked);
// Set by the tray icon's click until the double-click time has passed.
extern bool TrayClickPending;
// Closes an open page: "None" is the calling page, "LastPage" the page opened
// last; any other text names a page or its class. Closing the main page ends
// the site. Must not run under a handler of the page it closes.
void CloseSitePage(const std::string& page, TSiteMainPage* calling);
