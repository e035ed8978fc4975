// The sound-effect settings: the values of SiteApp.ini [isfx], the settings
// record "SFXPar" that carries them as one parameter text, and how they reach
// the effects engine. Portable: the ini file is the in-memory image and the
// engine is any object with the engine's setters (TISFX, or the effect chain
// alone in tests).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

class TMemIniFile;

namespace zul::sfx {

inline constexpr int kBands = 10;
inline constexpr int kNeutralBand = 50;
inline constexpr const char* kSection = "isfx";
inline constexpr const char* kRecordName = "SFXPar";
inline constexpr int kRecordParams = 24;

// The settings as the effects panel sees them; levels 0 to 100, a band's
// neutral middle is 50.
struct SfxSettings {
    std::string Name = "none";
    bool EchoEnable = true;
    std::int32_t EchoDelay = 0;
    std::int32_t EchoVolume = 0;
    bool SurroundEnable = false;
    std::int32_t SurroundDelay = 0;
    std::int32_t EchoMode = 0;
    bool EqualizeEnable = false;
    std::array<std::int32_t, kBands> EqualizeBand = {50, 50, 50, 50, 50, 50, 50, 50, 50, 50};
    bool BoostEnable = false;
    std::int32_t BoostVolume = 0;
    bool FidelityEnable = false;
    std::int32_t FidelityVolume = 0;
    std::int32_t Preamp = 0;
    bool OnOff = false;

    bool operator==(const SfxSettings&) const = default;
};

// A level as the settings keep it: outside 0 to 100 the member's default.
// Every way a level comes in (SiteApp.ini, a site message, a preset record)
// passes this, so the engine never gets a level beyond its scale.
[[nodiscard]] constexpr std::int32_t LevelOrDefault(std::int64_t level, std::int32_t def) noexcept {
    return level < 0 || level > 100 ? def : static_cast<std::int32_t>(level);
}

// A whole decimal number (optional sign, digits, nothing else); none otherwise.
[[nodiscard]] std::optional<std::int64_t> WholeNumber(const std::string& text);

// Reads SiteApp.ini [isfx]: a missing key or a value that is not a whole
// number gives the member's default, a level outside 0 to 100 too.
[[nodiscard]] SfxSettings ReadSettings(const TMemIniFile& ini);

// The groups the effects panel saves after a change, each written key by key.
enum class SfxGroup { Echo, Surround, Equalize, Boost, Fidelity, OnOff, Name };
// False when the file could not be written (the profile functions do not
// report it either: callers may ignore it).
bool SaveGroup(TMemIniFile& ini, const SfxSettings& s, SfxGroup group);

// "SFXPar{Name,EchoEnable,...,OnOff}" with the 24 values in record order.
[[nodiscard]] std::string BuildRecord(const SfxSettings& s);
// Reads a settings record into s in record order: a missing or non-numeric
// value gives 0 (a level outside 0 to 100 its member's default). False when
// the text is not a record of 24 parameters; s then holds what was read.
[[nodiscard]] bool ReadRecord(const std::string& text, SfxSettings& s);
// The first parameter of a record (the preset's own name), replaced.
[[nodiscard]] std::string RenameRecord(const std::string& text, const std::string& name);

// The settings of the "<none>" preset: every switch off, levels 0, bands and
// Preamp 50, name "none".
[[nodiscard]] SfxSettings NoPresetSettings();

// A preset name that can be stored: not empty, not "<none>", and without ","
// "{" or "}", which would split the stored record differently when read back.
[[nodiscard]] bool IsStorableName(const std::string& name);

// The equalizer curve of the oscilloscope: per band (value - 50) x 0.16, cut
// toward zero.
[[nodiscard]] std::array<std::int8_t, kBands> EqualizerCurve(const std::array<std::int32_t, kBands>& bands);

// Applies every value to the engine in the order the settings Part keeps:
// master switch first, then echo, surround, echo mode, equalizer, boost,
// fidelity. Preamp reaches no engine.
template <class Engine> void ApplyToEngine(const SfxSettings& s, Engine& e) {
    e.SetOnOff(s.OnOff);
    e.SetEchoEnable(s.EchoEnable);
    e.SetEchoDelay(s.EchoDelay);
    e.SetEchoVolume(s.EchoVolume);
    e.SetSurroundEnable(s.SurroundEnable);
    e.SetSurroundDelay(s.SurroundDelay);
    e.SetEchoMode(s.EchoMode);
    e.SetEqualizeEnable(s.EqualizeEnable);
    for (int b = 0; b < kBands; ++b)
        e.SetEqualizeBand(b, s.EqualizeBand[static_cast<std::size_t>(b)]);
    e.SetBoostEnable(s.BoostEnable);
    e.SetBoostVolume(s.BoostVolume);
    e.SetFidelityEnable(s.FidelityEnable);
    e.SetFidelityVolume(s.FidelityVolume);
}

} // namespace zul::sfx
