// Pictures bring winsock2.h, which must come before windows.h.
#include <winsock2.h>

#include "site/controls/simple_button_win.h"

#include "core/site_settings.h"
#include "core/util/ipath.h"
#include "site/control_kinds.h"
#include "site/controls/control_module_win.h"
#include "site/site_background_win.h"
#include "site/site_page_win.h"

namespace {

constexpr UINT_PTR kTipTimer = 1;
constexpr UINT kTipMs = 150;

struct FileParts {
    std::string folder, name, extension;
};

// Folder up to and with the last backslash, the name without folder and
// extension, the extension after the last ".".
FileParts SplitFile(const std::string& path) {
    FileParts p;
    const auto slash = path.rfind('\\');
    p.folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    const auto dot = file.rfind('.');
    if (dot != std::string::npos) {
        p.extension = file.substr(dot + 1);
        file.resize(dot);
    }
    p.name = file;
    return p;
}

} // namespace

POINT SimpleButtonTipPlace(int position, int x, int y, int w, int h, int userX, int userY) {
    switch (position) {
    case TISimpleButtonControl::kLeftTop:
        return {x - w + 17, y - h - 13};
    case TISimpleButtonControl::kLeftBottom:
        return {x - w + 17, y + 15};
    case TISimpleButtonControl::kRightTop:
        return {x + 15, y - h + 17};
    case TISimpleButtonControl::kUserDefined:
        return {userX, userY};
    default:
        return {x - 15, y + 15};
    }
}

TISimpleButtonControl::TISimpleButtonControl(TISitePage* page, TIStringParams& params)
    : TIControl(page, params) {
    style_ &= ~WS_BORDER;
    TISimpleButtonControl::InitPublishedFields();
    ReadParamsFromString();
}

TISimpleButtonControl::~TISimpleButtonControl() {
    if (HandleAllocated()) KillTimer(GetHandle(), kTipTimer);
    DestroyToolTip();
}

void TISimpleButtonControl::InitPublishedFields() {
    TIControl::InitPublishedFields();
    published.Publish("OnImgPath", 1, "On Image File Path.", &fOnImgPath);
    published.Publish("OnImgName", 1, "On Image File Name Without Extantion.", &fOnImgName);
    published.Publish("OnImgExtention", 1, "On Image File Extantion.", &fOnImgExtention);
    published.Publish("OffImgPath", 1, "Off Image File Path.", &fOffImgPath);
    published.Publish("OffImgName", 1, "Off Image File Name Without Extantion.", &fOffImgName);
    published.Publish("OffImgExtention", 1, "Off Image File Extantion.", &fOffImgExtention);
    published.Publish("ToolTipImgPath", 1, "Tool Tip Image File Path.", &fToolTipImgPath);
    published.Publish("ToolTipImgName", 1, "Tool Tip Image File Name Without Extantion.", &fToolTipImgName);
    published.Publish("ToolTipImgExtention", 1, "Tool Tip Image File Extantion.", &fToolTipImgExtention);
}

void TISimpleButtonControl::ReadParamsFromString() {
    custom.Reset();
    if (!custom.HasNextParam()) return;
    auto text = [&] {
        const char* t = custom.GetNextParam();
        return std::string(t ? t : "");
    };
    onFile_ = ipath(text()).str();
    const bool complete = custom.HasNextParam();
    offFile_ = ipath(text()).str();
    transparent_ = custom.GetNextParamInt() != 0;
    tipFile_ = ipath(text()).str();
    tipPosition_ = custom.GetNextParamInt();
    zul::site::ReadSiteMessages(custom, clickMsgs_);
    zul::site::ReadSiteMessages(custom, moveMsgs_);
    zul::site::ReadSiteMessages(custom, leaveMsgs_);
    tipX_ = custom.GetNextParamInt();
    tipY_ = custom.GetNextParamInt();
    tipTransparent_ = custom.GetNextParamInt() != 0;
    if (!complete) ReportCorruptCustomRecord(*this);

    const std::string group = page ? page->currentPage : std::string();
    haveOn_ = LoadControlPicture(on_, group, onFile_);
    haveOff_ = LoadControlPicture(off_, group, offFile_);
    const FileParts on = SplitFile(onFile_), off = SplitFile(offFile_), tip = SplitFile(tipFile_);
    fOnImgPath = on.folder, fOnImgName = on.name, fOnImgExtention = on.extension;
    fOffImgPath = off.folder, fOffImgName = off.name, fOffImgExtention = off.extension;
    fToolTipImgPath = tip.folder, fToolTipImgName = tip.name, fToolTipImgExtention = tip.extension;
}

void TISimpleButtonControl::EditCustomParams() {
    (void)RunParamsDialog(*this);
    ReadParamsFromString();
    ShowImage();
}

void TISimpleButtonControl::CreateWnd() {
    TIControl::CreateWnd();
    SetWindowPos(GetHandle(), HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ShowImage();
}

void TISimpleButtonControl::ShowImage() {
    if (SiteAppSettings.multiplePagesMode && page &&
        page->GetObjectClassName(page->currentPage) == "PlayList" &&
        zul::site::IsSysCommandPictureName(offFile_)) {
        Hide();
        return;
    }
    TIPictureLG& picture = hover_ ? on_ : off_;
    const bool have = hover_ ? haveOn_ : haveOff_;
    if (have) {
        if (zul::pic::TPicture* p = picture.GetPicture()) {
            if (page)
                page->Background().MakeEffected(*p, Left(), Top(), face_);
            else
                face_.SetBitmap(p->Pixels());
            shown_ = hover_ ? 1 : 0;
        }
    }
    on_.FreeCachedPicture();
    off_.FreeCachedPicture();
    if (HandleAllocated()) InvalidateRect(GetHandle(), nullptr, FALSE);
}

void TISimpleButtonControl::DestroyToolTip() {
    if (deletingTip_ || !tip_) return;
    deletingTip_ = true;
    tipImage_.reset();
    tip_.reset();
    deletingTip_ = false;
}

void TISimpleButtonControl::OnSiteTimer() {
    if (skip_ > 0) {
        --skip_;
        return;
    }
    if (tip_ || tipFile_.empty() || tipFile_ == "None" || !page) return;
    tip_ = std::make_unique<TSmpBtnToolTipWnd>(page, "");
    tip_->SetNoErase(true);
    tip_->style_ = WS_CHILD | WS_VISIBLE;
    tipImage_ = std::make_unique<vcl::TImage>(tip_.get());
    tipImage_->SetAutoSize(true);
    zul::pic::TPicture picture;
    if (GetFileAttributesA(tipFile_.c_str()) != INVALID_FILE_ATTRIBUTES) (void)picture.LoadFromFile(tipFile_);
    if (picture.HasGraphic()) tipImage_->SetPicture(picture);
    tipImage_->SetTransparent(tipTransparent_);
    const int w = picture.HasGraphic() ? picture.Width() : 0;
    const int h = picture.HasGraphic() ? picture.Height() : 0;
    POINT mouse{};
    GetCursorPos(&mouse);
    ScreenToClient(page->GetHandle(), &mouse);
    const POINT at = SimpleButtonTipPlace(tipPosition_, mouse.x, mouse.y, w, h, tipX_, tipY_);
    tip_->SetBounds(at.x, at.y, w, h);
    tipImage_->SetBounds(0, 0, w, h);
    tip_->SetParent(page);
    tip_->HandleNeeded();
    tipImage_->Show();
    tipImage_->HandleNeeded();
    SetWindowPos(tip_->GetHandle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

LRESULT TISimpleButtonControl::Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
        PaintControlFace(GetHandle(), face_);
        return 0;
    case WM_TIMER:
        if (wParam == kTipTimer) OnSiteTimer();
        return 0;
    default:
        return TIControl::Dispatch(msg, wParam, lParam);
    }
}

void TISimpleButtonControl::ProcessSiteMessage() {
    switch (currentMessage) {
    case zul::site::SM_ACTIVATE:
    case zul::site::SM_INACTIVATE:
        DestroyToolTip();
        break;
    case zul::site::SM_MOUSE_MOVEDTOREGION:
        if (HandleAllocated())
            SetWindowPos(GetHandle(), HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        SetTabOrder(0);
        hover_ = true;
        ShowImage();
        SendSiteMessages(moveMsgs_, false);
        if (HandleAllocated()) SetTimer(GetHandle(), kTipTimer, kTipMs, nullptr);
        skip_ = 0;
        break;
    case zul::site::SM_MOUSE_MOVEDFROMREGION:
        hover_ = false;
        ShowImage();
        SendSiteMessages(leaveMsgs_, false);
        if (HandleAllocated()) KillTimer(GetHandle(), kTipTimer);
        DestroyToolTip();
        break;
    case zul::site::SM_MOUSE_LBTN_CLICKEDONREGION:
        if (HandleAllocated()) KillTimer(GetHandle(), kTipTimer);
        DestroyToolTip();
        PostSiteMessages(clickMsgs_, false);
        TIControl::ProcessSiteMessage();
        break;
    case zul::site::SM_MOUSEMOVEREGION:
        skip_ = 1;
        if (tip_ && tip_->HandleAllocated() && !IsWindowVisible(tip_->GetHandle())) DestroyToolTip();
        break;
    default:
        TIControl::ProcessSiteMessage();
        break;
    }
}
