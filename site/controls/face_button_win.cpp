// Pictures bring winsock2.h, which must come before windows.h.
#include <winsock2.h>

#include "site/controls/face_button_win.h"

#include "core/site_settings.h"
#include "core/util/ipath.h"
#include "core/util/pic_effects_win.h"
#include "site/control_kinds.h"
#include "site/controls/control_module_win.h"
#include "site/site_background_win.h"
#include "site/site_page_win.h"

#include <commctrl.h>

#include <algorithm>
#include <cctype>

using zul::site::FaceButtonAction;

namespace {

constexpr UINT_PTR kRepeatTimer = 0;
constexpr UINT kRepeatMs = 150;

std::string Upper(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

} // namespace

TSFButton::TSFButton(TISitePage* page, TIStringParams& params) : TIControl(page, params) {
    style_ &= ~WS_BORDER;
    TSFButton::InitPublishedFields();
    ReadParamsFromString();
}

TSFButton::~TSFButton() {
    if (tip_) DestroyWindow(tip_);
    if (HandleAllocated()) KillTimer(GetHandle(), kRepeatTimer);
}

void TSFButton::InitPublishedFields() {
    TIControl::InitPublishedFields();
    published.Publish("IsSendMsgsOnTimer", 0, "Send message on timer.", &fIsSendMsgsOnTimer);
    published.Publish("IsMustUseOnImage", 0, "Is on mouse move show on image.", &fIsMustUseOnImage);
    published.Publish("IsMustUseClickImage", 0, "Is on mouse move show click image.", &fIsMustUseClickImage);
    published.Publish("IsCheckBtn", 0, "Is check button.", &fIsCheckBtn);
    published.Publish("OnImage", 1, "On image file path and full name.", &fOnImage);
    published.Publish("OffImage", 1, "Off image file path and full name.", &fOffImage);
    published.Publish("ClickImage", 1, "Click image file path and full name.", &fClickImage);
    published.Publish("OnImageChecked", 1, "On checked image file path and full name.", &fOnImageChecked);
    published.Publish("OffImageChecked", 1, "Off checked image file path and full name.", &fOffImageChecked);
    published.Publish("ClickImageChecked", 1, "Click checked image file path and full name.",
                      &fClickImageChecked);
    published.Publish("HintText", 1, "The button's hint: shown as its tool tip.", &fHintText);
    published.Publish("IsTransparent", 0, "Is Transparent.", &fIsTransparent);
}

std::array<std::string*, 6> TSFButton::PicturePaths() {
    return {&fOnImage, &fOffImage, &fClickImage, &fOnImageChecked, &fOffImageChecked, &fClickImageChecked};
}

void TSFButton::ReadParamsFromString() {
    custom.Reset();
    if (!custom.HasNextParam()) {
        fIsSendMsgsOnTimer = 0;
        fIsMustUseOnImage = fIsMustUseClickImage = 1;
        fIsCheckBtn = 0;
        for (std::string* p : PicturePaths())
            *p = "None";
        fHintText = "None";
        fIsTransparent = 0;
        for (auto& l : lists_)
            l.Clear(true);
        return;
    }
    bool complete = true;
    auto number = [&] {
        complete = complete && custom.HasNextParam();
        return custom.GetNextParamInt();
    };
    auto text = [&] {
        complete = complete && custom.HasNextParam();
        const char* t = custom.GetNextParam();
        return std::string(t ? t : "");
    };
    fIsSendMsgsOnTimer = number();
    fIsMustUseOnImage = number();
    fIsMustUseClickImage = number();
    fIsCheckBtn = number();
    for (std::string* p : PicturePaths())
        *p = ipath(text()).str();
    fHintText = text();
    fIsTransparent = number();
    if (!complete) ReportCorruptCustomRecord(*this);
    for (auto& l : lists_)
        zul::site::ReadSiteMessages(custom, l);

    const std::string group = page ? page->currentPage : std::string();
    const auto paths = PicturePaths();
    for (std::size_t i = 0; i < pictures_.size(); ++i)
        have_[i] = LoadControlPicture(pictures_[i], group, *paths[i]);
    regionMade_ = false;
    states_.Reset(
        {fIsSendMsgsOnTimer == 1, fIsMustUseOnImage != 0, fIsMustUseClickImage != 0, fIsCheckBtn != 0});
}

void TSFButton::EditCustomParams() {
    (void)RunParamsDialog(*this);
    ReadParamsFromString();
    ShowImage();
}

void TSFButton::CreateWnd() {
    TIControl::CreateWnd();
    if (page && page->currentPage == "Interface3" && id >= 1 && id <= 7) {
        SetWindowRgn(GetHandle(), FirstPolygonRegion(bounds), FALSE);
    }
    regionMade_ = false;
    MakeToolTip();
    ShowImage();
}

void TSFButton::MakeToolTip() {
    if (tip_ || fHintText.empty() || fHintText == "None" || !page || !page->HandleAllocated()) return;
    tip_ = vcl::AttachToolTip(page->GetHandle(), GetHandle(), fHintText);
}

bool TSFButton::HiddenAsSysCommand() const {
    return SiteAppSettings.multiplePagesMode && page &&
           page->GetObjectClassName(page->currentPage) == "PlayList" &&
           zul::site::IsSysCommandPictureName(fOffImage);
}

void TSFButton::ShowImage() {
    if (HiddenAsSysCommand()) {
        Hide();
        return;
    }
    if (!regionMade_ && HandleAllocated()) {
        if (fIsTransparent != 0 && have_[zul::site::kPicOff]) {
            if (zul::pic::TPicture* off = pictures_[zul::site::kPicOff].GetPicture()) {
                zul::pic::Bitmap pixels = off->Pixels();
                const RECT r{0, 0, pixels.Width(), pixels.Height()};
                HRGN rgn = nullptr;
                iSCalcImageRegion(pixels, r, &rgn);
                SetWindowRgn(GetHandle(), rgn, FALSE);
            }
        }
        regionMade_ = true;
    }
    const int which = zul::site::FaceButtonPictureFor(states_.ImageState(), have_);
    if (which >= 0) {
        if (zul::pic::TPicture* pic = pictures_[which].GetPicture()) {
            if (page)
                page->Background().MakeEffected(*pic, Left(), Top(), face_);
            else
                face_.SetBitmap(pic->Pixels());
            shown_ = which;
        }
    }
    for (auto& p : pictures_)
        p.FreeCachedPicture();
    if (HandleAllocated()) InvalidateRect(GetHandle(), nullptr, FALSE);
}

bool TSFButton::Inside(LPARAM lParam) const {
    const zul::pic::Point p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    return bounds.Belong(p);
}

void TSFButton::Run(const zul::site::FaceButtonActions& actions) {
    for (const FaceButtonAction& a : actions) {
        switch (a.kind) {
        case FaceButtonAction::kSend:
            SendSiteMessages(lists_[a.list], false);
            break;
        case FaceButtonAction::kPost:
            PostSiteMessages(lists_[a.list], false);
            break;
        case FaceButtonAction::kShow:
            ShowImage();
            break;
        case FaceButtonAction::kCapture:
            SetCapture(GetHandle());
            break;
        case FaceButtonAction::kRelease:
            if (GetCapture() == GetHandle()) ReleaseCapture();
            break;
        case FaceButtonAction::kFollowLink:
            OnLBtnClickRegion(0, id);
            break;
        case FaceButtonAction::kStartTimer:
            SetTimer(GetHandle(), kRepeatTimer, kRepeatMs, nullptr);
            break;
        case FaceButtonAction::kStopTimer:
            KillTimer(GetHandle(), kRepeatTimer);
            break;
        }
    }
}

LRESULT TSFButton::Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
        PaintControlFace(GetHandle(), face_);
        return 0;
    case WM_MOUSEMOVE:
        Run(states_.MouseMove(Inside(lParam)));
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        // The move that brought the pointer here may have gone to the button
        // that held the mouse until then (its release comes on that move, and
        // the press was already queued behind it, as when the program was busy
        // while the user moved and clicked): the press's point counts as that
        // move first, else the press would find the button not yet under the
        // pointer and be lost.
        if ((states_.State() == 1 || states_.State() == 5) && Inside(lParam)) Run(states_.MouseMove(true));
        Run(states_.ButtonDown(Inside(lParam)));
        return 0;
    case WM_LBUTTONUP:
        Run(states_.ButtonUp());
        return 0;
    case WM_TIMER:
        if (wParam == kRepeatTimer) Run(states_.Timer());
        return 0;
    case WM_CAPTURECHANGED:
        Run(states_.CaptureChanged());
        return TIControl::Dispatch(msg, wParam, lParam);
    default:
        return TIControl::Dispatch(msg, wParam, lParam);
    }
}

void TSFButton::ProcessSiteMessage() {
    switch (currentMessage) {
    case zul::site::SM_FBUTTON_SETSTATECHECKED:
    case zul::site::SM_FBUTTON_SETSTATEUNCHECKED:
    case zul::site::SM_FBUTTON_SETSTATEOFF:
    case zul::site::SM_FBUTTON_SETSTATECLICK:
        Run(states_.SetState(currentMessage));
        break;
    case zul::site::SM_FBUTTON_SETSTATEON: {
        // The mute button of that interface is pressed by its partner's "on".
        const bool muteOn =
            currentSender == 19 && Upper(ipath(fOnImage).relative()) == "#\\PICTURES\\INTERFACE4\\MUTEON.BMP";
        Run(states_.SetState(muteOn ? zul::site::SM_FBUTTON_SETSTATECLICK
                                    : zul::site::SM_FBUTTON_SETSTATEON));
        break;
    }
    default:
        TIControl::ProcessSiteMessage();
        break;
    }
}
