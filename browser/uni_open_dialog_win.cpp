#include "browser/uni_open_dialog_win.h"

#include "browser/open_names.h"
#include "core/app_frame_win.h"
#include "core/folder_box_win.h"

#include <commctrl.h>
#include <commdlg.h>

#include <cstdlib>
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

// ---------------------------------------------------------------- the file page's buttons

// The system's dialog carries two buttons of ours on a row of their own below
// its own controls; a click on one ends the dialog as cancelled and names the
// page to go to.
constexpr int kFolderButtonId = 0x5F01;
constexpr int kInternetButtonId = 0x5F02;
constexpr UINT_PTR kFileDialogSubclassId = 0x5F00;

struct FilePageState {
    int next = kFilePage;
    bool autoCancel = false;
};

LRESULT CALLBACK FileDialogProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data) {
    if (msg == WM_COMMAND && HIWORD(wParam) == BN_CLICKED &&
        (LOWORD(wParam) == kFolderButtonId || LOWORD(wParam) == kInternetButtonId)) {
        reinterpret_cast<FilePageState*>(data)->next =
            LOWORD(wParam) == kFolderButtonId ? kFolderPage : kInternetPage;
        PostMessageA(wnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(wnd, IDCANCEL)));
        return 0;
    }
    if (msg == WM_NCDESTROY) RemoveWindowSubclass(wnd, &FileDialogProc, kFileDialogSubclassId);
    return DefSubclassProc(wnd, msg, wParam, lParam);
}

void AddPageButtons(HWND dialog, FilePageState* state) {
    RECT cancel{};
    const HWND cancelButton = GetDlgItem(dialog, IDCANCEL);
    if (!cancelButton || !GetWindowRect(cancelButton, &cancel)) return;
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&cancel), 2);
    const int width = cancel.right - cancel.left, height = cancel.bottom - cancel.top;
    RECT client{};
    GetClientRect(dialog, &client);
    RECT frame{};
    GetWindowRect(dialog, &frame);
    SetWindowPos(dialog, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top + height + 8,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    const HFONT font = reinterpret_cast<HFONT>(SendMessageA(cancelButton, WM_GETFONT, 0, 0));
    const int top = client.bottom + 2;
    const struct {
        int id;
        const char* text;
        int left;
    } buttons[] = {
        {kFolderButtonId, "&Folder...", cancel.right - 2 * width - 8},
        {kInternetButtonId, "&Internet...", cancel.right - width},
    };
    for (const auto& b : buttons) {
        const HWND h = CreateWindowExA(
            0, "BUTTON", b.text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, b.left, top, width,
            height, dialog, reinterpret_cast<HMENU>(static_cast<INT_PTR>(b.id)), nullptr, nullptr);
        if (h && font) SendMessageA(h, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
    SetWindowSubclass(dialog, &FileDialogProc, kFileDialogSubclassId, reinterpret_cast<DWORD_PTR>(state));
    if (state->autoCancel)
        PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                     reinterpret_cast<LPARAM>(cancelButton));
}

UINT_PTR CALLBACK FileHookProc(HWND hook, UINT msg, WPARAM, LPARAM lParam) {
    if (msg == WM_INITDIALOG) {
        const auto* ofn = reinterpret_cast<const OPENFILENAMEA*>(lParam);
        SetWindowLongPtrA(hook, GWLP_USERDATA, static_cast<LONG_PTR>(ofn->lCustData));
        return 0;
    }
    if (msg == WM_NOTIFY && reinterpret_cast<const NMHDR*>(lParam)->code == CDN_INITDONE) {
        auto* state = reinterpret_cast<FilePageState*>(GetWindowLongPtrA(hook, GWLP_USERDATA));
        if (state) AddPageButtons(GetParent(hook), state);
    }
    return 0;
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
    FilePageState state;
    const char* modalAnswer = std::getenv("ZUL_MODAL_ANSWER");
    state.autoCancel = modalAnswer && *modalAnswer;
    const std::string filterText = zul::browser::DialogFilter(filter);
    // Room for many files chosen at once.
    std::string buffer(64 * 1024, '\0');
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    vcl::TForm* owner = DialogOwner();
    ofn.hwndOwner = owner ? owner->GetHandle() : nullptr;
    ofn.lpstrFilter = filterText.c_str();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = buffer.data();
    ofn.nMaxFile = static_cast<DWORD>(buffer.size());
    ofn.lpstrInitialDir = startFolder.empty() ? nullptr : startFolder.c_str();
    ofn.lpstrTitle = "Open";
    ofn.Flags = OFN_EXPLORER | OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR |
                OFN_ENABLEHOOK;
    ofn.lpfnHook = &FileHookProc;
    ofn.lCustData = reinterpret_cast<LPARAM>(&state);
    FilePageAnswer answer;
    if (GetOpenFileNameA(&ofn)) {
        answer.files = zul::browser::ChosenFiles(buffer);
        return answer;
    }
    answer.next = state.next;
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
