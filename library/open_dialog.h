// The open dialog as the library's adding sees it: a file page (files chosen
// one by one), a folder page (a folder with "Include Subfolders" and "Keep
// Structure") and an internet page (which hands over to the browser). The
// dialog itself belongs to the browser; the library reaches it through this
// interface and a factory the program sets.
//
// AskOpenDialog runs one dialog the way the tree's Add does: the page it opens
// on, the start folder and the two folder options come from Options.ini
// [PlayerSettings], and what a successful dialog ended with is written back.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zul::library {

// Pages of the dialog (Execute's start page and GetMode).
enum : int { kFilePage = 0, kFolderPage = 1, kInternetPage = 2, kLastPage = 3 };

// What the adding hands the dialog about itself (the browser adds through it
// when the user picks links on the internet page).
struct OpenDialogRequest {
    void* target = nullptr; // the tree node that receives the items
    bool playlistsAsLists = false;
    bool replace = false;
    bool copyDataFiles = false;
    bool playerFlag = false;
    std::uint16_t word = 1;
};

class OpenDialog {
  public:
    virtual ~OpenDialog() = default;

    OpenDialogRequest request;
    std::string startFolder;
    // The front player's filter: description and mask pairs joined by "|".
    std::string filter;
    // The folder page's "Keep Structure" and "Include Subfolders": the start
    // state, and the user's choice afterwards.
    std::uint8_t keepStructure = 1;
    std::uint8_t recurse = 1;

    // Shows the dialog on a page (kFilePage, kFolderPage, kInternetPage is
    // taken as the file page, kLastPage the page it had last). True when
    // files or a folder were chosen; false when cancelled or when the
    // internet page was taken.
    [[nodiscard]] virtual bool Execute(int startPage) = 0;
    // The page it ended on: kFilePage, kFolderPage or kInternetPage.
    [[nodiscard]] virtual int GetMode() const = 0;
    [[nodiscard]] virtual std::vector<std::string> GetFiles() const = 0;
    [[nodiscard]] virtual std::string GetFolder() const = 0;
};

using OpenDialogFactory = std::function<std::unique_ptr<OpenDialog>()>;

// The page the dialog opens on: the folder page while Shift is down, else
// page 2 while Ctrl is down, else the number [PlayerSettings]
// OpenDialClosedIn holds (0 when it holds none).
[[nodiscard]] int OpenDialogStartPage(bool shift, bool ctrl, const std::string& openDialClosedIn);

// The folder of a chosen file: the path up to its last "\" or ":", without a
// trailing "\" unless that is a root ("C:\", "\").
[[nodiscard]] std::string FolderOfFile(const std::string& path);

// A successful dialog's outcome.
struct DialogChoice {
    int mode = kFilePage;
    std::vector<std::string> files; // the file page's files
    std::string folder;             // the folder page's folder
    bool keepStructure = false;
    bool recurse = false;
};

// Runs the dialog: start folder [PlayerSettings] PlayDirectories, the folder
// options from RecurseDirectories and KeepDirStructure, the start page as
// above. `showing` is told true just before the dialog shows and false once
// it is gone (with the page it ended on). A successful dialog writes
// PlayDirectories (the folder chosen, or the first file's folder), the two
// folder options and OpenDialClosedIn (0: the folder page is written as the
// file page); a cancelled one, or the internet page, writes nothing.
[[nodiscard]] std::optional<DialogChoice>
AskOpenDialog(OpenDialog& dialog, bool shift, bool ctrl,
              const std::function<void(bool shown, int mode)>& showing);

} // namespace zul::library
