#include "site/controls/sfx_settings.h"

#include <cstddef>
#include <string_view>

#include "core/util/ini_image.h"
#include "core/util/string_params.h"

namespace zul::sfx {

namespace {

std::string BandKey(int band) {
    return "EqualizeBand" + std::to_string(band + 1);
}

// The profile functions read into a 200-byte buffer: at most 199 characters.
constexpr std::size_t kValueChars = 199;

std::string ReadText(const TMemIniFile& ini, const char* key, const char* def) {
    std::string v = ini.ReadString(kSection, key, def);
    if (v.size() > kValueChars) v.resize(kValueChars);
    return v;
}

std::int32_t ReadNumber(const TMemIniFile& ini, const char* key, std::int32_t def) {
    const auto n = WholeNumber(ReadText(ini, key, "??"));
    if (!n || *n < INT32_MIN || *n > INT32_MAX) return def;
    return static_cast<std::int32_t>(*n);
}

std::int32_t ReadLevel(const TMemIniFile& ini, const char* key, std::int32_t def) {
    const auto n = WholeNumber(ReadText(ini, key, "??"));
    return n ? LevelOrDefault(*n, def) : def;
}

bool ReadSwitch(const TMemIniFile& ini, const char* key, bool def) {
    const auto n = WholeNumber(ReadText(ini, key, "??"));
    return n ? *n != 0 : def;
}

// A record value: missing or not a number gives 0.
std::int64_t RecordNumber(TIStringParams& rec) {
    const char* p = rec.GetNextParam();
    if (!p) return 0;
    return WholeNumber(p).value_or(0);
}

} // namespace

std::optional<std::int64_t> WholeNumber(const std::string& text) {
    std::string_view s(text);
    bool negative = false;
    if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    if (s.empty() || s.size() > 18) return std::nullopt;
    std::int64_t v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
    }
    return negative ? -v : v;
}

SfxSettings ReadSettings(const TMemIniFile& ini) {
    SfxSettings s;
    const SfxSettings d;
    s.Name = ReadText(ini, "Name", "none");
    s.EchoEnable = ReadSwitch(ini, "EchoEnable", d.EchoEnable);
    s.EchoDelay = ReadLevel(ini, "EchoDelay", d.EchoDelay);
    s.EchoVolume = ReadLevel(ini, "EchoVolume", d.EchoVolume);
    s.SurroundEnable = ReadSwitch(ini, "SurroundEnable", d.SurroundEnable);
    s.SurroundDelay = ReadLevel(ini, "SurroundDelay", d.SurroundDelay);
    s.EchoMode = ReadNumber(ini, "EchoMode", d.EchoMode);
    s.EqualizeEnable = ReadSwitch(ini, "EqualizeEnable", d.EqualizeEnable);
    for (int b = 0; b < kBands; ++b)
        s.EqualizeBand[static_cast<std::size_t>(b)] = ReadLevel(ini, BandKey(b).c_str(), kNeutralBand);
    s.BoostEnable = ReadSwitch(ini, "BoostEnable", d.BoostEnable);
    s.BoostVolume = ReadLevel(ini, "BoostVolume", d.BoostVolume);
    s.FidelityEnable = ReadSwitch(ini, "FidelityEnable", d.FidelityEnable);
    s.FidelityVolume = ReadLevel(ini, "FidelityVolume", d.FidelityVolume);
    s.Preamp = ReadLevel(ini, "Preamp", d.Preamp);
    s.OnOff = ReadSwitch(ini, "OnOff", d.OnOff);
    return s;
}

bool SaveGroup(TMemIniFile& ini, const SfxSettings& s, SfxGroup group) {
    // Another writer may have changed the file since it was read: start from
    // what is there now, so only this group's keys change.
    (void)ini.Reload();
    bool ok = true;
    auto put = [&](const std::string& key, std::int32_t v) { ok = ini.WriteInteger(kSection, key, v) && ok; };
    switch (group) {
    case SfxGroup::Echo:
        put("EchoEnable", s.EchoEnable);
        put("EchoDelay", s.EchoDelay);
        put("EchoVolume", s.EchoVolume);
        put("EchoMode", s.EchoMode);
        break;
    case SfxGroup::Surround:
        put("SurroundEnable", s.SurroundEnable);
        put("SurroundDelay", s.SurroundDelay);
        break;
    case SfxGroup::Equalize:
        put("EqualizeEnable", s.EqualizeEnable);
        for (int b = 0; b < kBands; ++b)
            put(BandKey(b), s.EqualizeBand[static_cast<std::size_t>(b)]);
        put("Preamp", s.Preamp);
        break;
    case SfxGroup::Boost:
        put("BoostEnable", s.BoostEnable);
        put("BoostVolume", s.BoostVolume);
        break;
    case SfxGroup::Fidelity:
        put("FidelityEnable", s.FidelityEnable);
        put("FidelityVolume", s.FidelityVolume);
        break;
    case SfxGroup::OnOff:
        put("OnOff", s.OnOff);
        break;
    case SfxGroup::Name:
        ok = ini.WriteString(kSection, "Name", s.Name);
        break;
    }
    return ini.UpdateFile() && ok;
}

std::string BuildRecord(const SfxSettings& s) {
    TIStringParams rec(kRecordName);
    rec.SetNextParam(s.Name);
    rec.SetNextParam(s.EchoEnable ? 1 : 0);
    rec.SetNextParam(static_cast<int>(s.EchoDelay));
    rec.SetNextParam(static_cast<int>(s.EchoVolume));
    rec.SetNextParam(s.SurroundEnable ? 1 : 0);
    rec.SetNextParam(static_cast<int>(s.SurroundDelay));
    rec.SetNextParam(static_cast<int>(s.EchoMode));
    rec.SetNextParam(s.EqualizeEnable ? 1 : 0);
    for (std::int32_t band : s.EqualizeBand)
        rec.SetNextParam(static_cast<int>(band));
    rec.SetNextParam(s.BoostEnable ? 1 : 0);
    rec.SetNextParam(static_cast<int>(s.BoostVolume));
    rec.SetNextParam(s.FidelityEnable ? 1 : 0);
    rec.SetNextParam(static_cast<int>(s.FidelityVolume));
    rec.SetNextParam(static_cast<int>(s.Preamp));
    rec.SetNextParam(s.OnOff ? 1 : 0);
    rec.End();
    return rec.Text();
}

bool ReadRecord(const std::string& text, SfxSettings& s) {
    TIStringParams rec(text);
    const int count = rec.GetParamsCount();
    rec.Reset();
    const char* name = rec.GetNextParam();
    s.Name = name ? name : "";
    auto level = [&rec](std::int32_t def) { return LevelOrDefault(RecordNumber(rec), def); };
    auto on = [&rec] { return RecordNumber(rec) != 0; };
    s.EchoEnable = on();
    s.EchoDelay = level(0);
    s.EchoVolume = level(0);
    s.SurroundEnable = on();
    s.SurroundDelay = level(0);
    {
        const std::int64_t mode = RecordNumber(rec);
        s.EchoMode = mode < INT32_MIN || mode > INT32_MAX ? 0 : static_cast<std::int32_t>(mode);
    }
    s.EqualizeEnable = on();
    for (std::int32_t& band : s.EqualizeBand)
        band = level(kNeutralBand);
    s.BoostEnable = on();
    s.BoostVolume = level(0);
    s.FidelityEnable = on();
    s.FidelityVolume = level(0);
    s.Preamp = level(0);
    s.OnOff = on();
    return text.find('{') != std::string::npos && count == kRecordParams;
}

std::string RenameRecord(const std::string& text, const std::string& name) {
    TIStringParams rec(text);
    rec.ReplaceParam(0, name, false);
    return rec.Text();
}

SfxSettings NoPresetSettings() {
    SfxSettings s;
    s.Name = "none";
    s.EchoEnable = false;
    s.EchoDelay = s.EchoVolume = s.SurroundDelay = s.EchoMode = s.BoostVolume = s.FidelityVolume = 0;
    s.SurroundEnable = s.EqualizeEnable = s.BoostEnable = s.FidelityEnable = s.OnOff = false;
    s.EqualizeBand.fill(kNeutralBand);
    s.Preamp = 50;
    return s;
}

bool IsStorableName(const std::string& name) {
    return !name.empty() && name != "<none>" && name.find_first_of(",{}") == std::string::npos;
}

std::array<std::int8_t, kBands> EqualizerCurve(const std::array<std::int32_t, kBands>& bands) {
    std::array<std::int8_t, kBands> curve{};
    for (std::size_t i = 0; i < curve.size(); ++i)
        curve[i] = static_cast<std::int8_t>((bands[i] - kNeutralBand) * 16 / 100);
    return curve;
}

} // namespace zul::sfx
