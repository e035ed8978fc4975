#include "library/id3_tag_form_win.h"

#include "core/app_frame_win.h"
#include "core/message_form_win.h"
#include "library/id3v1_tag.h"
#include "playlist/plist.h"

using zul::library::Id3v1Tag;
using zul::library::TagWrite;

namespace {

constexpr const char* kCaption = "ID3 Tag Editor";

void Place(vcl::TLabel& label, const char* text, vcl::TEdit& edit, int top, int maxLength) {
    label.SetBounds(12, top + 3, 0, 13);
    label.SetCaption(text);
    edit.SetBounds(88, top, 257, 21);
    if (maxLength > 0) SendMessageA(edit.GetHandle(), EM_LIMITTEXT, static_cast<WPARAM>(maxLength), 0);
}

} // namespace

TGenreCombo::TGenreCombo(vcl::TWinControl* parent) : vcl::TWinControl(parent) {
    SetVisible(true);
}

void TGenreCombo::CreateParams(vcl::TCreateParams& p) {
    vcl::TWinControl::CreateParams(p);
    p.className = "COMBOBOX";
    p.systemClass = true;
    p.style = WS_CHILD | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST;
    p.height = 300; // the dropped list's height
}

void TGenreCombo::CreateWnd() {
    const HWND h = GetHandle();
    for (const int number : zul::library::GenresByName()) {
        const std::string name(*zul::library::GenreName(number));
        const auto index = SendMessageA(h, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
        if (index >= 0) SendMessageA(h, CB_SETITEMDATA, static_cast<WPARAM>(index), number);
    }
    if (pending_ >= 0) SelectGenre(pending_);
}

void TGenreCombo::SelectGenre(int number) {
    pending_ = number;
    if (!HandleAllocated()) return;
    const HWND h = GetHandle();
    int found = -1;
    const int count = ItemCount();
    for (int i = 0; i < count && found < 0; ++i)
        if (SendMessageA(h, CB_GETITEMDATA, static_cast<WPARAM>(i), 0) == number) found = i;
    SendMessageA(h, CB_SETCURSEL, static_cast<WPARAM>(found), 0);
}

int TGenreCombo::SelectedGenre() {
    const HWND h = GetHandle();
    const auto index = SendMessageA(h, CB_GETCURSEL, 0, 0);
    if (index < 0) return zul::library::kNoGenre;
    return static_cast<int>(SendMessageA(h, CB_GETITEMDATA, static_cast<WPARAM>(index), 0));
}

int TGenreCombo::ItemCount() {
    return static_cast<int>(SendMessageA(GetHandle(), CB_GETCOUNT, 0, 0));
}

TID3TagForm::TID3TagForm(vcl::TForm* owner, const std::string& path)
    : vcl::TForm(owner), Label7(this), Label1(this), Label2(this), Label3(this), Label4(this), Label5(this),
      Label6(this), FilePathEdit(this), TitleEdit(this), ArtistEdit(this), AlbumEdit(this), YearEdit(this),
      CommentEdit(this), GenreCombo(this), SaveBtn(this), RemoveBtn(this), CloseBtn(this), file(path) {
    windowClassName = "TID3TagForm";
    borderStyle = vcl::TBorderStyle::Dialog;
    centerOnScreen = true;
    SetCaption(kCaption);
    SetClientSize(360, 260);
    Place(Label7, "File path:", FilePathEdit, 12, 0);
    SendMessageA(FilePathEdit.GetHandle(), EM_SETREADONLY, TRUE, 0);
    Place(Label1, "Title:", TitleEdit, 40, 30);
    Place(Label2, "Artist:", ArtistEdit, 68, 30);
    Place(Label3, "Album:", AlbumEdit, 96, 30);
    Place(Label4, "Year:", YearEdit, 124, 4);
    Label5.SetBounds(12, 155, 0, 13);
    Label5.SetCaption("Genre:");
    GenreCombo.SetBounds(88, 152, 257, 21);
    Place(Label6, "Comment:", CommentEdit, 180, 30);
    struct Button {
        vcl::TButton& button;
        const char* text;
        int left;
        void (TID3TagForm::*click)();
    } buttons[] = {{SaveBtn, "Save", 40, &TID3TagForm::SaveBtnClick},
                   {RemoveBtn, "Remove", 143, &TID3TagForm::RemoveBtnClick},
                   {CloseBtn, "Close", 246, &TID3TagForm::CloseBtnClick}};
    for (const Button& b : buttons) {
        b.button.SetBounds(b.left, 220, 75, 25);
        b.button.SetText(b.text);
        b.button.onClick = [this, click = b.click] { (this->*click)(); };
        b.button.Show();
    }
    CloseBtn.isCancel = true;
    int order = 0;
    for (vcl::TWinControl* c : std::initializer_list<vcl::TWinControl*>{
             &TitleEdit, &ArtistEdit, &AlbumEdit, &YearEdit, &GenreCombo, &CommentEdit, &SaveBtn, &RemoveBtn,
             &CloseBtn, &FilePathEdit})
        c->SetTabOrder(order++);
    ReadTag();
}

TID3TagForm::~TID3TagForm() {
    if (registered_)
        if (IAppRegistry* r = zul::AppRegistry()) r->RemoveDialogWindow(registered_);
}

void TID3TagForm::ReadTag() {
    hasTag = 0;
    FilePathEdit.SetText(file);
    GenreCombo.HandleNeeded();
    GenreCombo.SelectGenre(-1);
    const zul::library::TagFile read = zul::library::ReadTagFile(file);
    if (!read.exists) return;
    TitleEdit.SetText(read.tag.title);
    if (!read.hasTag) return;
    hasTag = 1;
    ArtistEdit.SetText(read.tag.artist);
    AlbumEdit.SetText(read.tag.album);
    YearEdit.SetText(read.tag.year);
    CommentEdit.SetText(read.tag.comment);
    GenreCombo.SelectGenre(read.tag.genre);
}

void TID3TagForm::WriteTag() {
    const Id3v1Tag tag{TitleEdit.GetText(), ArtistEdit.GetText(),  AlbumEdit.GetText(),
                       YearEdit.GetText(),  CommentEdit.GetText(), GenreCombo.SelectedGenre()};
    const TagWrite result = zul::library::WriteTagFile(file, tag);
    if (result == TagWrite::Done) {
        hasTag = 1;
    } else if (result != TagWrite::NoFile) {
        TMessageForm box(this);
        (void)box.ShowText(kCaption, "Cannot write TAG. File is read-only?", MB_OK | MB_ICONINFORMATION);
    }
}

void TID3TagForm::SaveBtnClick() {
    WriteTag();
    SetModalResult(1);
}

void TID3TagForm::RemoveBtnClick() {
    if (hasTag) {
        const TagWrite result = zul::library::RemoveTagFile(file);
        if (result == TagWrite::CannotOpen || result == TagWrite::Failed) return; // the dialog stays up
        if (result == TagWrite::Done) hasTag = 0;
    }
    SetModalResult(2);
}

void TID3TagForm::CloseBtnClick() {
    SetModalResult(2);
}

LRESULT TID3TagForm::Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_ACTIVATE && LOWORD(wParam) != WA_INACTIVE) DialogActive = true;
    return vcl::TForm::Dispatch(msg, wParam, lParam);
}

void TID3TagForm::DoShow() {
    registered_ = GetHandle();
    if (IAppRegistry* r = zul::AppRegistry()) r->AddDialogWindow(registered_);
}

void TID3TagForm::DoClose() {
    DialogActive = false;
    if (registered_)
        if (IAppRegistry* r = zul::AppRegistry()) r->RemoveDialogWindow(registered_);
    registered_ = nullptr;
}

bool EditID3TagOfElement(const std::string& elementLibraryPath) {
    if (elementLibraryPath.empty() || IsNetworkPath(elementLibraryPath)) return false;
    TPList node(elementLibraryPath, 0, kKindUnclassified, 4);
    if (node.GetKind() != kKindElement || node.Path.empty() || IsNetworkPath(node.Path)) return false;
    TID3TagForm form(vcl::Application ? vcl::Application->MainForm() : nullptr, node.Path);
    (void)form.ShowModal();
    return true;
}
