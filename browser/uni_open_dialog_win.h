// TUniOpenDialog, the open dialog through which files, folders and links are
// added to the library: the file page is TIOpenDialog, the system's open
// dialog with its panel ("ZUL &Internet Browser...", "&Directory..."; several
// files at once, the players' filter), the folder page is TOpenDirDialog, the
// system's folder browser with two check boxes of ours, and the internet page
// hands over to the browser application and ends the dialog.
//
// Tests answer the file page through SetFilePageAnswer and the folder page
// through TOpenDirDialog::SetAnswer (the system's boxes are not shown then).
// Without them, ZUL_MODAL_ANSWER makes both cancel themselves once on screen.
#pragma once

#include "library/open_dialog.h"
#include "platform/vcl/vcl_win.h"

#include <functional>
#include <string>
#include <vector>

// The folder picker: the system's browse-for-folder box, started by this
// control (whose window receives WM_OPENDIR_SUBCLASS and owns the box), with
// "Include Subfolders" (777) and "Keep Structure" (778) added to the box's
// window; "Keep Structure" is disabled while "Include Subfolders" is
// unchecked. The owner holds the control.
//
// Tests answer it through SetAnswer (the system's box is not shown then).
// Without that, ZUL_MODAL_ANSWER makes the box cancel itself once it is up.
class TOpenDirDialog : public vcl::TCustomControl {
  public:
    enum : int { kIncludeSubfoldersBox = 777, kKeepStructureBox = 778 };

    explicit TOpenDirDialog(vcl::TWinControl* owner);
    TOpenDirDialog(vcl::TWinControl* owner, bool showBoxes);
    ~TOpenDirDialog() override;

    // The folder and the flags are in and out: the folder only when one was
    // chosen, the flags always (the boxes' last states).
    bool Execute(std::string& folder);
    bool Execute(std::string& folder, bool& includeSubfolders, bool& keepStructure);

    bool IncludeSubfolders = false;
    bool KeepStructure = false;
    bool ShowBoxes = true;
    std::string Folder;

    // Test seam: answers the picker in place of the system's box; it may
    // change Folder and the two flags and returns whether a folder was chosen
    // (null: the system's box again).
    static void SetAnswer(std::function<bool(TOpenDirDialog&)> answer);

  protected:
    LRESULT Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) override;

  private:
    static int CALLBACK BrowseCallback(HWND browse, UINT msg, LPARAM lParam, LPARAM data);
    static LRESULT CALLBACK BrowseWindowProc(HWND browse, UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT BrowseMessage(HWND browse, UINT msg, WPARAM wParam, LPARAM lParam);
    void AddBoxes(HWND browse);

    bool subclassed_ = false;
    WNDPROC replaced_ = nullptr;
    HWND includeBox_ = nullptr;
    HWND keepBox_ = nullptr;
    HFONT boxFont_ = nullptr;
};

class TUniOpenDialog : public zul::library::OpenDialog {
  public:
    // owner: the control that owns the folder picker and whose window owns the
    // file dialog (null: the application's main form).
    explicit TUniOpenDialog(vcl::TWinControl* owner = nullptr) : owner_(owner) {}

    // Start page 2 opens the file page, 3 (kLastPage) the page this dialog
    // had last (the file page at first); another number becomes the page.
    bool Execute(int startPage) override;
    int GetMode() const override { return mode_; }
    std::vector<std::string> GetFiles() const override { return files_; }
    std::string GetFolder() const override { return folder_; }

    // Opens the browser application for the internet page; unset: that page
    // only ends the dialog.
    std::function<void()> openBrowser;

    // How the file page ended: files chosen (none: cancelled), or the page the
    // user went to instead.
    struct FilePageAnswer {
        int next = zul::library::kFilePage; // kFolderPage, kInternetPage
        std::vector<std::string> files;
    };
    // Test seam: answers the file page in place of the system's dialog (null:
    // the system's dialog again).
    static void SetFilePageAnswer(std::function<FilePageAnswer(const TUniOpenDialog&)> answer);

  private:
    FilePageAnswer RunFilePage();
    // The folder page; the page to go to next, or -1 when it ended the dialog.
    bool RunFolderPage();
    vcl::TWinControl* Owner() const;

    vcl::TWinControl* owner_;
    int mode_ = zul::library::kFilePage;
    std::vector<std::string> files_;
    std::string folder_;
};
