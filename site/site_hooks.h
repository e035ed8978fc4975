// What the site framework asks of subsystems above it, filled in by the
// program's assembly; until a hook is set the framework goes on without it.
#pragma once

#include "site/site_messages.h"

#include <functional>
#include <string>
#include <vector>

class TIControl;

namespace zul::site {

// Makes an interface's picture folder hold the Winamp skin the options name
// for the page's class (the skin importer; arguments: the page's picture
// folder, the page name, the skin name).
using WinampSkinCheckFn =
    std::function<void(const std::string& folder, const std::string& page, const std::string& skin)>;
void SetWinampSkinCheck(WinampSkinCheckFn fn);
[[nodiscard]] const WinampSkinCheckFn& WinampSkinCheck();
// Settles a page's picture folder that a replacement of it, cut short by a
// crash, left half done (the skin importer; arguments: the page's picture
// folder, the page name), before the page reads its pictures.
using PictureFolderSettleFn = std::function<void(const std::string& folder, const std::string& page)>;
void SetPictureFolderSettle(PictureFolderSettleFn fn);
[[nodiscard]] const PictureFolderSettleFn& PictureFolderSettle();

// The player's popup menu, popped up with its options items enabled at the
// screen point (a right click on a page that no control kept for itself).
using PlayerMenuFn = std::function<void(int x, int y)>;
void SetPlayerMenu(PlayerMenuFn fn);
[[nodiscard]] const PlayerMenuFn& PlayerMenu();

// Files dropped on a page or a control: they become the "Last Opened" list,
// which plays from its first file; the answer is how many were taken.
using DroppedFilesFn = std::function<int(const std::vector<std::string>& files)>;
void SetDroppedFiles(DroppedFilesFn fn);
[[nodiscard]] const DroppedFilesFn& DroppedFiles();

// The site editor in design mode: the id of the control its edit frame stands
// on (-1 for none), selecting a control of the design page by id, and
// selecting the page a clicked control links to. Its dialogs, which the
// control kinds open from their EditCustomParams: the kind's parameter dialog,
// modal over the control, true when its Ok wrote a new Custom record into the
// control (false on Cancel, for a kind without a dialog, and for a record the
// dialog cannot read, which it reports); and the site-message editor on one
// of the control's lists under a caption, true when its Ok wrote the list back.
struct SiteEditorHooks {
    std::function<int()> editedControl;
    std::function<void(int id)> selectControl;
    std::function<void(const std::string& page)> selectPage;
    std::function<bool(TIControl& control)> paramsDialog;
    std::function<bool(TIControl& control, const std::string& caption, TIArraySiteMsgs& list)> messagesDialog;
};
void SetSiteEditorHooks(SiteEditorHooks hooks);
[[nodiscard]] const SiteEditorHooks& SiteEditor();

// The Options dialog opened at a category path ("Plugins\ZUL Man"): made and
// shown modally when it is not open, else the category is selected.
using OptionsDialogFn = std::function<void(const std::string& category)>;
void SetOptionsDialog(OptionsDialogFn fn);
[[nodiscard]] const OptionsDialogFn& OptionsDialog();

} // namespace zul::site
