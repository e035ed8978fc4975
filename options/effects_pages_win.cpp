// The Sound effects page (P14) and the Spectrum analyzer page (P17) of the
// Options dialog. The first switches the wave-mapper hook driver (installed or
// removed on Apply) and the effects and visualisation on audio CDs, the CD
// effects only where the sound card plays and records at once; the second
// holds the analyzer's [Oscillo] options, which reach the running analyzer of
// the open site pages on Apply.
#include "options/preferences_win.h"

#include "audio/analyzer_win.h"
#include "audio/player_thread_win.h"
#include "audio/redirector_win.h"
#include "audio/sfx_win.h"
#include "core/message_form_win.h"
#include "core/options.h"
#include "options/hook_choice.h"
#include "site/controls/oscillo_control_win.h"
#include "site/site_app_win.h"

namespace {

constexpr int kHookFailedMessage = 1010;
constexpr int kHookFailedFlags = 16;

// The analyzer's boxes and their [Oscillo] keys, in the order Apply writes them.
struct AnalyzerBox {
    Shown<TClickCheckBox> TIPrefRes::*box;
    const char* key;
};
constexpr AnalyzerBox kAnalyzerBoxes[] = {
    {&TIPrefRes::FalloffCheck, "Peaks"},
    {&TIPrefRes::DrawLinesCheck, "Lines"},
    {&TIPrefRes::EnableAnalyzer, "Enabled"},
    {&TIPrefRes::startVisCheck, "VisEnabled"},
    {&TIPrefRes::SlugCheck, "Sluggishness"},
    {&TIPrefRes::UpsideDownCheck, "upside-down"},
    {&TIPrefRes::SuperpositionCheck, "Superposition"},
};

void WriteYesNo(const char* section, const char* key, bool value) {
    try {
        TIOption(section, key).SetBool(value);
    } catch (const zul::OptionsWriteError&) {
        // The options file could not be saved: the value stays unwritten.
    }
}

void StopPlayback() {
    if (TAudioPlayerThread* thread = AudioPlayerThread) (void)thread->PostStop();
}

bool WindowsNT() {
    OSVERSIONINFOA info{};
    info.dwOSVersionInfoSize = sizeof info;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    return !GetVersionExA(&info) || info.dwPlatformId == VER_PLATFORM_WIN32_NT;
#pragma GCC diagnostic pop
}

// The effects engine as the hook choice asks for it.
struct EngineHook {
    TISFX& engine;
    [[nodiscard]] bool IsHookInstalled() const { return engine.IsHookInstalled(); }
    int InstallHook() { return engine.InstallHook(); }
    bool RemoveHook() { return engine.RemoveHook(); }
};

} // namespace

std::function<int()>& TIPrefRes::FullDuplexTest() {
    static std::function<int()> test;
    return test;
}

void TIPrefRes::MakeEffectsPages() {
    vcl::TWinControl* sfx = Panel(14);
    Place(EnableSFXCheckBox, sfx, 8, 8, 340, 17);
    EnableSFXCheckBox.SetText(zul::options::kHookCheckBoxCaption);
    Place(CDSFXCheckBox, sfx, 8, 36, 340, 17);
    CDSFXCheckBox.SetText("Sound e&ffects on Audio CD");
    Place(CDVISCheckBox, sfx, 8, 56, 340, 17);
    CDVISCheckBox.SetText("&Visualization on Audio CD");
    EnableSFXCheckBox.onClick = Guard([this] { EnableSFXCheckBoxClick(); });
    const auto cdClick = Guard([this] { Mark(EnableSFXCheckBoxTag); });
    CDSFXCheckBox.onClick = cdClick;
    CDVISCheckBox.onClick = cdClick;

    vcl::TWinControl* analyzer = Panel(17);
    const struct {
        Shown<TClickCheckBox>& box;
        const char* caption;
        const char* name;
        int x;
    } boxes[] = {
        {EnableAnalyzer, "&Enable spectrum analyzer ", "EnableAnalyzer", 8},
        {SuperpositionCheck, "Left and &Right channels superposition", "SuperpositionCheck", 24},
        {FalloffCheck, "&Peaks falloff", "FalloffCheck", 24},
        {DrawLinesCheck, "&Draw Lines", "DrawLinesCheck", 24},
        {SlugCheck, "Sl&uggishness", "SlugCheck", 24},
        {UpsideDownCheck, "Upside-dow&n", "UpsideDownCheck", 24},
        {startVisCheck, "Start &Winamp Visualization plugins on double click", "startVisCheck", 24},
    };
    int y = 8;
    for (const auto& b : boxes) {
        Place(b.box, analyzer, b.x, y, 330, 17);
        b.box.SetText(b.caption);
        b.box.onClick = Guard([this] { EnableAnalyzerClick(); });
        named_.emplace_back(b.name, &b.box);
        y += 22;
    }
    Place(SwitchToVisButton, analyzer, 40, y + 4, 240, 25);
    SwitchToVisButton.SetText("Switch to Wianmp &vis plugins sheet ...");
    SwitchToVisButton.onClick = Guard([] { GotoCategory("Plugins\\Winamp\\Visualization"); });
    Place(OscilloOptButton, analyzer, 8, y + 40, 240, 25);
    OscilloOptButton.SetText("Analyser settings (interface specific) ");
    named_.insert(named_.end(), {{"EnableSFXCheckBox", &EnableSFXCheckBox},
                                 {"CDSFXCheckBox", &CDSFXCheckBox},
                                 {"CDVISCheckBox", &CDVISCheckBox},
                                 {"SwitchToVisButton", &SwitchToVisButton},
                                 {"OscilloOptButton", &OscilloOptButton}});
}

bool TIPrefRes::LoadSoundEffectsPage() {
    if (Destroying || SoundEffectsPageLoaded) return true;
    EnableSFXCheckBox.SetChecked(SFXEngine && SFXEngine->IsHookInstalled());
    CDSFXCheckBox.SetChecked(TIOption("MiscellaneousSheet", "CDSFX").GetBool());
    CDVISCheckBox.SetChecked(TIOption("MiscellaneousSheet", "CDVIS").GetBool());
    const bool wasSwitching = Switching;
    Switching = true;
    EnableSFXCheckBoxClick();
    Switching = wasSwitching;
    SoundEffectsPageLoaded = true;
    return true;
}

void TIPrefRes::EnableSFXCheckBoxClick() {
    if (Destroying) return;
    Mark(EnableSFXCheckBoxTag);
    const int result = FullDuplexTest() ? FullDuplexTest()() : TestFullDuplex();
    bool duplex = false;
    if (result == 0 || result == 1) {
        // A conclusive answer is kept for the times the devices are busy.
        duplex = result == 0;
        WriteYesNo("MiscellaneousSheet", "Duplex", duplex);
    } else {
        duplex = TIOption("MiscellaneousSheet", "Duplex").GetBool();
    }
    EnableWindow(CDSFXCheckBox.GetHandle(), duplex ? TRUE : FALSE);
    if (!duplex) CDSFXCheckBox.SetChecked(false);
    EnableWindow(CDVISCheckBox.GetHandle(), TRUE);
    EnableWindow(ZULManEnabled.GetHandle(), TRUE);
    ZULManEnabledClick();
}

void TIPrefRes::ApplySoundEffectsPage() {
    if (!EnableSFXCheckBoxTag) return;
    // 1. The hook driver.
    if (SFXEngine) {
        EngineHook hook{*SFXEngine};
        switch (zul::options::ApplyHookCheckBox(hook, EnableSFXCheckBox.Checked())) {
        case zul::options::HookChange::Installed:
        case zul::options::HookChange::Removed:
            if (WindowsNT())
                StopPlayback();
            else if (!records_.empty())
                for (auto& record : records_)
                    if (record->pair && record->pair->kind == 19) record->restartLevel = 3;
            break;
        case zul::options::HookChange::InstallFailed:
        case zul::options::HookChange::RemoveFailed:
            (void)MainMessageBoxNum(0, kHookFailedMessage, kHookFailedFlags, 0);
            EnableSFXCheckBox.SetChecked(!EnableSFXCheckBox.Checked());
            break;
        case zul::options::HookChange::None:
            break;
        }
    }
    // 2. The CD switches.
    const bool cdSfx = TIOption("MiscellaneousSheet", "CDSFX").GetBool();
    const bool cdVis = TIOption("MiscellaneousSheet", "CDVIS").GetBool();
    WriteYesNo("MiscellaneousSheet", "CDSFX", CDSFXCheckBox.Checked());
    WriteYesNo("MiscellaneousSheet", "CDVIS", CDVISCheckBox.Checked());
    if (cdSfx != CDSFXCheckBox.Checked() || cdVis != CDVISCheckBox.Checked()) StopPlayback();
    EnableSFXCheckBoxTag = 0;
}

bool TIPrefRes::LoadAnalyzerPage() {
    if (Destroying) return true;
    const bool wasSwitching = Switching;
    Switching = true;
    for (const AnalyzerBox& b : kAnalyzerBoxes) {
        const std::string value = TIOption("Oscillo", b.key).GetText();
        if (!value.empty()) (this->*b.box).SetChecked(value == "Yes");
    }
    EnableAnalyzerClick();
    Switching = wasSwitching;
    // The first oscilloscope control of the open site pages that has its analyzer.
    oscilloControl = nullptr;
    for (TSiteMainPage* page : OpenSitePages()) {
        for (int i = 0; i < page->ControlCount() && !oscilloControl; ++i)
            if (auto* oscillo = dynamic_cast<TSOscillo*>(page->Control(i)); oscillo && oscillo->Analyzer())
                oscilloControl = oscillo;
        if (oscilloControl) break;
    }
    EnableWindow(OscilloOptButton.GetHandle(), FALSE);
    return true;
}

void TIPrefRes::EnableAnalyzerClick() {
    if (Destroying) return;
    Mark(EnableAnalyzerTag);
    const bool on = EnableAnalyzer.Checked();
    for (TClickCheckBox* box :
         {static_cast<TClickCheckBox*>(&SuperpositionCheck), static_cast<TClickCheckBox*>(&FalloffCheck),
          static_cast<TClickCheckBox*>(&DrawLinesCheck), static_cast<TClickCheckBox*>(&SlugCheck),
          static_cast<TClickCheckBox*>(&UpsideDownCheck), static_cast<TClickCheckBox*>(&startVisCheck)})
        EnableWindow(box->GetHandle(), on ? TRUE : FALSE);
    EnableControl(SwitchToVisButton, on && startVisCheck.Checked());
}

bool TIPrefRes::ApplyAnalyzerPage() {
    if (Destroying || !EnableAnalyzerTag) return true;
    for (const AnalyzerBox& b : kAnalyzerBoxes)
        WriteYesNo("Oscillo", b.key, (this->*b.box).Checked());
    EnableAnalyzerTag = 0;
    // The control may have gone with its page since the page was shown.
    bool open = false;
    for (TSiteMainPage* page : OpenSitePages())
        for (int i = 0; i < page->ControlCount(); ++i)
            open = open || page->Control(i) == oscilloControl;
    if (oscilloControl && open && oscilloControl->Analyzer()) oscilloControl->Analyzer()->ReadOptions();
    return true;
}
