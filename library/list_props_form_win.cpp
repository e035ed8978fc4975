#include "library/list_props_form_win.h"

#include "core/app_frame_win.h"
#include "core/help_win.h"
#include "core/options.h"
#include "playlist/plist.h"

#include <commctrl.h>
#include <commdlg.h>

#include <vector>

namespace lib = zul::library;

namespace {

constexpr const char* kPictureFilter =
    "All supported types|*.JPG;*.JPEG;*.BMP|JPEG Bitmaps (*.JPG,*.JPEG)|*.JPG;*.JPEG|Bitmap (*.BMP)|*.BMP|"
    "All files (*.*)|*.*";
constexpr const char* kIconFilter =
    "All supported types|*.ICO;*.BMP|Bitmap (*.BMP)|*.BMP|Icon File (*.ICO)|*.ICO|All files (*.*)|*.*";
constexpr const char* kAnyFileFilter = "All files|*.*";

void EnsureCommonControls() {
    static const bool done = [] {
        INITCOMMONCONTROLSEX icc{sizeof icc, ICC_TAB_CLASSES | ICC_HOTKEY_CLASS};
        return InitCommonControlsEx(&icc) != FALSE;
    }();
    (void)done;
}

void Enable(vcl::TWinControl& c, bool on) {
    EnableWindow(c.GetHandle(), on ? TRUE : FALSE);
}

bool Enabled(vcl::TWinControl& c) {
    return IsWindowEnabled(c.GetHandle()) != FALSE;
}

// "a|b|c|d" as the open dialog wants it: pairs ended by NULs, two at the end.
std::string DialogFilter(const std::string& filter) {
    std::string out = filter;
    for (char& ch : out)
        if (ch == '|') ch = '\0';
    out.push_back('\0');
    out.push_back('\0');
    return out;
}

} // namespace

// ---------------------------------------------------------------- THotKeyEdit

lib::THotKeyEdit::THotKeyEdit(vcl::TWinControl* parent) : vcl::TWinControl(parent) {
    EnsureCommonControls();
    visible_ = true;
}

void lib::THotKeyEdit::CreateParams(vcl::TCreateParams& p) {
    vcl::TWinControl::CreateParams(p);
    p.className = HOTKEY_CLASSA;
    p.systemClass = true;
    p.style = WS_CHILD | WS_TABSTOP;
    p.exStyle = WS_EX_CLIENTEDGE;
}

void lib::THotKeyEdit::CreateWnd() {
    // A key alone or with Shift alone would take a plain key from the views.
    SendMessageA(handle_, HKM_SETRULES, HKCOMB_NONE | HKCOMB_S, MAKELPARAM(HOTKEYF_ALT, 0));
    SetShortCut(pending_);
}

void lib::THotKeyEdit::SetShortCut(ShortCut cut) {
    pending_ = cut;
    if (!HandleAllocated()) return;
    // The control's modifier bits are the short cut's: Shift 1, Ctrl 2, Alt 4.
    const WORD value = MAKEWORD(cut.key & 0xFF, cut.key ? (cut.shift & 7) : 0);
    SendMessageA(handle_, HKM_SETHOTKEY, value, 0);
}

lib::ShortCut lib::THotKeyEdit::GetShortCut() const {
    if (!handle_) return pending_;
    const auto value = static_cast<WORD>(SendMessageA(handle_, HKM_GETHOTKEY, 0, 0));
    const int key = LOBYTE(value);
    if (key == 0) return {};
    return {key, static_cast<unsigned>(HIBYTE(value) & 7)};
}

// ---------------------------------------------------------------- TColorSpeedButton

void lib::TColorSpeedButton::CreateParams(vcl::TCreateParams& p) {
    vcl::TButton::CreateParams(p);
    p.style = WS_CHILD | WS_TABSTOP | BS_OWNERDRAW;
}

void lib::TColorSpeedButton::SetColor(COLORREF c) {
    color_ = c;
    if (HandleAllocated()) InvalidateRect(handle_, nullptr, TRUE);
}

void lib::TColorSpeedButton::DrawItem(const DRAWITEMSTRUCT& item) {
    RECT r = item.rcItem;
    const bool down = (item.itemState & ODS_SELECTED) != 0;
    const bool off = (item.itemState & ODS_DISABLED) != 0;
    FillRect(item.hDC, &r, GetSysColorBrush(COLOR_BTNFACE));
    DrawEdge(item.hDC, &r, down ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_ADJUST);
    const int size = std::min(r.right - r.left, r.bottom - r.top) - 6;
    if (size <= 0) return;
    const int x = (r.left + r.right - size) / 2, y = (r.top + r.bottom - size) / 2;
    HBRUSH brush = CreateSolidBrush(off ? GetSysColor(COLOR_GRAYTEXT) : color_);
    HGDIOBJ oldBrush = SelectObject(item.hDC, brush);
    HGDIOBJ oldPen = SelectObject(item.hDC, GetStockObject(NULL_PEN));
    Ellipse(item.hDC, x, y, x + size, y + size);
    SelectObject(item.hDC, oldPen);
    SelectObject(item.hDC, oldBrush);
    DeleteObject(brush);
}

// ---------------------------------------------------------------- TForm4

namespace {

void Caption(vcl::TLabel& label, int x, int y, const char* text) {
    label.SetBounds(x, y, 0, 13);
    label.SetCaption(text);
    label.Show();
}

void Place(vcl::TWinControl& c, int x, int y, int w, int h, const char* text = nullptr) {
    c.SetBounds(x, y, w, h);
    if (text) c.SetText(text);
    c.Show();
}

} // namespace

TForm4::TForm4(vcl::TForm* owner)
    : vcl::TForm(owner), PageControl1(this), TabSheet1(this), TabSheet2(this), TabSheet3(this),
      TabSheet4(this), LabelName(&TabSheet1), LabelOwner(&TabSheet1), LabelMusic(&TabSheet1),
      Edit2(&TabSheet1), Edit1(&TabSheet1), Edit3(&TabSheet1), Button1(&TabSheet1),
      RadioButton1(&TabSheet2, BS_AUTORADIOBUTTON | WS_GROUP), RadioButton2(&TabSheet2, BS_AUTORADIOBUTTON),
      SharingText(&TabSheet2), GroupBox1(&TabSheet2, BS_GROUPBOX), Label9(&TabSheet2), Label7(&TabSheet2),
      Edit8(&TabSheet2), Edit7(&TabSheet2), LabelImage(&TabSheet3), Edit4(&TabSheet3), Button5(&TabSheet3),
      LabelDisplay(&TabSheet3), rgDisplay(&TabSheet3, {"Best fit", "Stretch", "Tile", "Centered"}, 2),
      UseColorCheckBox(&TabSheet3), ColorButton(&TabSheet3), LabelInfo(&TabSheet4), LabelIcon(&TabSheet4),
      Edit5(&TabSheet4), Edit6(&TabSheet4), Button6(&TabSheet4), Button7(&TabSheet4),
      GroupBox3(&TabSheet4, BS_GROUPBOX), LabelLocal(&TabSheet4), LabelGlobal(&TabSheet4),
      hotkeyLocal(&TabSheet4), hotkeyGlobal(&TabSheet4), Button2(this), Button3(this), Button4(this) {
    windowClassName = "TForm4";
    borderStyle = vcl::TBorderStyle::Dialog;
    centerOnScreen = true;
    SetCaption("Properties");
    SetClientSize(360, 296);
    PageControl1.SetBounds(8, 8, 344, 248);
    for (vcl::TPanel* page : {&TabSheet1, &TabSheet2, &TabSheet3, &TabSheet4})
        page->bevelOuter = vcl::TBevelCut::None;
    PageControl1.AddPage(TabSheet1, "General");
    PageControl1.AddPage(TabSheet2, "Sharing");
    PageControl1.AddPage(TabSheet3, "Background");
    PageControl1.AddPage(TabSheet4, "Other");

    // General
    Caption(LabelName, 12, 14, "Name");
    Place(Edit2, 12, 30, 300, 21);
    Caption(LabelOwner, 12, 62, "Owner");
    Place(Edit1, 12, 78, 300, 21);
    SendMessageA(Edit1.GetHandle(), EM_SETREADONLY, TRUE, 0);
    Caption(LabelMusic, 12, 110, "Music File");
    Place(Edit3, 12, 126, 272, 21);
    Place(Button1, 288, 126, 24, 21, "...");
    Button1.onClick = [this] { Button1Click(); };

    // Sharing
    Place(RadioButton1, 12, 12, 140, 17, "Not shared");
    Place(RadioButton2, 12, 32, 140, 17, "Shared ");
    RadioButton1.SetChecked(true);
    RadioButton1.onClick = [this] { RadioButton1Click(); };
    RadioButton2.onClick = [this] { RadioButton1Click(); };
    Place(GroupBox1, 8, 56, 316, 90);
    Caption(Label9, 20, 76, "Password");
    Edit8.SetPassword(true);
    Place(Edit8, 90, 72, 222, 21);
    Caption(Label7, 20, 110, "Comment");
    Place(Edit7, 90, 106, 222, 21);
    SharingText.SetAutoSize(false);
    SharingText.SetWordWrap(true);
    SharingText.SetBounds(12, 154, 310, 56);
    SharingText.SetCaption(
        "Shared playlists can be accessed from other Zulwave Commons users. You can protect them "
        "with password to make accessible only for people authorized by you.");
    SharingText.Show();

    // Background
    Caption(LabelImage, 12, 14, "Image");
    Place(Edit4, 12, 30, 272, 21);
    Place(Button5, 288, 30, 24, 21, "...");
    Button5.onClick = [this] { Button5Click(); };
    Caption(LabelDisplay, 12, 62, " Display ");
    Place(rgDisplay, 12, 78, 300, 44);
    Place(UseColorCheckBox, 12, 136, 100, 17, "Use color");
    UseColorCheckBox.Show();
    Place(ColorButton, 116, 130, 28, 28);
    ColorButton.onClick = [this] { ColorButtonClick(); };

    // Other
    Caption(LabelInfo, 12, 14, "Info");
    Place(Edit5, 12, 30, 272, 21);
    Place(Button6, 288, 30, 24, 21, "...");
    Button6.onClick = [this] { Button6Click(); };
    Caption(LabelIcon, 12, 60, "Icon");
    Place(Edit6, 12, 76, 272, 21);
    Place(Button7, 288, 76, 24, 21, "...");
    Button7.onClick = [this] { Button7Click(); };
    Place(GroupBox3, 8, 110, 316, 84, " Shortcut for list ");
    Caption(LabelLocal, 20, 134, "Local");
    Place(hotkeyLocal, 80, 130, 230, 21);
    Caption(LabelGlobal, 20, 164, "Global");
    Place(hotkeyGlobal, 80, 160, 230, 21);

    Place(Button2, 116, 264, 75, 25, "Ok");
    Button2.isDefault = true;
    Button2.modalResult = 1;
    Button2.onClick = [this] { Button2Click(); };
    Place(Button3, 196, 264, 75, 25, "Cancel");
    Button3.isCancel = true;
    Button3.modalResult = 2;
    Place(Button4, 276, 264, 75, 25, "Help");
    Button4.onClick = [this] { Button4Click(); };

    int order = 0;
    for (vcl::TWinControl* c :
         {static_cast<vcl::TWinControl*>(&PageControl1), static_cast<vcl::TWinControl*>(&Button2),
          static_cast<vcl::TWinControl*>(&Button3), static_cast<vcl::TWinControl*>(&Button4)})
        c->SetTabOrder(order++);
}

TForm4::~TForm4() {
    if (registered_)
        if (IAppRegistry* r = zul::AppRegistry()) r->RemoveDialogWindow(registered_);
}

LRESULT TForm4::Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NOTIFY) {
        const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
        if (hdr && PageControl1.HandleAllocated() && hdr->hwndFrom == PageControl1.GetHandle() &&
            hdr->code == TCN_SELCHANGE) {
            PageControl1.SelectionChanged();
            return 0;
        }
    }
    return vcl::TForm::Dispatch(msg, wParam, lParam);
}

void TForm4::SetNode(const std::string& nodePath, HTREEITEM node) {
    nodePath_ = nodePath;
    node_ = node;
}

void TForm4::SetFocusField(const std::string& row) {
    // Resolved when the dialog shows, once it knows whether the node has a
    // music file; an empty or unknown row keeps the last choice.
    if (lib::FocusForRow(row, true)) focusRow_ = row;
}

vcl::TWinControl* TForm4::FieldControl(lib::PropField f) {
    switch (f) {
    case lib::PropField::Owner:
        return &Edit1;
    case lib::PropField::Name:
        return &Edit2;
    case lib::PropField::MusicFile:
        return &Edit3;
    case lib::PropField::Image:
        return &Edit4;
    case lib::PropField::Info:
        return &Edit5;
    case lib::PropField::Icon:
        return &Edit6;
    }
    return nullptr;
}

void TForm4::DoShow() {
    DialogActive = true;
    registered_ = GetHandle();
    if (IAppRegistry* r = zul::AppRegistry()) r->AddDialogWindow(registered_);

    lib::ListShortCuts cuts(TPList::GetListsDir() + "\\ShortCuts.ini");
    shown_ = lib::ReadListProps(nodePath_, cuts);
    Edit1.SetText("My own list");
    Edit2.SetText(shown_.name);
    hotkeyLocal.SetShortCut(shown_.localCut);
    hotkeyGlobal.SetShortCut(shown_.globalCut);
    const bool element = shown_.kind == kKindElement;
    Enable(Edit3, element);
    Enable(Button1, element);
    Edit3.SetText(element ? shown_.musicFile : std::string());
    Enable(RadioButton1, !element);
    Enable(RadioButton2, !element);
    Edit4.SetText(shown_.image);
    Edit5.SetText(shown_.info);
    Edit6.SetText(shown_.icon);
    if (shown_.displayMode >= 0 && shown_.displayMode <= 3) rgDisplay.SetItemIndex(shown_.displayMode);
    UseColorCheckBox.SetChecked(shown_.color != -1);
    ColorButton.SetColor(shown_.color != -1 ? static_cast<COLORREF>(shown_.color)
                                            : GetSysColor(COLOR_WINDOW));
    UseColorCheckBoxClick();
    RadioButton1.SetChecked(!shown_.shared);
    RadioButton2.SetChecked(shown_.shared);
    Edit7.SetText(shown_.shared ? shown_.comment : std::string());
    Edit8.SetText(shown_.shared ? shown_.password : std::string());
    RadioButton1Click();

    if (const auto choice = lib::FocusForRow(focusRow_, element)) {
        page_ = choice->page;
        focusControl_ = choice->field ? FieldControl(*choice->field) : nullptr;
    }
    if (page_ >= 0) PageControl1.SetActivePage(page_);
    if (focusControl_ && Enabled(*focusControl_)) SetActiveControl(focusControl_);
}

void TForm4::DoClose() {
    DialogActive = false;
    if (registered_)
        if (IAppRegistry* r = zul::AppRegistry()) r->RemoveDialogWindow(registered_);
    registered_ = nullptr;
}

void TForm4::RadioButton1Click() {
    const bool shared = RadioButton2.Checked();
    for (vcl::TWinControl* c :
         {static_cast<vcl::TWinControl*>(&Edit8), static_cast<vcl::TWinControl*>(&Edit7),
          static_cast<vcl::TWinControl*>(&Label9), static_cast<vcl::TWinControl*>(&Label7)})
        Enable(*c, shared);
}

void TForm4::UseColorCheckBoxClick() {
    Enable(ColorButton, UseColorCheckBox.Checked());
}

void TForm4::ColorButtonClick() {
    static COLORREF custom[16] = {};
    CHOOSECOLORA cc{};
    cc.lStructSize = sizeof cc;
    cc.hwndOwner = GetHandle();
    cc.rgbResult = ColorButton.Color();
    cc.lpCustColors = custom;
    cc.Flags = CC_RGBINIT;
    if (ChooseColorA(&cc)) ColorButton.SetColor(cc.rgbResult);
}

std::string TForm4::ChooseFile(const std::string& filter, const std::string& folder) {
    char buffer[MAX_PATH] = {};
    const std::string f = DialogFilter(filter);
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = GetHandle();
    ofn.lpstrFilter = f.c_str();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = buffer;
    ofn.nMaxFile = sizeof buffer;
    ofn.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
    ofn.Flags = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
    return GetOpenFileNameA(&ofn) ? std::string(buffer) : std::string();
}

void TForm4::Button1Click() {
    const std::string filter = musicFilesFilter ? musicFilesFilter() : std::string();
    const std::string file = ChooseFile(filter.empty() ? kAnyFileFilter : filter, {});
    if (!file.empty()) Edit3.SetText(file);
}

void TForm4::Button5Click() {
    const std::string file =
        ChooseFile(kPictureFilter, TIOption("PlayerSettings", "PictureDirectories").GetText());
    if (!file.empty()) {
        chosenPicture_ = file;
        Edit4.SetText(file);
    }
    if (!chosenPicture_.empty())
        TIOption("PlayerSettings", "PictureDirectories").SetText(plist::ParentPath(chosenPicture_));
}

void TForm4::Button7Click() {
    const std::string file =
        ChooseFile(kIconFilter, TIOption("PlayerSettings", "PictureDirectories").GetText());
    if (!file.empty()) {
        chosenPicture_ = file;
        Edit6.SetText(file);
    }
    if (!chosenPicture_.empty())
        TIOption("PlayerSettings", "PictureDirectories").SetText(plist::ParentPath(chosenPicture_));
}

void TForm4::Button6Click() {
    const std::string file = ChooseFile(kAnyFileFilter, {});
    if (!file.empty()) Edit5.SetText(file);
}

lib::ListProps TForm4::Edited() {
    lib::ListProps p = shown_;
    p.name = Edit2.GetText();
    p.musicFile = Edit3.GetText();
    p.image = Edit4.GetText();
    p.info = Edit5.GetText();
    p.icon = Edit6.GetText();
    p.displayMode = rgDisplay.ItemIndex();
    p.color = UseColorCheckBox.Checked() ? static_cast<int>(ColorButton.Color()) : -1;
    p.shared = RadioButton2.Checked();
    p.password = Edit8.GetText();
    p.comment = Edit7.GetText();
    p.localCut = hotkeyLocal.GetShortCut();
    p.globalCut = hotkeyGlobal.GetShortCut();
    return p;
}

void TForm4::Button2Click() {
    const lib::ListProps edited = Edited();
    lib::ListShortCuts cuts(TPList::GetListsDir() + "\\ShortCuts.ini");
    HCURSOR before = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    outcome_ = lib::ApplyListProps(nodePath_, shown_, edited, cuts);
    SetCursor(before);
    Edit2.SetText(outcome_.name);
}

void TForm4::Button4Click() {
    (void)RunHelp("::/playlist_properties.htm");
}
