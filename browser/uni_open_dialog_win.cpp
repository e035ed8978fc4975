#include "browser/uni_open_dialog_win.h"

#include "browser/browser_messages.h"
#include "browser/iopen_dialog_win.h"
#include "core/app_frame_win.h"

#include <shlobj.h>

#include <cstdlib>

namespace {

using zul::library::kFilePage;
using zul::library::kFolderPage;
using zul::library::kInternetPage;

std::function<TUniOpenDialog::FilePageAnswer(const TUniOpenDialog&)>& FileAnswer() {
    static std::function<TUniOpenDialog::FilePageAnswer(const TUniOpenDialog&)> answer;
    return answer;
}

} // namespace

// ---------------------------------------------------------------- TOpenDirDialog

namespace {

// The one folder picker that can be open at a time: its browse window (null
// until the box's first callback) and the control that runs it.
HWND BrowseWindow = nullptr;
TOpenDirDialog* Runner = nullptr;

std::function<bool(TOpenDirDialog&)>& FolderAnswer() {
    static std::function<bool(TOpenDirDialog&)> answer;
    return answer;
}

bool ModalAnswerSet() {
    const char* modalAnswer = std::getenv("ZUL_MODAL_ANSWER");
    return modalAnswer && *modalAnswer;
}

// Selects the folder in the browse box: by its path, and again by its item
// list, which some shells take where they ignore the path. A folder that is
// not there leaves the box's own selection.
void SelectFolder(HWND browse, const std::string& folder) {
    SendMessageA(browse, BFFM_SETSELECTIONA, TRUE, reinterpret_cast<LPARAM>(folder.c_str()));
    const int chars = MultiByteToWideChar(CP_ACP, 0, folder.c_str(), -1, nullptr, 0);
    if (chars <= 0) return;
    std::wstring wide(static_cast<std::size_t>(chars), L'\0');
    MultiByteToWideChar(CP_ACP, 0, folder.c_str(), -1, wide.data(), chars);
    PIDLIST_ABSOLUTE item = nullptr;
    if (FAILED(SHParseDisplayName(wide.c_str(), nullptr, &item, 0, nullptr)) || !item) return;
    SendMessageA(browse, BFFM_SETSELECTIONA, FALSE, reinterpret_cast<LPARAM>(item));
    CoTaskMemFree(item);
}

} // namespace

TOpenDirDialog::TOpenDirDialog(vcl::TWinControl* owner) : TOpenDirDialog(owner, true) {}

TOpenDirDialog::TOpenDirDialog(vcl::TWinControl* owner, bool showBoxes)
    : vcl::TCustomControl(owner), ShowBoxes(showBoxes) {
    BrowseWindow = nullptr;
}

TOpenDirDialog::~TOpenDirDialog() {
    if (Runner == this) Runner = nullptr;
    if (boxFont_) DeleteObject(boxFont_);
}

void TOpenDirDialog::SetAnswer(std::function<bool(TOpenDirDialog&)> answer) {
    FolderAnswer() = std::move(answer);
}

bool TOpenDirDialog::Execute(std::string& folder) {
    bool include = IncludeSubfolders, keep = KeepStructure;
    return Execute(folder, include, keep);
}

bool TOpenDirDialog::Execute(std::string& folder, bool& includeSubfolders, bool& keepStructure) {
    Folder = folder;
    IncludeSubfolders = includeSubfolders;
    KeepStructure = keepStructure;
    bool chosen = false;
    if (FolderAnswer()) {
        chosen = FolderAnswer()(*this);
    } else {
        // The box counts as a dialog: the program's hot keys stay off while it
        // shows (the adding that runs it may have set this already).
        const bool wasDialogActive = DialogActive;
        DialogActive = true;
        BrowseWindow = nullptr;
        subclassed_ = false;
        Runner = this;
        BROWSEINFOA info{};
        info.hwndOwner = GetHandle();
        info.pidlRoot = nullptr; // the desktop
        info.ulFlags = BIF_RETURNONLYFSDIRS;
        info.lpfn = &BrowseCallback;
        info.lParam = reinterpret_cast<LPARAM>(this);
        PIDLIST_ABSOLUTE item = SHBrowseForFolderA(&info);
        if (BrowseWindow)
            if (IAppRegistry* r = zul::AppRegistry()) r->RemoveDialogWindow(BrowseWindow);
        Runner = nullptr;
        BrowseWindow = nullptr;
        DialogActive = wasDialogActive;
        if (item) {
            char path[MAX_PATH] = "";
            chosen = SHGetPathFromIDListA(item, path) != FALSE && path[0];
            if (chosen) Folder = path;
            IMalloc* shellMalloc = nullptr;
            if (SUCCEEDED(SHGetMalloc(&shellMalloc)) && shellMalloc) {
                shellMalloc->Free(item);
                shellMalloc->Release();
            }
        }
    }
    if (chosen) folder = Folder;
    includeSubfolders = IncludeSubfolders;
    keepStructure = KeepStructure;
    return chosen;
}

int CALLBACK TOpenDirDialog::BrowseCallback(HWND browse, UINT, LPARAM, LPARAM data) {
    if (!BrowseWindow) {
        BrowseWindow = browse;
        auto* self = reinterpret_cast<TOpenDirDialog*>(data);
        PostMessageA(self->GetHandle(), WM_OPENDIR_SUBCLASS, 0, 0);
    }
    return 1;
}

LRESULT TOpenDirDialog::Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_OPENDIR_SUBCLASS) {
        if (BrowseWindow && !subclassed_ && Runner == this) {
            replaced_ = reinterpret_cast<WNDPROC>(
                SetWindowLongPtrA(BrowseWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&BrowseWindowProc)));
            subclassed_ = true;
            if (IAppRegistry* r = zul::AppRegistry()) r->AddDialogWindow(BrowseWindow);
            PostMessageA(BrowseWindow, WM_OPENDIR_SUBCLASS, 0, 0);
        }
        return 0;
    }
    return vcl::TCustomControl::Dispatch(msg, wParam, lParam);
}

LRESULT CALLBACK TOpenDirDialog::BrowseWindowProc(HWND browse, UINT msg, WPARAM wParam, LPARAM lParam) {
    TOpenDirDialog* self = Runner;
    if (!self || !self->replaced_) return DefWindowProcA(browse, msg, wParam, lParam);
    return self->BrowseMessage(browse, msg, wParam, lParam);
}

void TOpenDirDialog::AddBoxes(HWND browse) {
    if (!boxFont_) {
        LOGFONTA font{};
        if (SystemParametersInfoA(SPI_GETICONTITLELOGFONT, sizeof font, &font, 0))
            boxFont_ = CreateFontIndirectA(&font);
    }
    const auto box = [&](const char* text, int id, int left, int width, bool checked) {
        HWND w = CreateWindowExA(0, "BUTTON", text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_3STATE, left, 10,
                                 width, 18, browse, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                 GetModuleHandleA(nullptr), nullptr);
        if (boxFont_) SendMessageA(w, WM_SETFONT, reinterpret_cast<WPARAM>(boxFont_), TRUE);
        SendMessageA(w, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
        return w;
    };
    includeBox_ = box("Include Subfolders", kIncludeSubfoldersBox, 11, 150, IncludeSubfolders);
    keepBox_ = box("Keep Structure", kKeepStructureBox, 170, 310, KeepStructure);
    EnableWindow(keepBox_, IncludeSubfolders ? TRUE : FALSE);
}

LRESULT TOpenDirDialog::BrowseMessage(HWND browse, UINT msg, WPARAM wParam, LPARAM lParam) {
    const WNDPROC replaced = replaced_;
    if (msg == WM_OPENDIR_SUBCLASS) {
        const LRESULT answer = CallWindowProcA(replaced, browse, msg, wParam, lParam);
        if (ShowBoxes) AddBoxes(browse);
        if (!Folder.empty()) SelectFolder(browse, Folder);
        // Test seam: with the modal answer set, the box cancels itself.
        if (ModalAnswerSet()) PostMessageA(browse, WM_COMMAND, IDCANCEL, 0);
        return answer;
    }
    if (msg == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
        const HWND from = reinterpret_cast<HWND>(lParam);
        if (LOWORD(wParam) == kIncludeSubfoldersBox && from == includeBox_) {
            const bool checked = SendMessageA(from, BM_GETCHECK, 0, 0) == BST_CHECKED;
            SendMessageA(from, BM_SETCHECK, checked ? BST_UNCHECKED : BST_CHECKED, 0);
            IncludeSubfolders = !checked;
            EnableWindow(keepBox_, IncludeSubfolders ? TRUE : FALSE);
        } else if (LOWORD(wParam) == kKeepStructureBox && from == keepBox_) {
            const bool checked = SendMessageA(from, BM_GETCHECK, 0, 0) == BST_CHECKED;
            SendMessageA(from, BM_SETCHECK, checked ? BST_UNCHECKED : BST_CHECKED, 0);
            KeepStructure = !checked;
        }
    }
    if (msg == WM_NCDESTROY) {
        // The box goes: its procedure is given back before the last message.
        SetWindowLongPtrA(browse, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(replaced));
        replaced_ = nullptr;
        includeBox_ = keepBox_ = nullptr;
    }
    return CallWindowProcA(replaced, browse, msg, wParam, lParam);
}

// ---------------------------------------------------------------- TUniOpenDialog

void TUniOpenDialog::SetFilePageAnswer(std::function<FilePageAnswer(const TUniOpenDialog&)> answer) {
    FileAnswer() = std::move(answer);
}

vcl::TWinControl* TUniOpenDialog::Owner() const {
    if (owner_) return owner_;
    return vcl::Application ? vcl::Application->MainForm() : nullptr;
}

TUniOpenDialog::FilePageAnswer TUniOpenDialog::RunFilePage() {
    if (FileAnswer()) return FileAnswer()(*this);
    vcl::TWinControl* owner = Owner();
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

bool TUniOpenDialog::RunFolderPage() {
    TOpenDirDialog picker(Owner(), true);
    bool include = recurse != 0, keep = keepStructure != 0;
    std::string folder = startFolder;
    const bool chosen = picker.Execute(folder, include, keep);
    recurse = include ? 1 : 0;
    keepStructure = keep ? 1 : 0;
    if (chosen) folder_ = folder;
    return chosen;
}

bool TUniOpenDialog::Execute(int startPage) {
    files_.clear();
    folder_.clear();
    if (startPage == kInternetPage)
        mode_ = kFilePage;
    else if (startPage != zul::library::kLastPage)
        mode_ = startPage;
    for (;;) {
        if (mode_ == kFilePage) {
            FilePageAnswer answer = RunFilePage();
            if (answer.next == kFilePage) {
                files_ = std::move(answer.files);
                return !files_.empty();
            }
            mode_ = answer.next;
            continue;
        }
        if (mode_ == kFolderPage) return RunFolderPage();
        if (mode_ == kInternetPage && openBrowser) openBrowser();
        return false;
    }
}
