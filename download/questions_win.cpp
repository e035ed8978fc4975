#include "download/questions_win.h"

#include "core/app_frame_win.h"
#include "core/folder_box_win.h"
#include "core/message_form_win.h"
#include "core/options.h"
#include "core/util/ipath_win.h"

#include <commdlg.h>

#include <filesystem>
#include <fstream>
#include <system_error>

namespace {

void ReportDialog(HWND window, bool up) {
    IAppRegistry* r = zul::AppRegistry();
    if (r && up) r->AddDialogWindow(window);
    if (r && !up) r->RemoveDialogWindow(window);
    DialogActive = up;
}

std::optional<std::string> SaveDialog(const std::string& folder) {
    char file[MAX_PATH] = "";
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.lpstrFilter = "All files (*.*)\0*.*\0MP3 Audio Files (*.MP3)\0*.MP3\0";
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    ofn.lpstrInitialDir = folder.c_str();
    ofn.Flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_ENABLESIZING | OFN_EXPLORER;
    if (!::GetSaveFileNameA(&ofn)) return std::nullopt;
    return std::string(file);
}

void WriteOption(const char* key, const std::string& value) {
    try {
        TIOption("Directories", key).SetText(value);
    } catch (const zul::OptionsWriteError&) {
        // Not kept for the next time; the question goes on with the value.
    }
}

} // namespace

std::optional<std::string> BrowseForFolder(const std::string&) {
    return PickFolder(nullptr, "Select Directory");
}

// ------------------------------------------------------------ overwrite

TDownOverwrite::TDownOverwrite(vcl::TForm* owner)
    : vcl::TForm(owner), Label1(this), Label2(this), Button1(this), Button2(this), Button4(this),
      Button3(this) {
    windowClassName = "TDownOverwrite";
    borderStyle = vcl::TBorderStyle::Dialog;
    centerOnScreen = true;
    SetCaption("ZUL Downloader");
    SetClientSize(321, 129);
    Label2.SetBounds(24, 16, 0, 13);
    Label1.SetAutoSize(false);
    Label1.SetBounds(72, 48, 161, 25);
    Label1.SetWordWrap(true);
    Label1.SetCaption("This file already exists!");
    struct Spec {
        vcl::TButton& button;
        int left;
        const char* text;
        int modal;
        int answer;
    };
    for (const Spec& s :
         {Spec{Button1, 10, "Overwrite", 1, kOverwrite}, Spec{Button2, 84, "Resume", 1, kResume},
          Spec{Button4, 158, "Rename", 0, kRename}, Spec{Button3, 244, "Cancel", 2, kCancel}}) {
        s.button.SetBounds(s.left, 96, 65, 25);
        s.button.SetText(s.text);
        s.button.modalResult = s.modal;
        if (s.modal != 0) {
            const int answer = s.answer;
            s.button.onClick = [this, answer] { answer_ = answer; };
        }
        s.button.Show();
    }
    Button3.isCancel = true;
    Button4.onClick = [this] { Rename(); };
    pickName = SaveDialog;
    // The animation's pictures, when the installation has them.
    for (int i = 0; i < 5; ++i) {
        const std::string file = GetProgramFolder() + "\\Data\\icon" + std::to_string(i) + ".ico";
        if (const auto icon =
                static_cast<HICON>(::LoadImageA(nullptr, file.c_str(), IMAGE_ICON, 32, 32, LR_LOADFROMFILE)))
            icons_.push_back(icon);
    }
    timer_.SetInterval(400);
    timer_.onTimer = [this] { Animate(); };
}

TDownOverwrite::~TDownOverwrite() {
    timer_.SetEnabled(false);
    for (HICON icon : icons_)
        ::DestroyIcon(icon);
}

void TDownOverwrite::SetFileName(const std::string& path) {
    Label2.SetCaption(path);
}

void TDownOverwrite::Rename() {
    const std::optional<std::string> name = pickName ? pickName(folder_) : std::nullopt;
    // A cancelled save dialog leaves the question open as it was.
    if (!name) return;
    newName_ = *name;
    answer_ = kRename;
    SetModalResult(2);
}

void TDownOverwrite::Animate() {
    if (icons_.empty()) return;
    timer_.SetInterval(110);
    if (++frame_ >= static_cast<int>(icons_.size())) {
        frame_ = 0;
        timer_.SetInterval(1500);
    }
    current_ = icons_[static_cast<std::size_t>(frame_)];
    const RECT box{16, 40, 48, 72};
    ::InvalidateRect(GetHandle(), &box, FALSE);
}

void TDownOverwrite::Paint(HDC dc) {
    if (current_) ::DrawIconEx(dc, 16, 40, current_, 32, 32, 0, nullptr, DI_NORMAL);
}

void TDownOverwrite::DoShow() {
    ReportDialog(GetHandle(), true);
    timer_.SetEnabled(true);
}

void TDownOverwrite::DoClose() {
    timer_.SetEnabled(false);
    ReportDialog(GetHandle(), false);
}

LRESULT TDownOverwrite::Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_ACTIVATE) DialogActive = LOWORD(wParam) != WA_INACTIVE;
    return vcl::TForm::Dispatch(msg, wParam, lParam);
}

// ------------------------------------------------------------ data-files question

TDownloadQuestionForm::TDownloadQuestionForm(vcl::TForm* owner)
    : vcl::TForm(owner), Label1(this), Label2(this), Label3(this), Label4(this), DirEdit(this), DirBtn(this),
      YesBtn(this), NoBtn(this), CancelBtn(this), CheckBox1(this) {
    windowClassName = "TDownloadQuestionForm";
    borderStyle = vcl::TBorderStyle::Dialog;
    centerOnScreen = true;
    SetCaption("Download Files");
    SetClientSize(360, 166);
    Label1.SetBounds(26, 5, 0, 13);
    Label1.SetCaption("Do you want to download data files of copying items?");
    Label3.SetBounds(10, 21, 0, 13);
    Label3.SetCaption("Please select the directory for download.");
    DirEdit.SetBounds(8, 37, 319, 21);
    DirEdit.Show();
    DirBtn.SetBounds(328, 37, 23, 21);
    DirBtn.SetText("...");
    DirBtn.onClick = [this] { DirBtnClick(); };
    DirBtn.Show();
    Label2.SetBounds(8, 73, 0, 13);
    Label2.SetCaption("Choose NO if you want make links only. ");
    Label4.SetBounds(8, 86, 0, 13);
    Label4.SetCaption("In this case you will save your disk space!");
    YesBtn.SetBounds(8, 105, 110, 25);
    YesBtn.SetText("&Yes");
    YesBtn.onClick = [this] { (void)YesBtnClick(); };
    YesBtn.Show();
    NoBtn.SetBounds(125, 105, 110, 25);
    NoBtn.SetText("&No");
    NoBtn.isDefault = true;
    NoBtn.modalResult = kNo;
    NoBtn.Show();
    CancelBtn.SetBounds(242, 105, 110, 25);
    CancelBtn.SetText("&Cancel");
    CancelBtn.isCancel = true;
    CancelBtn.modalResult = kCancel;
    CancelBtn.Show();
    CheckBox1.SetBounds(9, 142, 250, 17);
    CheckBox1.SetText("Show download progress window");
    CheckBox1.Show();
    pickFolder = BrowseForFolder;
    numbered = [](int number, int flags) { return MainMessageBoxNum(0, number, flags, 0); };
}

void TDownloadQuestionForm::DoShow() {
    ReportDialog(GetHandle(), true);
    CheckBox1.SetChecked(TIOption("Directories", "Show Download Progress").GetBool());
    const std::string folder = TIOption("Directories", "Data Files Directory").GetText();
    DirEdit.SetText(folder);
    Label3.SetCaption(folder.empty() ? "Please select the directory for download."
                                     : "Your current download directory is");
    if (!startNow) return;
    Label1.Hide();
    Label2.Hide();
    for (vcl::TWinControl* c : std::initializer_list<vcl::TWinControl*>{&Label3, &DirEdit, &DirBtn})
        c->SetTop(c->Top() - 10);
    for (vcl::TWinControl* c :
         std::initializer_list<vcl::TWinControl*>{&CheckBox1, &YesBtn, &NoBtn, &CancelBtn})
        c->SetTop(c->Top() - 20);
    SetClientSize(360, 166 - 20);
    Label4.SetCaption("Start download now?");
    Label4.SetTop(Label4.Top() - 20);
    SetActiveControl(&YesBtn);
}

void TDownloadQuestionForm::DoClose() {
    try {
        TIOption("Directories", "Show Download Progress").SetText(CheckBox1.Checked() ? "Yes" : "No");
    } catch (const zul::OptionsWriteError&) {
        // The choice is not kept for the next time.
    }
    ReportDialog(GetHandle(), false);
}

void TDownloadQuestionForm::DirBtnClick() {
    const std::string current = DirEdit.GetText();
    const std::optional<std::string> chosen = pickFolder ? pickFolder(current) : std::nullopt;
    if (!chosen || *chosen == current) return;
    DirEdit.SetText(*chosen);
    if (!chosen->empty()) WriteOption("Data Files Directory", *chosen);
}

void TDownloadQuestionForm::DirEditChange() {
    const std::string text = DirEdit.GetText();
    if (!text.empty()) WriteOption("Data Files Directory", text);
}

bool TDownloadQuestionForm::YesBtnClick() {
    namespace fs = std::filesystem;
    std::string folder = DirEdit.GetText();
    std::error_code ec;
    if (!fs::is_directory(folder, ec) && numbered && numbered(25, 4) == kYes) {
        fs::create_directories(folder, ec);
        if (!fs::is_directory(folder, ec)) {
            (void)numbered(26, 0);
            return false;
        }
    }
    if (!folder.empty() && folder.back() == '\\') folder.pop_back();
    // The folder is writable when a file can be made in it.
    const std::string probe = folder + "\\126346242423";
    {
        std::ofstream f(probe, std::ios::binary | std::ios::trunc);
        if (!f) {
            if (numbered) (void)numbered(26, 0);
            return false;
        }
    }
    fs::remove(probe, ec);
    SetModalResult(kYes);
    return true;
}

LRESULT TDownloadQuestionForm::Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_ACTIVATE) DialogActive = LOWORD(wParam) != WA_INACTIVE;
    if (msg == WM_COMMAND && reinterpret_cast<HWND>(lParam) == DirEdit.GetHandle() &&
        HIWORD(wParam) == EN_CHANGE) {
        DirEditChange();
        return 0;
    }
    return vcl::TForm::Dispatch(msg, wParam, lParam);
}
