// TUniOpenDialog, the open dialog through which files, folders and links are
// added to the library: the file page is TIOpenDialog, the system's open
// dialog with its panel ("ZUL &Internet Browser...", "&Directory..."; several
// files at once, the players' filter), the folder page is TOpenDirDialog, and
// the internet page hands over to the browser application and ends the dialog.
//
// Tests answer the file page through SetFilePageAnswer (the system's dialog is
// not shown then) and the folder page through the forms' modal seam
// (vcl::SetModalHook). Without either, ZUL_MODAL_ANSWER makes the file page
// cancel itself once it is on screen, as the modal forms close by themselves.
#pragma once

#include "library/open_dialog.h"
#include "platform/vcl/vcl_win.h"

#include <functional>
#include <string>
#include <vector>

// A check box that reports clicks.
class TOpenDirCheckBox : public vcl::TCheckBox {
  public:
    using vcl::TCheckBox::TCheckBox;
    std::function<void()> onClick;

  protected:
    void Notify(WORD code) override;
};

// The folder page: a folder (typed or browsed for), "Include Subfolders" and
// "Keep Structure", the latter disabled while the former is unchecked.
// Modal results: 1 OK (a folder given), 2 Cancel, and the other pages.
class TOpenDirDialog : public vcl::TForm {
  public:
    static constexpr int kToFilePage = 100;
    static constexpr int kToInternetPage = 101;

    explicit TOpenDirDialog(vcl::TForm* owner);
    ~TOpenDirDialog() override;

    vcl::TLabel lFolder;
    vcl::TEdit eFolder;
    vcl::TButton BrowseButton;
    TOpenDirCheckBox cbIncludeSubfolders;
    TOpenDirCheckBox cbKeepStructure;
    vcl::TButton FilesButton, InternetButton, OkButton, CancelButton;

    // "Keep Structure" follows "Include Subfolders".
    void UpdateKeepStructure();
    void BrowseButtonClick();
    void OkButtonClick();

  protected:
    void DoShow() override;
    void DoClose() override;

  private:
    HWND registered_ = nullptr;
    bool wasDialogActive_ = false;
};

class TUniOpenDialog : public zul::library::OpenDialog {
  public:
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
    int RunFolderPage(bool& chosen);

    int mode_ = zul::library::kFilePage;
    std::vector<std::string> files_;
    std::string folder_;
};
