// The player application as a set of open site page windows: opening and
// closing pages by name or class (in the main window, or in windows of their
// own in multiple-pages mode), ending and minimising the whole site,
// remembering the open pages for the next run, and the site-wide questions
// (files dropped on a page, folders the site may delete, pages that show the
// desktop). Main thread only.
#pragma once

#include "site/site_page_win.h"

#include <shellapi.h>

#include <string>
#include <vector>

class TICombinedRegion;

// The open site pages in opening order; item 0 is the main page. A page leaves
// the list when it is deleted; the closing functions below delete the pages.
std::vector<TSiteMainPage*>& OpenSitePages();

// Opens a page (a page name or a class name): in a window of its own in
// multiple-pages mode (classes other than "Interface" and "WinShade"), else
// by switching the main window to it. False when no site is open, the main
// page is being designed, the class is open already, or the page is unknown
// while an "Interface" page is open.
bool OpenSitePage(const std::string& page);
// Closes the page of that name's class (the main page's class ends the site);
// "LastPage" switches `window` back to its previous page (outside
// multiple-pages mode), "None" or an empty name closes `window`'s class.
bool CloseSitePage(const std::string& page, TSiteMainPage* window);
// Closes the page when one of its class is open, else opens it.
bool OpenCloseSitePage(const std::string& page);
[[nodiscard]] bool IsSitePageOpened(const std::string& page);
// Minimises the main page when it has a taskbar button, else hides it; the
// other pages follow it.
void MinimizeSiteApp();
// Saves the open pages, then deletes every page, the last first; a second call
// while it runs does nothing.
void TerminateSiteApp();
// Writes the open pages' classes and the main page's back page to SiteApp.ini
// ("HomePageName", "LastPageName"); once a run.
void SaveOpenedSitePages();
// A page window was asked to close: the main page ends the site, another page
// goes alone.
void SitePageCloseRequested(TSiteMainPage* page);
// Files dropped on a page or a control become the "Last Opened" list and play;
// the drop is released. The number of files taken.
LRESULT DropFileOnSitePage(HDROP drop);
// Whether the site may delete the folder: only the program folder's
// "Pictures" folder and what lies below it, never through a reparse point.
[[nodiscard]] bool AllowSDeleteDir(const std::string& folder);
// Whether an open page of class "Interface" ("PlayList") shows the desktop
// behind it.
[[nodiscard]] bool NeedBkPictureForPlayer();
[[nodiscard]] bool NeedBkPictureForPlayList();
// Gives the page's Caption record the region (the skin importer's pages); a
// page without a Caption record stays as it is.
void SetSiteInterfaceRegion(const std::string& page, const TICombinedRegion& region);
// With shrink set the form becomes 1 x 1 pixel.
void FitFormToScreen(vcl::TForm* form, bool shrink);
// Design mode: the site editor selects the page a control links to.
void SelectPageInSiteEditor(const std::string& page, TIControl* clicked);
