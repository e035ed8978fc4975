// Download Link: the library elements that name another user's file or a URL
// get their file into the data folder of their list, through sessions of the
// download manager. And the links chosen in the browser: played through
// "Last Opened" or downloaded.
#include "library/tree_edit_win.h"

#include "library/element_making.h"
#include "library/list_commands.h"
#include "playlist/library_env.h"
#include "playlist/plist.h"
#include "playlist/tree_pictures.h"

#include <set>

namespace {

constexpr std::int8_t kModeProperties = 4;

} // namespace

void TPListTreeEdit::DownloadLinkedFiles() {
    const HTREEITEM node = Target();
    if (!node || !tree_.Parent(node) || tree_.IsNetworkNode(node) != 0 || !CanDownloadLinks()) return;
    std::vector<HTREEITEM> items;
    if (state.source == 1) {
        if (listSelection) items = listSelection();
        if (items.empty()) return;
    } else {
        items = {node};
    }
    const std::optional<bool> showProgress = linkDownloads.askStartNow();
    if (!showProgress) return;
    // The files are not there before their sessions run: names handed out in
    // this run count as taken, so two elements never share a target.
    std::set<std::string> handedOut;
    for (const HTREEITEM item : items) {
        if (!tree_.Contains(item) || tree_.DeletedNodes().IsDeleted(item, false)) continue;
        const std::string path = tree_.GetNodePath(item);
        const TPList entry(path, 0, kKindUnclassified, kModeProperties);
        // Only elements are files of their list; a list's own Path is not fetched here.
        if (entry.GetKind() != kKindElement) continue;
        const std::optional<zul::library::LinkDownload> plan =
            zul::library::PlanLinkDownload(entry.Path, GetNetworkLinkAddress);
        if (!plan) continue;
        const std::string folder = GetDataFilesDir(path);
        if (folder.empty()) {
            plist::NumberedMessage(4);
            return;
        }
        std::string target = MakeFreeTargetName(plan->fileName, folder);
        for (int n = 0; handedOut.count(zul::library::UpperCase(target)); ++n)
            target = MakeFreeTargetName(std::to_string(n) + plan->fileName, folder);
        handedOut.insert(zul::library::UpperCase(target));
        if (plan->base.empty()) {
            plist::ShowMessageBox("Can not find reference to " + plan->sourceName, "Error!");
            return;
        }
        const std::string session = linkDownloads.addSession(plan->sourceName, plan->base);
        if (session.empty()) {
            plist::ShowMessageBox("Can not create session to download from " + plan->sourceName, "Error!");
            return;
        }
        (void)linkDownloads.addItem(session, target, plan->source, ElementListFile(plist::ParentPath(path)),
                                    plist::LastComponent(path), "Path");
        linkDownloads.startSession(session);
    }
    if (*showProgress && linkDownloads.showProgress) linkDownloads.showProgress();
}

int TPListTreeEdit::HandleSelectedUrls(const SelectedUrls& selection) {
    if (selection.mode == 0) return AddSelectedUrlsToList(selection);
    if (selection.mode != 1 || selection.links.empty() || !downloadSelectedUrls) return -1;
    downloadSelectedUrls(selection.links);
    return 0;
}

int TPListTreeEdit::AddSelectedUrlsToList(const SelectedUrls& selection) {
    if (selection.links.empty() || !addingContext) return -1;
    std::vector<std::string> links = selection.links;
    if (selection.contentTypes)
        for (std::size_t i = 0; i < links.size() && i < selection.contentTypes->size(); ++i)
            if (!(*selection.contentTypes)[i].empty())
                links[i] += std::string(zul::library::kContentTypeMarker) + (*selection.contentTypes)[i];
    // "Last Opened" under the library root, made when missing.
    if (!tree_.LibraryRoot()) tree_.InitView();
    if (!TPList().EnsureFavoritesLists(&tree_)) return -1;
    const HTREEITEM lastOpened = tree_.AddLibraryRootChild("Last Opened", kTreePictureEmptyFolder);
    if (!lastOpened) return -1;
    if (!tree_.FirstChild(lastOpened)) (void)tree_.FillNodeChildren(lastOpened);
    if (adding_.AddFiles(lastOpened, false, links, selection.keepStructure, selection.recurse, true,
                         addingContext()) == -1)
        return -1;
    if (!tree_.CanPlay()) return -1;
    tree_.PlayNode(lastOpened);
    return 0;
}
