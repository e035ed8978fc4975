#include "editor/skins/skin_select_win.h"

#include <commctrl.h>
#include <shlobj.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <utility>

#include "core/app_frame_win.h"
#include "core/folder_box_win.h"
#include "core/message_form_win.h"
#include "editor/skins/skin_folders.h"

namespace zul::skins {
namespace {

SkinFolderPicker& Picker() {
    static SkinFolderPicker picker;
    return picker;
}

zul::pic::Rgb ButtonFace() {
    const COLORREF c = GetSysColor(COLOR_BTNFACE);
    return {GetBValue(c), GetGValue(c), GetRValue(c)};
}

// Fills the rectangle (0, 0, 300, 400) of the picture with the button face,
// growing the picture to hold it.
void Blank(Bitmap& picture) {
    if (picture.Width() < 300 || picture.Height() < 400)
        picture.SetSize(std::max(picture.Width(), 300), std::max(picture.Height(), 400));
    picture.SetPixelFormat(zul::pic::PixelFormat::Bgr24);
    const zul::pic::Rgb face = ButtonFace();
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 300; ++x)
            picture.SetPixel(x, y, face);
}

bool LessNoCase(const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
    });
}

std::string WithBackslash(std::string folder) {
    if (!folder.empty() && folder.back() != '\\' && folder.back() != '/') folder += '\\';
    return folder;
}

} // namespace

void SetSkinFolderPicker(SkinFolderPicker picker) {
    Picker() = std::move(picker);
}

// ---------------------------------------------------------------- TPreviewBox

TPreviewBox::TPreviewBox(vcl::TWinControl* parent, const Bitmap& picture)
    : vcl::TCustomControl(parent), picture_(picture) {
    visible_ = true;
}

void TPreviewBox::CreateParams(vcl::TCreateParams& p) {
    vcl::TCustomControl::CreateParams(p);
    p.className = "TSkinPreviewBox";
}

void TPreviewBox::Paint(HDC dc) {
    RECT r;
    GetClientRect(handle_, &r);
    FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    // At most 400 by 400 pixels from the picture's corner; the box clips.
    if (picture_.Empty()) return;
    const int w = std::min(picture_.Width(), 400), h = std::min(picture_.Height(), 400);
    if (w == picture_.Width() && h == picture_.Height()) {
        vcl::DrawPixels(dc, picture_, 0, 0, w, h);
        return;
    }
    Bitmap part(w, h);
    zul::pic::CopyRect(picture_, 0, 0, w, h, part, 0, 0);
    vcl::DrawPixels(dc, part, 0, 0, w, h);
}

// ---------------------------------------------------------------- TWASkinSelect

TWASkinSelect::TWASkinSelect(vcl::TForm* owner, TSkinsManager* manager)
    : vcl::TForm(owner), SkinsListBox(this), Label1(this), Label2(this), SelectAll(this), Unselect(this),
      CheckAll(this), CheckSelected(this), Install(this), CloseButton(this),
      PreviewCheck(this, BS_AUTOCHECKBOX), PageControl1(this), TabSheet1(this), TabSheet2(this),
      TabSheet3(this), Bevel1(&TabSheet3), Bevel2(&TabSheet2), Bevel3(&TabSheet1), Bevel4(&TabSheet1),
      FullBox(&Bevel3, Previews[0]), ShadBox(&Bevel4, Previews[1]), PlPaintBox(&Bevel2, Previews[2]),
      EqPaintBox(&Bevel1, Previews[3]), manager_(manager) {
    windowClassName = "TWASkinSelect";
    borderStyle = vcl::TBorderStyle::Dialog;
    centerOnScreen = true;
    SetCaption("Winamp Skin Installer");
    SetClientSize(675, 251);

    SkinsListBox.multiSelect = true;
    SkinsListBox.SetBounds(8, 11, 137, 230);
    SkinsListBox.SetVisible(true);
    SkinsListBox.onClick = [this] { SkinsListBoxClick(); };
    Label1.SetBounds(163, 7, 26, 13);
    Label1.SetCaption("Path:");
    Label1.SetVisible(true);
    Label2.SetBounds(194, 7, 470, 13);
    Label2.SetCaption("");
    Label2.SetVisible(true);

    const struct {
        vcl::TButton& button;
        int top;
        const char* text;
        void (TWASkinSelect::*click)();
    } buttons[] = {{SelectAll, 27, "Select &All", &TWASkinSelect::SelectAllClick},
                   {Unselect, 58, "&Unselect All", &TWASkinSelect::UnselectClick},
                   {CheckAll, 91, "&Check All", &TWASkinSelect::CheckAllClick},
                   {CheckSelected, 123, "&Check Selected Files", &TWASkinSelect::CheckSelectedClick},
                   {Install, 154, "&Install selected files", &TWASkinSelect::InstallClick},
                   {CloseButton, 216, "C&lose", &TWASkinSelect::CloseButtonClick}};
    int order = 0;
    SkinsListBox.SetTabOrder(order++);
    for (const auto& b : buttons) {
        b.button.SetBounds(162, b.top, 119, 25);
        b.button.SetText(b.text);
        b.button.SetVisible(true);
        b.button.SetTabOrder(order++);
        b.button.onClick = [this, click = b.click] { (this->*click)(); };
    }
    PreviewCheck.SetBounds(297, 221, 73, 17);
    PreviewCheck.SetText("&Preview");
    PreviewCheck.SetChecked(true);
    PreviewCheck.SetVisible(true);
    PreviewCheck.SetTabOrder(order++);
    PreviewCheck.onClick = [this] { PreviewCheckClick(); };

    PageControl1.SetBounds(297, 24, 369, 185);
    PageControl1.SetTabOrder(order++);
    PageControl1.AddPage(TabSheet1, "&Player");
    PageControl1.AddPage(TabSheet2, "Pla&ylist");
    PageControl1.AddPage(TabSheet3, "&SFX");
    PageControl1.onChange = [this] { PageControl1Change(); };
    for (vcl::TPanel* sheet : {&TabSheet1, &TabSheet2, &TabSheet3})
        sheet->bevelOuter = vcl::TBevelCut::None;
    // Each preview box sits in its raised bevel, 3 pixels in.
    const struct {
        vcl::TPanel& bevel;
        TPreviewBox& box;
        int x, y, w, h, bw, bh;
    } boxes[] = {{Bevel3, FullBox, 35, 5, 281, 123, 277, 119},
                 {Bevel4, ShadBox, 35, 134, 281, 20, 276, 17},
                 {Bevel2, PlPaintBox, 2, 16, 357, 123, 350, 119},
                 {Bevel1, EqPaintBox, 40, 16, 282, 122, 276, 117}};
    for (const auto& b : boxes) {
        b.bevel.bevelOuter = vcl::TBevelCut::Raised;
        b.bevel.SetBounds(b.x, b.y, b.w, b.h);
        b.bevel.SetVisible(true);
        b.box.SetBounds(3, 3, b.bw, b.bh);
    }
    SetActiveControl(&SkinsListBox);

    for (Bitmap& p : Previews)
        Blank(p);
    Previews[2].SetSize(400, 400);
    if (manager_) {
        std::vector<std::string> names = manager_->GetSkins();
        std::stable_sort(names.begin(), names.end(), LessNoCase);
        for (const std::string& name : names)
            SkinsListBox.AddItem(name);
        TSkinsManager::GetInterfaceTypes(types_);
    }
}

LRESULT TWASkinSelect::Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) {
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

void TWASkinSelect::DoShow() {
    // The pages take the strip's page area now that it has its size (they
    // were made before it had one, with none).
    PageControl1.SetActivePage(PageControl1.ActivePage());
    registered_ = GetHandle();
    if (IAppRegistry* registry = zul::AppRegistry()) registry->AddDialogWindow(registered_);
}

void TWASkinSelect::DoClose() {
    if (IAppRegistry* registry = zul::AppRegistry()) registry->RemoveDialogWindow(registered_);
}

int TWASkinSelect::ItemIndex() {
    if (!SkinsListBox.HandleAllocated()) return itemIndex_;
    const auto i = SendMessageA(SkinsListBox.GetHandle(), LB_GETCARETINDEX, 0, 0);
    return i < 0 || i >= SkinsListBox.Count() ? -1 : static_cast<int>(i);
}

void TWASkinSelect::SetItemIndex(int index) {
    itemIndex_ = index;
    if (SkinsListBox.HandleAllocated())
        (void)SendMessageA(SkinsListBox.GetHandle(), LB_SETCARETINDEX, static_cast<WPARAM>(index), FALSE);
}

void TWASkinSelect::Busy(const std::function<void()>& work) {
    // The hourglass shows while the work runs here: no message moves the
    // cursor back before it ends.
    const HCURSOR before = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    const HWND form = HandleAllocated() ? GetHandle() : nullptr;
    if (form) EnableWindow(form, FALSE);
    work();
    if (form) EnableWindow(form, TRUE);
    SetCursor(before ? before : LoadCursor(nullptr, IDC_ARROW));
}

void TWASkinSelect::SkinsListBoxClick() {
    const int index = ItemIndex();
    if (index < 0 || !manager_) return;
    const std::string name = SkinsListBox.Item(index);
    Busy([&] {
        Label2.SetCaption(manager_->GetSkinPathByName(name));
        if (!PreviewCheck.Checked()) return;
        for (std::size_t i = 0; i < Previews.size() && i < types_.size(); ++i) {
            Blank(Previews[i]);
            manager_->SkinPreview(name, Previews[i], types_[i]);
        }
    });
    FormPaint();
}

void TWASkinSelect::FormPaint() {
    for (TPreviewBox* box : {&FullBox, &ShadBox, &PlPaintBox, &EqPaintBox})
        box->Invalidate();
}

void TWASkinSelect::BlankPreviews() {
    for (Bitmap& p : Previews)
        Blank(p);
}

void TWASkinSelect::PreviewCheckClick() {
    if (PreviewCheck.Checked()) {
        SkinsListBoxClick();
        return;
    }
    BlankPreviews();
    FormPaint();
}

void TWASkinSelect::PageControl1Change() {
    FormPaint();
}

void TWASkinSelect::SelectAllClick() {
    for (int i = 0; i < SkinsListBox.Count(); ++i)
        SkinsListBox.SetSelected(i, true);
}

void TWASkinSelect::UnselectClick() {
    for (int i = 0; i < SkinsListBox.Count(); ++i)
        SkinsListBox.SetSelected(i, false);
}

void TWASkinSelect::CheckAllClick() {
    if (!manager_) return;
    Busy([this] {
        UnselectClick();
        for (int i = 0; i < SkinsListBox.Count(); ++i)
            if (manager_->CheckSkin(SkinsListBox.Item(i))) SkinsListBox.SetSelected(i, true);
    });
}

void TWASkinSelect::CheckSelectedClick() {
    if (!manager_) return;
    Busy([this] {
        for (int i = 0; i < SkinsListBox.Count(); ++i)
            if (SkinsListBox.Selected(i) && !manager_->CheckSkin(SkinsListBox.Item(i)))
                SkinsListBox.SetSelected(i, false);
    });
}

void TWASkinSelect::InstallClick() {
    if (!manager_) return;
    Busy([this] {
        for (int i = 0; i < SkinsListBox.Count(); ++i) {
            if (!SkinsListBox.Selected(i)) continue;
            const std::string folder = WithBackslash(manager_->InstallFolder());
            if (folder.empty()) continue;
            // Every missing parent folder too; one that exists already is fine.
            (void)SHCreateDirectoryExA(nullptr, folder.substr(0, folder.size() - 1).c_str(), nullptr);
            const std::string name = SkinsListBox.Item(i);
            const int index = manager_->IndexOfSkin(name);
            if (index < 0) continue;
            const std::string source = manager_->GetSkinPath(index);
            // A copy that fails is passed over; the next skin is tried.
            if (manager_->GetSkinKind(index) == TWinAmpSkin::kArchive) {
                (void)CopyFileA(source.c_str(), (folder + name + ".zip").c_str(), FALSE);
            } else {
                const std::string dest = folder + name + "\\";
                (void)CreateDirectoryA(dest.c_str(), nullptr);
                (void)CopySkinFiles(dest, source, TSkinsManager::SkinFileNames(), nullptr, false, false);
            }
        }
    });
    (void)MainMessageBoxNum(0, 1005, 80, 0);
}

void TWASkinSelect::CloseButtonClick() {
    Close();
}

// ---------------------------------------------------------------- InstallSkins

void InstallSkins(TSkinsManager& manager, vcl::TForm* owner, HWND ownerWindow) {
    static constexpr char kTitle[] = "Select Skin(s) Directory";
    std::string folder;
    if (Picker()) {
        if (!Picker()(ownerWindow, kTitle, folder)) return;
    } else if (const auto picked = PickFolder(ownerWindow, kTitle)) {
        folder = *picked;
    } else {
        return;
    }
    manager.ListChosenFolder(WithBackslash(folder));
    {
        TWASkinSelect dialog(owner, &manager);
        (void)dialog.ShowModal();
    }
    manager.ListUsualFolder();
}

} // namespace zul::skins
