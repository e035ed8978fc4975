// The effects panel's logic (the site control "_SSFXControl" is a window over
// it): it ties the effect settings and the effects engine to the page's
// ordinary controls. The other controls report with the SM_SFX_ site
// messages; the panel changes the setting, applies it to the engine, saves
// its group and updates the controls of its 27 client slots. Portable: what
// the panel sends, saves and asks of the engine goes through SfxPanelPort.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "site/controls/sfx_settings.h"

namespace zul::sfx {

// Site message numbers the panel receives and sends.
enum SfxSiteMessage : int {
    SM_MOUSE_RBTN_CLICKEDONSITE = 8,
    SM_LABLE_SETTEXT = 32,
    SM_UNISCRL_SETTHUMBPOS = 51,
    SM_FBUTTON_SETSTATECHECKED = 54,
    SM_FBUTTON_SETSTATEUNCHECKED = 55,
    SM_OSCILO_REFRESH = 70,
    SM_SFX_ECHO_ENABLE = 71,
    SM_SFX_ECHO_DELAY = 72,
    SM_SFX_ECHO_VOLUME = 73,
    SM_SFX_SURROUND_ENABLE = 74,
    SM_SFX_SURROUND_DELAY = 75,
    SM_SFX_ECHO_MODE = 76,
    SM_SFX_EQUALIZE_ENABLE = 77,
    SM_SFX_EQUALIZE_BAND1 = 78, // to 87
    SM_SFX_BOOST_ENABLE = 88,
    SM_SFX_BOOST_VOLUME = 89,
    SM_SFX_FIDELITY_ENABLE = 90,
    SM_SFX_FIDELITY_VOLUME = 91,
    SM_SFX_PREAMP = 94,
    SM_SFX_EQUALIZE_BANDING1 = 95, // to 104
    SM_SFX_ONOFF = 105,
    SM_SFX_PRESENTS = 106,
};

// The client slots in the order of the Custom record.
enum SfxSlot : int {
    kSlotEchoEnable = 0,
    kSlotEchoDelay,
    kSlotEchoVolume,
    kSlotSurroundEnable,
    kSlotSurroundDelay,
    kSlotEchoMode,
    kSlotEqualizeEnable,
    kSlotBand1, // to kSlotBand1 + 9
    kSlotBoostEnable = 17,
    kSlotBoostVolume,
    kSlotFidelityEnable,
    kSlotFidelityVolume,
    kSlotPreamp,
    kSlotOnOff,
    kSlotFidelityLabel,
    kSlotBoostLabel,
    kSlotSurroundLabel,
    kSlotOscillo,
    kSlots
};

// What the panel reaches: the page's controls (a slot's index outside the
// page reaches nothing), the settings file and the engine.
class SfxPanelPort {
  public:
    virtual ~SfxPanelPort() = default;
    virtual void SendToControl(int controlIndex, int message, std::intptr_t value) = 0;
    virtual void SendTextToControl(int controlIndex, const std::string& text) = 0;
    // The equaliser's curve and the preamplifier on the same scale (-8 to 8).
    virtual void SendCurveToControl(int controlIndex, const std::array<std::int8_t, kBands>& curve,
                                    std::int8_t preamp) = 0;
    virtual void Save(SfxGroup group) = 0;
    // The control's own Custom record changed (the linked flag).
    virtual void SaveControlRecord(const std::string& customRecord) = 0;
    // The engine's setters (SetEchoMode does nothing there).
    virtual void SetOnOff(bool on) = 0;
    virtual void SetEchoEnable(bool on) = 0;
    virtual void SetEchoDelay(int level) = 0;
    virtual void SetEchoVolume(int level) = 0;
    virtual void SetSurroundEnable(bool on) = 0;
    virtual void SetSurroundDelay(int level) = 0;
    virtual void SetEchoMode(int mode) = 0;
    virtual void SetEqualizeEnable(bool on) = 0;
    virtual void SetEqualizeBand(int band, int level) = 0;
    virtual void SetBoostEnable(bool on) = 0;
    virtual void SetBoostVolume(int level) = 0;
    virtual void SetFidelityEnable(bool on) = 0;
    virtual void SetFidelityVolume(int level) = 0;
};

class SfxPanel {
  public:
    SfxPanel(SfxSettings& settings, SfxPanelPort& port) : s_(settings), port_(port) { slots_.fill(-1); }

    // The Custom record: linked flag and 27 slots. A record without any
    // parameter leaves linked off and every slot -1; false for a record of
    // fewer than 28 parameters (what was read is kept).
    [[nodiscard]] bool ReadParams(const std::string& customRecord);
    [[nodiscard]] std::string BuildParams() const;

    enum class Outcome { Handled, NotMine, ShowMenu, ShowPresets };
    // A site message from the page (number and lParam).
    Outcome OnSiteMessage(int number, std::intptr_t value);

    // Menu commands: "Linked", "Set to Zero", "Step Up", "Step Down".
    void ToggleLinked();
    void ResetBands();
    void StepBands(int delta);

    // Pushes every setting to its control and the engine (window creation,
    // after a preset or a menu command).
    void AdjustAllControls();
    // The presets dialog activated a record (none: the "<none>" preset).
    // False when the record could not be read whole; everything is saved and
    // adjusted all the same.
    bool ApplyPreset(const std::optional<std::string>& record);

    [[nodiscard]] bool Linked() const noexcept { return linked_; }
    [[nodiscard]] int Slot(int i) const { return slots_.at(static_cast<std::size_t>(i)); }
    [[nodiscard]] bool Changing() const noexcept { return !current_.empty(); }

  private:
    void Level(std::int32_t& member, std::intptr_t value, std::int32_t def);
    void NotAPreset();
    // A group the user changed: the name becomes "none", the group is saved
    // and its label (surround, boost, fidelity) shows the new values.
    Outcome Changed(SfxGroup group);
    void SendSwitch(int slot, bool on);
    void SendLevel(int slot, std::int32_t value);
    void SendLabels();
    void SendLabel(int slot, bool on, std::int32_t level);
    void SendOscillo();
    void BandsChanging(int band, std::intptr_t value);
    void FinishBandsChanging(int band);

    SfxSettings& s_;
    SfxPanelPort& port_;
    bool linked_ = false;
    std::array<int, kSlots> slots_{};
    int changingBand_ = -1;
    std::vector<std::int32_t> current_, start_;
};

// The label of an effect: "35%" while on, " Off" while off.
[[nodiscard]] std::string EffectLabel(bool on, std::int32_t level);

} // namespace zul::sfx
