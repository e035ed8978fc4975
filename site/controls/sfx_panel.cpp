#include "site/controls/sfx_panel.h"

#include <algorithm>
#include <cstdlib>

#include "core/util/string_params.h"

namespace zul::sfx {

namespace {

// How much of a dragged band's change a linked band d places away follows, in percent.
constexpr int kFalloff[10] = {100, 80, 40, 10, 3, 0, 0, 0, 0, 0};

} // namespace

std::string EffectLabel(bool on, std::int32_t level) {
    return on ? std::to_string(level) + "%" : " Off";
}

bool SfxPanel::ReadParams(const std::string& customRecord) {
    TIStringParams rec(customRecord);
    if (rec.IsEmpty()) {
        linked_ = false;
        slots_.fill(-1);
        return true;
    }
    const int count = rec.GetParamsCount();
    rec.Reset();
    const char* first = rec.GetNextParam();
    if (!first) {
        linked_ = false;
        slots_.fill(-1);
        return true;
    }
    linked_ = std::atoi(first) != 0;
    for (int i = 0; i < kSlots && i + 1 < count; ++i)
        slots_[static_cast<std::size_t>(i)] = rec.GetNextParamInt();
    return count >= kSlots + 1;
}

std::string SfxPanel::BuildParams() const {
    TIStringParams rec("Custom");
    rec.SetNextParam(linked_ ? 1 : 0);
    for (int slot : slots_)
        rec.SetNextParam(slot);
    rec.End();
    return rec.Text();
}

void SfxPanel::Level(std::int32_t& member, std::intptr_t value, std::int32_t def) {
    member = LevelOrDefault(static_cast<std::int64_t>(value), def);
}

void SfxPanel::NotAPreset() {
    if (s_.Name == "none") return;
    s_.Name = "none";
    port_.Save(SfxGroup::Name);
}

SfxPanel::Outcome SfxPanel::Changed(SfxGroup group) {
    NotAPreset();
    port_.Save(group);
    switch (group) {
    case SfxGroup::Surround:
        SendLabel(kSlotSurroundLabel, s_.SurroundEnable, s_.SurroundDelay);
        break;
    case SfxGroup::Boost:
        SendLabel(kSlotBoostLabel, s_.BoostEnable, s_.BoostVolume);
        break;
    case SfxGroup::Fidelity:
        SendLabel(kSlotFidelityLabel, s_.FidelityEnable, s_.FidelityVolume);
        break;
    default:
        break;
    }
    return Outcome::Handled;
}

void SfxPanel::SendSwitch(int slot, bool on) {
    const int index = slots_[static_cast<std::size_t>(slot)];
    if (index >= 0)
        port_.SendToControl(index, on ? SM_FBUTTON_SETSTATECHECKED : SM_FBUTTON_SETSTATEUNCHECKED, 0);
}

void SfxPanel::SendLevel(int slot, std::int32_t value) {
    const int index = slots_[static_cast<std::size_t>(slot)];
    if (index >= 0) port_.SendToControl(index, SM_UNISCRL_SETTHUMBPOS, value);
}

void SfxPanel::SendLabel(int slot, bool on, std::int32_t level) {
    const int index = slots_[static_cast<std::size_t>(slot)];
    if (index >= 0) port_.SendTextToControl(index, EffectLabel(on, level));
}

void SfxPanel::SendLabels() {
    SendLabel(kSlotFidelityLabel, s_.FidelityEnable, s_.FidelityVolume);
    SendLabel(kSlotBoostLabel, s_.BoostEnable, s_.BoostVolume);
    SendLabel(kSlotSurroundLabel, s_.SurroundEnable, s_.SurroundDelay);
}

void SfxPanel::SendOscillo() {
    const int index = slots_[kSlotOscillo];
    if (index < 0) return;
    std::array<std::int32_t, kBands> bands = s_.EqualizeBand;
    if (!current_.empty()) std::copy(current_.begin(), current_.end(), bands.begin());
    port_.SendCurveToControl(index, EqualizerCurve(bands),
                             static_cast<std::int8_t>((s_.Preamp - kNeutralBand) * 16 / 100));
}

SfxPanel::Outcome SfxPanel::OnSiteMessage(int number, std::intptr_t value) {
    const bool on = value != 0;
    switch (number) {
    case SM_MOUSE_RBTN_CLICKEDONSITE:
        return Outcome::ShowMenu;
    case SM_SFX_PRESENTS:
        return Outcome::ShowPresets;
    case SM_SFX_PREAMP:
        return Outcome::Handled;
    case SM_SFX_ECHO_ENABLE:
        s_.EchoEnable = on;
        port_.SetEchoEnable(on);
        return Changed(SfxGroup::Echo);
    case SM_SFX_ECHO_DELAY:
        Level(s_.EchoDelay, value, 0);
        port_.SetEchoDelay(s_.EchoDelay);
        return Changed(SfxGroup::Echo);
    case SM_SFX_ECHO_VOLUME:
        Level(s_.EchoVolume, value, 0);
        port_.SetEchoVolume(s_.EchoVolume);
        return Changed(SfxGroup::Echo);
    case SM_SFX_SURROUND_ENABLE:
        s_.SurroundEnable = on;
        port_.SetSurroundEnable(on);
        return Changed(SfxGroup::Surround);
    case SM_SFX_SURROUND_DELAY:
        Level(s_.SurroundDelay, value, 0);
        port_.SetSurroundDelay(s_.SurroundDelay);
        return Changed(SfxGroup::Surround);
    case SM_SFX_ECHO_MODE:
        s_.EchoMode = static_cast<std::int32_t>(value);
        port_.SetEchoMode(s_.EchoMode);
        return Changed(SfxGroup::Echo);
    case SM_SFX_EQUALIZE_ENABLE:
        s_.EqualizeEnable = on;
        port_.SetEqualizeEnable(on);
        return Changed(SfxGroup::Equalize);
    case SM_SFX_BOOST_ENABLE:
        s_.BoostEnable = on;
        port_.SetBoostEnable(on);
        return Changed(SfxGroup::Boost);
    case SM_SFX_BOOST_VOLUME:
        Level(s_.BoostVolume, value, 0);
        port_.SetBoostVolume(s_.BoostVolume);
        return Changed(SfxGroup::Boost);
    case SM_SFX_FIDELITY_ENABLE:
        s_.FidelityEnable = on;
        port_.SetFidelityEnable(on);
        return Changed(SfxGroup::Fidelity);
    case SM_SFX_FIDELITY_VOLUME:
        Level(s_.FidelityVolume, value, 0);
        port_.SetFidelityVolume(s_.FidelityVolume);
        return Changed(SfxGroup::Fidelity);
    case SM_SFX_ONOFF:
        s_.OnOff = on;
        port_.SetOnOff(on);
        return Changed(SfxGroup::OnOff);
    default:
        break;
    }
    if (number >= SM_SFX_EQUALIZE_BAND1 && number < SM_SFX_EQUALIZE_BAND1 + kBands) {
        FinishBandsChanging(number - SM_SFX_EQUALIZE_BAND1);
        return Outcome::Handled;
    }
    if (number >= SM_SFX_EQUALIZE_BANDING1 && number < SM_SFX_EQUALIZE_BANDING1 + kBands) {
        const int band = number - SM_SFX_EQUALIZE_BANDING1;
        if (current_.empty()) {
            changingBand_ = band;
            current_.assign(s_.EqualizeBand.begin(), s_.EqualizeBand.end());
            start_ = current_;
        }
        BandsChanging(band, value);
        return Outcome::Handled;
    }
    return Outcome::NotMine;
}

void SfxPanel::BandsChanging(int band, std::intptr_t value) {
    if (band != changingBand_ || current_.empty()) return;
    const std::int32_t v = LevelOrDefault(static_cast<std::int64_t>(value), kNeutralBand);
    current_[static_cast<std::size_t>(band)] = v;
    port_.SetEqualizeBand(band, v);
    if (linked_) {
        const std::int32_t delta = v - start_[static_cast<std::size_t>(band)];
        const auto follow = [&](int c) {
            const int d = std::abs(c - band);
            const std::int32_t moved =
                std::clamp(start_[static_cast<std::size_t>(c)] + delta * kFalloff[d] / 100, 0, 100);
            current_[static_cast<std::size_t>(c)] = moved;
            SendLevel(kSlotBand1 + c, moved);
            port_.SetEqualizeBand(c, moved);
        };
        for (int c = band - 1; c >= 0; --c)
            follow(c);
        for (int c = band + 1; c < kBands; ++c)
            follow(c);
    }
    SendOscillo();
}

void SfxPanel::FinishBandsChanging(int band) {
    if (band != changingBand_ || current_.empty()) return;
    std::copy(current_.begin(), current_.end(), s_.EqualizeBand.begin());
    current_.clear();
    start_.clear();
    Changed(SfxGroup::Equalize);
}

void SfxPanel::ToggleLinked() {
    linked_ = !linked_;
    port_.SaveControlRecord(BuildParams());
}

void SfxPanel::ResetBands() {
    const bool was = linked_;
    linked_ = false;
    s_.EqualizeBand.fill(kNeutralBand);
    port_.Save(SfxGroup::Equalize);
    AdjustAllControls();
    linked_ = was;
}

void SfxPanel::StepBands(int delta) {
    const bool was = linked_;
    linked_ = false;
    for (std::int32_t& b : s_.EqualizeBand) {
        if (delta > 0)
            b = b > 100 - delta - 1 ? 100 : b + delta;
        else
            b = b < -delta + 1 ? 0 : b + delta;
    }
    port_.Save(SfxGroup::Equalize);
    AdjustAllControls();
    linked_ = was;
}

void SfxPanel::AdjustAllControls() {
    SendSwitch(kSlotEchoEnable, s_.EchoEnable);
    port_.SetEchoEnable(s_.EchoEnable);
    SendLevel(kSlotEchoDelay, s_.EchoDelay);
    port_.SetEchoDelay(s_.EchoDelay);
    SendLevel(kSlotEchoVolume, s_.EchoVolume);
    port_.SetEchoVolume(s_.EchoVolume);
    SendSwitch(kSlotSurroundEnable, s_.SurroundEnable);
    port_.SetSurroundEnable(s_.SurroundEnable);
    SendLevel(kSlotSurroundDelay, s_.SurroundDelay);
    port_.SetSurroundDelay(s_.SurroundDelay);
    SendLevel(kSlotEchoMode, s_.EchoMode);
    port_.SetEchoMode(s_.EchoMode);
    SendSwitch(kSlotEqualizeEnable, s_.EqualizeEnable);
    port_.SetEqualizeEnable(s_.EqualizeEnable);
    for (int b = 0; b < kBands; ++b) {
        SendLevel(kSlotBand1 + b, s_.EqualizeBand[static_cast<std::size_t>(b)]);
        port_.SetEqualizeBand(b, s_.EqualizeBand[static_cast<std::size_t>(b)]);
    }
    SendSwitch(kSlotBoostEnable, s_.BoostEnable);
    port_.SetBoostEnable(s_.BoostEnable);
    SendLevel(kSlotBoostVolume, s_.BoostVolume);
    port_.SetBoostVolume(s_.BoostVolume);
    SendSwitch(kSlotFidelityEnable, s_.FidelityEnable);
    port_.SetFidelityEnable(s_.FidelityEnable);
    SendLevel(kSlotFidelityVolume, s_.FidelityVolume);
    port_.SetFidelityVolume(s_.FidelityVolume);
    SendLevel(kSlotPreamp, s_.Preamp);
    if (s_.OnOff && slots_[kSlotOnOff] >= 0)
        port_.SendToControl(slots_[kSlotOnOff], SM_FBUTTON_SETSTATECHECKED, 0);
    port_.SetOnOff(s_.OnOff);
    SendLabels();
    SendOscillo();
}

bool SfxPanel::ApplyPreset(const std::optional<std::string>& record) {
    bool ok = true;
    if (record)
        ok = ReadRecord(*record, s_);
    else
        s_ = NoPresetSettings();
    for (SfxGroup g : {SfxGroup::Echo, SfxGroup::Surround, SfxGroup::Equalize, SfxGroup::Boost,
                       SfxGroup::Fidelity, SfxGroup::OnOff, SfxGroup::Name})
        port_.Save(g);
    AdjustAllControls();
    return ok;
}

} // namespace zul::sfx
