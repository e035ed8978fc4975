#include "library/open_dialog.h"

#include "core/options.h"

#include <cstdlib>

namespace zul::library {
namespace {

constexpr const char* kSection = "PlayerSettings";

} // namespace

int OpenDialogStartPage(bool shift, bool ctrl, const std::string& openDialClosedIn) {
    if (shift) return kFolderPage;
    if (ctrl) return kInternetPage;
    return static_cast<int>(std::strtol(openDialClosedIn.c_str(), nullptr, 10));
}

std::string FolderOfFile(const std::string& path) {
    const auto cut = path.find_last_of("\\:");
    if (cut == std::string::npos) return {};
    std::string folder = path.substr(0, cut + 1);
    const bool root = folder == "\\" || (folder.size() == 3 && folder[1] == ':');
    if (folder.back() == '\\' && !root) folder.pop_back();
    return folder;
}

std::optional<DialogChoice> AskOpenDialog(OpenDialog& dialog, bool shift, bool ctrl,
                                          const std::function<void(bool shown, int mode)>& showing) {
    TIOption playDirectories(kSection, "PlayDirectories");
    TIOption recurse(kSection, "RecurseDirectories");
    TIOption keepStructure(kSection, "KeepDirStructure");
    TIOption closedIn(kSection, "OpenDialClosedIn");
    dialog.startFolder = playDirectories.GetText();
    dialog.keepStructure = keepStructure.GetBool() ? 1 : 0;
    dialog.recurse = recurse.GetBool() ? 1 : 0;
    const int page = OpenDialogStartPage(shift, ctrl, closedIn.GetText());

    if (showing) showing(true, kFilePage);
    const bool chosen = dialog.Execute(page);
    const int mode = dialog.GetMode();
    if (showing) showing(false, mode);
    if (!chosen || mode == kInternetPage) return std::nullopt;

    DialogChoice choice;
    choice.mode = mode;
    choice.keepStructure = dialog.keepStructure != 0;
    choice.recurse = dialog.recurse != 0;
    if (mode == kFolderPage) {
        choice.folder = dialog.GetFolder();
        if (choice.folder.empty()) return std::nullopt;
        playDirectories.SetText(choice.folder);
    } else {
        choice.files = dialog.GetFiles();
        if (choice.files.empty()) return std::nullopt;
        playDirectories.SetText(FolderOfFile(choice.files.front()));
    }
    recurse.SetBool(choice.recurse);
    keepStructure.SetBool(choice.keepStructure);
    closedIn.SetReal(mode == kFolderPage ? kFilePage : mode);
    return choice;
}

} // namespace zul::library
