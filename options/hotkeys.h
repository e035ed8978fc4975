// The Hotkeys page's data: the thirteen player commands of the local and
// global sets, the three navigators, the tree's node texts, the page's
// Default and Reset, and the hot-key file (.hkf) laid out as its entries.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zul::options {

inline constexpr int kHotkeyCommandCount = 13;
inline constexpr int kNavigatorCount = 3;

struct HotkeyCommand {
    const char* label;        // as padded in the tree
    const char* fileKey;      // in the .hkf sections Local and Global
    const char* name;         // SiteApp.ini ShortCut<name> (global) and ShortCut<name>Local
    const char* defaultLocal; // what Default gives; null: left as it is
};
[[nodiscard]] const std::array<HotkeyCommand, kHotkeyCommandCount>& HotkeyCommands();

struct HotkeyNavigator {
    const char* label;
    const char* fileKey; // in the .hkf section Local
    const char* siteKey; // in SiteApp.ini [SiteApp]
    const char* defaultText;
};
[[nodiscard]] const std::array<HotkeyNavigator, kNavigatorCount>& HotkeyNavigators();

// The order in which Apply stores the commands (indices into HotkeyCommands).
[[nodiscard]] const std::array<int, kHotkeyCommandCount>& HotkeyApplyOrder();

struct HotkeySets {
    std::array<std::string, kHotkeyCommandCount> local;
    std::array<std::string, kHotkeyCommandCount> global;
    std::array<std::string, kNavigatorCount> navigators;
    bool globalEnabled = true;
};

// Default: the local set's defaults (Minimize kept) and the navigators';
// the global set and the switch stay.
void SetHotkeyDefaults(HotkeySets& sets);
// Reset: every text "None", global shortcuts off.
void ResetHotkeys(HotkeySets& sets);

// "label [text]", with "None" for an empty text.
[[nodiscard]] std::string HotkeyNodeText(std::string_view label, std::string_view text);
// The node's text without its suffix (from the first " [").
[[nodiscard]] std::string HotkeyNodeLabel(std::string_view text);
// The text between the first "[" and the last character ("" without "[").
[[nodiscard]] std::string HotkeyNodeShortcut(std::string_view text);

struct HotkeyFileEntry {
    const char* section;
    std::string key;
    std::string value;
};
// The .hkf's entries in the order they are written.
[[nodiscard]] std::vector<HotkeyFileEntry> HotkeyFileEntries(const HotkeySets& sets);
// Reads the sets back; read(section, key) answers nullopt-like "" for a
// missing key through `found`: a missing key gives "None", GlobalEnabled "0".
using HotkeyFileRead = std::function<bool(const char* section, const std::string& key, std::string& value)>;
[[nodiscard]] HotkeySets ReadHotkeyFile(const HotkeyFileRead& read);

} // namespace zul::options
