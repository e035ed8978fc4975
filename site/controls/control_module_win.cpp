#include "site/controls/control_module_win.h"

#include "site/control_kinds.h"
#include "site/controls/face_button_win.h"
#include "site/controls/figure_control_win.h"
#include "site/controls/label_win.h"
#include "site/controls/oscillo_control_win.h"
#include "site/controls/page_kinds_win.h"
#include "site/controls/player_face_win.h"
#include "site/controls/sfx_control_win.h"
#include "site/controls/simple_button_win.h"
#include "site/site_page_win.h"
#include "site/site_report.h"
#include "site/site_app_win.h"
#include "site/site_hooks.h"
#include "core/message_form_win.h"

#include <commdlg.h>

#include <vector>

TSAPlayer* PlayerFace = nullptr;

namespace {

template <class Kind> TIControl* Make(TISitePage* page, TIStringParams& params) {
    return new Kind(page, params);
}

} // namespace

extern "C" TIControl* _Create_EmptyWindow(TISitePage* page, TIStringParams& params) {
    return CreateEmptyWindowControl(page, params);
}

extern "C" TIControl* _Create_SimpleButton(TISitePage* page, TIStringParams& params) {
    return Make<TISimpleButtonControl>(page, params);
}

extern "C" TIControl* _Create_SysMenuSiteApp(TISitePage* page, TIStringParams& params) {
    return Make<TSSiteAppSysMenu>(page, params);
}

extern "C" TIControl* _Create_Label(TISitePage* page, TIStringParams& params) {
    return Make<TSLabel>(page, params);
}

extern "C" TIControl* _Create_APlayer(TISitePage* page, TIStringParams& params) {
    return Make<TSAPlayer>(page, params);
}

extern "C" TIControl* _Create_SFButton(TISitePage* page, TIStringParams& params) {
    return Make<TSFButton>(page, params);
}

const zul::pic::TPicture& EmptyPicture() {
    static const zul::pic::TPicture picture = [] {
        zul::pic::TPicture p;
        p.SetBitmap(zul::pic::Bitmap(1, 1));
        return p;
    }();
    return picture;
}

void OpenClosePlayListPage() {
    OpenCloseSitePage("PlayList");
}

void OpenCloseSFXPage() {
    OpenCloseSitePage("SFX");
}

bool IsSysCommandButton(const TIControl* control) {
    if (const auto* b = dynamic_cast<const TISimpleButtonControl*>(control))
        return zul::site::IsSysCommandPictureName(b->fOffImgName);
    if (const auto* b = dynamic_cast<const TSFButton*>(control))
        return zul::site::IsSysCommandPictureName(b->fOffImage);
    return false;
}

void PaintControlFace(HWND window, const zul::pic::TPicture& face) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    if (face.HasGraphic()) vcl::DrawPixels(dc, face.Pixels(), 0, 0, face.Width(), face.Height());
    EndPaint(window, &ps);
}

bool LoadControlPicture(TIPictureLG& picture, const std::string& group, const std::string& path) {
    picture.SetGroupName(group);
    const DWORD a = GetFileAttributesA(path.c_str());
    if (a == INVALID_FILE_ATTRIBUTES || (a & FILE_ATTRIBUTE_DIRECTORY)) return false;
    try {
        picture.LoadFromFile(path);
        return true;
    } catch (int) {
        return false; // a picture that cannot be read stays empty
    }
}

HRGN FirstPolygonRegion(const TIBounds& bounds) {
    if (bounds.GetCount() == 0 || !bounds[0]) return nullptr;
    const auto& poly = *bounds[0];
    std::vector<POINT> pts;
    for (std::int32_t i = 0; i < poly.GetCount(); ++i)
        pts.push_back({poly[i].x, poly[i].y});
    if (pts.empty()) return nullptr;
    return CreatePolygonRgn(pts.data(), static_cast<int>(pts.size()), WINDING);
}

void ReportCorruptCustomRecord(const TIControl& control) {
    zul::site::Report("Error in section: " + (control.page ? control.page->currentPage : std::string()) +
                          " key: Control" + std::to_string(control.id) + " Custom{ .. ?? .. }",
                      zul::site::kCorruptCaption);
}

PageEditing::PageEditing(TIControl& control) : page_(control.page) {
    if (!page_) return;
    was_ = page_->editing;
    page_->editing = true;
}

PageEditing::~PageEditing() {
    if (page_) page_->editing = was_;
}

bool RunParamsDialog(TIControl& control) {
    const auto& dialog = zul::site::SiteEditor().paramsDialog;
    if (!dialog) return false;
    PageEditing editing(control);
    return dialog(control);
}

bool RunMessagesDialog(TIControl& control, const std::string& caption, zul::site::TIArraySiteMsgs& list) {
    const auto& dialog = zul::site::SiteEditor().messagesDialog;
    if (!dialog) return false;
    PageEditing editing(control);
    return dialog(control, caption, list);
}

std::optional<std::string> AskOpenFile(TIControl& control, const char* title, const char* filter) {
    char file[MAX_PATH] = "";
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = control.page && control.page->HandleAllocated() ? control.page->GetHandle() : nullptr;
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    ofn.lpstrTitle = title;
    ofn.lpstrFilter = filter;
    ofn.Flags = OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
    if (!GetOpenFileNameA(&ofn)) return std::nullopt;
    return std::string(file);
}

bool AskYesNo(TIControl&, const std::string& text, const std::string& caption) {
    TMessageForm box(nullptr);
    return box.ShowText(caption, text, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

namespace zul::site {
int KeepControlFactories() {
    volatile TControlFactory factories[] = {
        &_Create_EmptyWindow,    &_Create_SOscillo,         &_Create_SSFXControl,
        &_Create_SimpleButton,   &_Create_SysMenuSiteApp,   &_Create_Label,
        &_Create_APlayer,        &_Create_SFButton,         &_Create_ImagesList,
        &_Create_Animation,      &_Create_CheckBox,         &_Create_Slider,
        &_Create_TrackBar,       &_Create_SSfxLabelControl, &_Create_SBorderCtrl,
        &_Create_SCaptionCtrl,   &_Create_SBmpLabel,        &_Create_SUniScroll,
        &_Create_SitePage,       &_Create_PageSizer,        &_Create_MoveSaver,
        &_Create_DesktopPicture, &_Create_SManCtrl};
    return static_cast<int>(sizeof factories / sizeof factories[0]);
}
} // namespace zul::site
