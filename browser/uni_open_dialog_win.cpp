#include "browser/uni_open_dialog_win.h"

#include "browser/iopen_dialog_win.h"
#include "core/app_frame_win.h"
#include "core/folder_box_win.h"

#include <filesystem>

namespace {

using zul::library::kFilePage;
using zul::library::kFolderPage;
using zul::library::kInternetPage;

// The page the dialog had last in this process (only the file and folder
// pages: the internet page ends the dialog at once).
int LastPage = kFilePage;

std::function<TUniOpenDialog::FilePageAnswer(const TUniOpenDialog&)>& FileAnswer() {
    static std::function<TUniOpenDialog::FilePageAnswer(const TUniOpenDialog&)> answer;
    return answer;
}

vcl::TForm* DialogOwner() {
    return vcl::Application ? vcl::Application->MainForm() : nullptr;
}

} // namespace

// ---------------------------------------------------------------- TOpenDirDialog

void TOpenDirCheckBox::Notify(WORD code) {
    vcl::TCheckBox::Notify(code);
    if (code == BN_CLICKED && onClick) onClick();
}

TOpenDirDialog::TOpenDirDialog(vcl::TForm* owner)
    : vcl::TForm(owner), lFolder(this), eFolder(this), BrowseButton(this), cbIncludeSubfolders(this),
      cbKeepStructure(this), FilesButton(this), InternetButton(this), OkButton(this), CancelButton(this) {
    windowClassName = "TOpenDirDialog";
    borderStyle = vcl::TBorderStyle::Dialog;
    centerOnScreen = true;
    SetCaption("Open Folder");
    SetClientSize(420, 150);
    lFolder.SetBounds(12, 12, 0, 13);
    lFolder.SetCaption("Folder");
    eFolder.SetBounds(12, 28, 310, 21);
    BrowseButton.SetBounds(332, 27, 76, 23);
    BrowseButton.SetText("&Browse...");
    BrowseButton.onClick = [this] { BrowseButtonClick(); };
    BrowseButton.Show();
    cbIncludeSubfolders.SetBounds(12, 60, 200, 17);
    cbIncludeSubfolders.SetText("Include Subfolders");
    cbIncludeSubfolders.onClick = [this] { UpdateKeepStructure(); };
    cbIncludeSubfolders.Show();
    cbKeepStructure.SetBounds(12, 82, 200, 17);
    cbKeepStructure.SetText("Keep Structure");
    cbKeepStructure.Show();
    FilesButton.SetBounds(12, 114, 75, 25);
    FilesButton.SetText("&Files...");
    FilesButton.modalResult = kToFilePage;
    FilesButton.Show();
    InternetButton.SetBounds(95, 114, 75, 25);
    InternetButton.SetText("&Internet...");
    InternetButton.modalResult = kToInternetPage;
    InternetButton.Show();
    OkButton.SetBounds(250, 114, 75, 25);
    OkButton.SetText("OK");
    OkButton.isDefault = true;
    OkButton.onClick = [this] { OkButtonClick(); };
    OkButton.Show();
    CancelButton.SetBounds(333, 114, 75, 25);
    CancelButton.SetText("Cancel");
    CancelButton.isCancel = true;
    CancelButton.modalResult = 2;
    CancelButton.Show();
    int order = 0;
    for (vcl::TWinControl* c :
         {static_cast<vcl::TWinControl*>(&eFolder), static_cast<vcl::TWinControl*>(&BrowseButton),
          static_cast<vcl::TWinControl*>(&cbIncludeSubfolders),
          static_cast<vcl::TWinControl*>(&cbKeepStructure), static_cast<vcl::TWinControl*>(&OkButton),
          static_cast<vcl::TWinControl*>(&CancelButton), static_cast<vcl::TWinControl*>(&FilesButton),
          static_cast<vcl::TWinControl*>(&InternetButton)})
        c->SetTabOrder(order++);
    SetActiveControl(&eFolder);
}

TOpenDirDialog::~TOpenDirDialog() {
    if (registered_)
        if (IAppRegistry* r = zul::AppRegistry()) r->RemoveDialogWindow(registered_);
}

void TOpenDirDialog::DoShow() {
    // The adding that runs the whole dialog has set it already; the file
    // page that may follow this one still counts as a dialog.
    wasDialogActive_ = DialogActive;
    DialogActive = true;
    registered_ = GetHandle();
    if (IAppRegistry* r = zul::AppRegistry()) r->AddDialogWindow(registered_);
    UpdateKeepStructure();
}

void TOpenDirDialog::DoClose() {
    DialogActive = wasDialogActive_;
    if (registered_)
        if (IAppRegistry* r = zul::AppRegistry()) r->RemoveDialogWindow(registered_);
    registered_ = nullptr;
}

void TOpenDirDialog::UpdateKeepStructure() {
    EnableWindow(cbKeepStructure.GetHandle(), cbIncludeSubfolders.Checked() ? TRUE : FALSE);
}

void TOpenDirDialog::BrowseButtonClick() {
    if (const auto path = PickFolder(GetHandle(), "Select a folder to add")) eFolder.SetText(*path);
}

void TOpenDirDialog::OkButtonClick() {
    // Only a folder that is there ends the page; the user corrects a typo.
    std::error_code ec;
    const std::string folder = eFolder.GetText();
    if (!folder.empty() && std::filesystem::is_directory(std::filesystem::u8path(folder), ec)) {
        SetModalResult(1);
        return;
    }
    MessageBeep(MB_ICONEXCLAMATION);
    SetActiveControl(&eFolder);
}

// ---------------------------------------------------------------- TUniOpenDialog

void TUniOpenDialog::SetFilePageAnswer(std::function<FilePageAnswer(const TUniOpenDialog&)> answer) {
    FileAnswer() = std::move(answer);
}

TUniOpenDialog::FilePageAnswer TUniOpenDialog::RunFilePage() {
    if (FileAnswer()) return FileAnswer()(*this);
    vcl::TForm* owner = DialogOwner();
    TIOpenDialog dialog(owner ? owner->GetHandle() : nullptr);
    dialog.Filter = filter.empty() ? "All files|*.*" : filter.c_str();
    dialog.InitialDir = startFolder.c_str();
    dialog.Title = "Open";
    dialog.SetTemplateId(TIOpenDialog::kPanelTemplate);
    FilePageAnswer answer;
    if (dialog.Execute()) {
        for (int i = 0; i < dialog.Files.GetCount(); ++i)
            answer.files.emplace_back(dialog.Files[i].c_str());
        return answer;
    }
    if (dialog.ResultCode == TIOpenDialog::kToDirectory) answer.next = kFolderPage;
    if (dialog.ResultCode == TIOpenDialog::kToBrowser) answer.next = kInternetPage;
    return answer;
}

int TUniOpenDialog::RunFolderPage(bool& chosen) {
    TOpenDirDialog form(DialogOwner());
    form.eFolder.SetText(startFolder);
    form.cbIncludeSubfolders.SetChecked(recurse != 0);
    form.cbKeepStructure.SetChecked(keepStructure != 0);
    const int result = form.ShowModal();
    if (result == TOpenDirDialog::kToFilePage) return kFilePage;
    if (result == TOpenDirDialog::kToInternetPage) return kInternetPage;
    chosen = result == 1;
    if (chosen) {
        folder_ = form.eFolder.GetText();
        recurse = form.cbIncludeSubfolders.Checked() ? 1 : 0;
        keepStructure = form.cbKeepStructure.Checked() ? 1 : 0;
    }
    return -1;
}

bool TUniOpenDialog::Execute(int startPage) {
    files_.clear();
    folder_.clear();
    int page = startPage == zul::library::kLastPage ? LastPage : startPage;
    if (page != kFolderPage) page = kFilePage;
    for (;;) {
        mode_ = page;
        if (page == kInternetPage) {
            if (openBrowser) openBrowser();
            return false;
        }
        LastPage = page;
        if (page == kFilePage) {
            FilePageAnswer answer = RunFilePage();
            if (answer.next == kFilePage) {
                files_ = std::move(answer.files);
                return !files_.empty();
            }
            page = answer.next;
            continue;
        }
        bool chosen = false;
        const int next = RunFolderPage(chosen);
        if (next < 0) return chosen;
        page = next;
    }
}
