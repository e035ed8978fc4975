#include "site/controls/sfx_control_win.h"

#include <array>

#include "audio/sfx_win.h"
#include "site/controls/control_module_win.h"
#include "site/controls/oscillo_control_win.h"
#include "site/controls/presets_form_win.h"
#include "site/controls/sfx_params_win.h"
#include "site/sfx_messages.h"
#include "site/site_page_win.h"
#include "site/site_report.h"

using zul::sfx::SfxGroup;

namespace {

std::function<int(const std::vector<std::string>&, bool)>& MenuAnswer() {
    static std::function<int(const std::vector<std::string>&, bool)> answer;
    return answer;
}

const std::vector<std::string> kMenuItems = {"Linked", "Set to Zero", "Step Up", "Step Down"};

} // namespace

// What the panel reaches: the page's controls by index, the settings file
// through SFXParams and the engine through SFXEngine (each only while it exists).
class TSSFXCtrl::Port : public zul::sfx::SfxPanelPort {
  public:
    explicit Port(TSSFXCtrl& owner) : c_(owner) {}

    void SendToControl(int index, int message, std::intptr_t value) override {
        (void)c_.DirectSendSiteMessage(index, message, static_cast<LPARAM>(value));
    }
    void SendTextToControl(int index, const std::string& text) override {
        (void)c_.DirectSendSiteMessage(index, zul::site::SM_LABLE_SETTEXT,
                                       reinterpret_cast<LPARAM>(text.c_str()));
    }
    void SendCurveToControl(int index, const std::array<std::int8_t, zul::sfx::kBands>& curve,
                            std::int8_t preamp) override {
        // The receiver draws one value per bar of its own, up to its largest
        // bar count: the frame is that long, zero after the bands but for the
        // preamplifier right after them, which an equaliser graph reads.
        TOscilloFrame frame{};
        std::copy(curve.begin(), curve.end(), frame.begin());
        frame[zul::sfx::kBands] = preamp;
        (void)c_.DirectSendSiteMessage(index, zul::site::SM_OSCILO_REFRESH,
                                       reinterpret_cast<LPARAM>(frame.data()));
    }
    void Save(SfxGroup group) override {
        if (ISFXParams* p = SFXParams) p->Save(group);
    }
    void SaveControlRecord(const std::string& customRecord) override {
        c_.custom = TIStringParams(customRecord);
        c_.SaveControl();
    }
    void SetOnOff(bool on) override {
        Engine([&](TISFX& e) { e.SetOnOff(on); });
    }
    void SetEchoEnable(bool on) override {
        Engine([&](TISFX& e) { e.SetEchoEnable(on); });
    }
    void SetEchoDelay(int level) override {
        Engine([&](TISFX& e) { e.SetEchoDelay(level); });
    }
    void SetEchoVolume(int level) override {
        Engine([&](TISFX& e) { e.SetEchoVolume(level); });
    }
    void SetSurroundEnable(bool on) override {
        Engine([&](TISFX& e) { e.SetSurroundEnable(on); });
    }
    void SetSurroundDelay(int level) override {
        Engine([&](TISFX& e) { e.SetSurroundDelay(level); });
    }
    void SetEchoMode(int mode) override {
        Engine([&](TISFX& e) { e.SetEchoMode(mode); });
    }
    void SetEqualizeEnable(bool on) override {
        Engine([&](TISFX& e) { e.SetEqualizeEnable(on); });
    }
    void SetEqualizeBand(int band, int level) override {
        Engine([&](TISFX& e) { e.SetEqualizeBand(band, level); });
    }
    void SetBoostEnable(bool on) override {
        Engine([&](TISFX& e) { e.SetBoostEnable(on); });
    }
    void SetBoostVolume(int level) override {
        Engine([&](TISFX& e) { e.SetBoostVolume(level); });
    }
    void SetFidelityEnable(bool on) override {
        Engine([&](TISFX& e) { e.SetFidelityEnable(on); });
    }
    void SetFidelityVolume(int level) override {
        Engine([&](TISFX& e) { e.SetFidelityVolume(level); });
    }

  private:
    template <class F> static void Engine(F f) {
        if (TISFX* e = SFXEngine) f(*e);
    }
    TSSFXCtrl& c_;
};

void TSSFXCtrl::SetMenuAnswer(std::function<int(const std::vector<std::string>&, bool)> answer) {
    MenuAnswer() = std::move(answer);
}

TSSFXCtrl::TSSFXCtrl(TISitePage* page, TIStringParams& params) : TIControl(page, params) {
    style_ &= ~static_cast<DWORD>(WS_BORDER);
    // Only the site's designer sees the panel.
    if (!page->design) style_ &= ~static_cast<DWORD>(WS_VISIBLE);
    port_ = std::make_unique<Port>(*this);
    panel_ = std::make_unique<zul::sfx::SfxPanel>(
        SFXParams ? static_cast<zul::sfx::SfxSettings&>(*SFXParams) : ownSettings_, *port_);
    ReadParamsFromString();
}

TSSFXCtrl::~TSSFXCtrl() {
    // The window goes before the panel it reports to.
    DestroyHandle();
}

void TSSFXCtrl::ReadParamsFromString() {
    if (!panel_->ReadParams(custom.Text())) ReportCorruptCustomRecord(*this);
}

void TSSFXCtrl::SaveCustomParams() {
    custom = TIStringParams(panel_->BuildParams());
    SaveControl();
}

void TSSFXCtrl::EditCustomParams() {
    // The dialog's record carries the 27 links in the panel's order: they go
    // into the panel, which writes its record and saves the control. The
    // panel is not read again otherwise.
    if (RunParamsDialog(*this)) {
        if (!panel_->ReadParams(custom.Text())) ReportCorruptCustomRecord(*this);
        SaveCustomParams();
    }
    ShowImage();
}

void TSSFXCtrl::CreateWnd() {
    TIControl::CreateWnd();
    // While the page loads, the controls after this one have no windows yet
    // and would miss their values: the adjustment waits until the load is done.
    if (page->loading)
        PostMessageA(GetHandle(), WM_SFX_ADJUST_CONTROLS, 0, 0);
    else
        AdjustAllControls();
}

LRESULT TSSFXCtrl::Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_MOUSEMOVE:
        if (IsWindowVisible(GetHandle())) Hide();
        return 0;
    case WM_SFX_ADJUST_CONTROLS:
        AdjustAllControls();
        return 0;
    case WM_SFX_PRESET_ACTIVATED:
        OnSfxPresets(wParam);
        return 0;
    case WM_SITE_MESSAGE: {
        clickEnded_ = false;
        TIControl::Dispatch(msg, wParam, lParam);
        // The menu took the right click: the page does nothing more for it.
        return clickEnded_ ? zul::site::kSiteClickEnded : 0;
    }
    default:
        return TIControl::Dispatch(msg, wParam, lParam);
    }
}

void TSSFXCtrl::ProcessSiteMessage() {
    switch (panel_->OnSiteMessage(currentMessage, static_cast<std::intptr_t>(currentParam))) {
    case zul::sfx::SfxPanel::Outcome::Handled:
        return;
    case zul::sfx::SfxPanel::Outcome::ShowMenu:
        OnRButtonClick();
        return;
    case zul::sfx::SfxPanel::Outcome::ShowPresets:
        OnPresents();
        return;
    case zul::sfx::SfxPanel::Outcome::NotMine:
        TIControl::ProcessSiteMessage();
        return;
    }
}

void TSSFXCtrl::OnRButtonClick() {
    clickEnded_ = true;
    const bool linked = panel_->Linked();
    int command = 0;
    if (MenuAnswer()) {
        command = MenuAnswer()(kMenuItems, linked);
    } else {
        HMENU menu = CreatePopupMenu();
        for (std::size_t i = 0; i < kMenuItems.size(); ++i) {
            UINT flags = MF_STRING;
            if (i == 0 && linked) flags |= MF_CHECKED;
            AppendMenuA(menu, flags, i + 1, kMenuItems[i].c_str());
        }
        POINT at;
        GetCursorPos(&at);
        command = static_cast<int>(
            TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, at.x, at.y, 0, GetHandle(), nullptr));
        DestroyMenu(menu);
    }
    RunMenuCommand(command);
}

void TSSFXCtrl::RunMenuCommand(int command) {
    switch (command) {
    case kMenuLinked:
        panel_->ToggleLinked();
        break;
    case kMenuSetToZero:
        panel_->ResetBands();
        break;
    case kMenuStepUp:
        panel_->StepBands(5);
        break;
    case kMenuStepDown:
        panel_->StepBands(-5);
        break;
    default:
        break;
    }
}

void TSSFXCtrl::OnPresents() {
    TPresetsForm* form = PresetsForm;
    if (!form) return;
    form->SetCurrentParams(zul::sfx::BuildRecord(SFXParams ? *SFXParams : ownSettings_), GetHandle());
    (void)form->ShowModal();
    form->SetTargetWindow(nullptr);
}

void TSSFXCtrl::OnSfxPresets(WPARAM record) {
    // The record is read only when the presets dialog of this process is the
    // one sending it; any other sender's parameter is no address of ours.
    if (!TPresetsForm::IsActivating(record)) return;
    const auto* text = reinterpret_cast<const std::string*>(record);
    const bool ok = panel_->ApplyPreset(text ? std::optional<std::string>(*text) : std::nullopt);
    if (!ok) zul::site::Report("Error in Presets data", "Error!");
}

extern "C" TIControl* _Create_SSFXControl(TISitePage* page, TIStringParams& params) {
    return new TSSFXCtrl(page, params);
}
