// The site settings of SiteApp.ini [SiteApp] and the short-cut texts of its hot
// keys. Portable: the reading goes through a lookup, so the rules (defaults,
// "??" for an absent key, SnapSize capped at 100) can be checked alone.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace zul {

// The 15 hot keys in id order (525 to 539): the ids the system's hot keys are
// registered under and the commands the back window runs.
enum HotKeyId : int {
    kHotKeyPlay = 525,
    kHotKeyStop,
    kHotKeyPause,
    kHotKeyPrev,
    kHotKeyNext,
    kHotKeyOpen,
    kHotKeyMinimize,
    kHotKeyShadow,
    kHotKeyPlList,
    kHotKeyClose,
    kHotKeyPreferences,
    kHotKeyVolH,
    kHotKeyVolL,
    kHotKeyTimerH,
    kHotKeyTimerL,
};
inline constexpr int kFirstHotKeyId = kHotKeyPlay;
// Their names in SiteApp.ini (ShortCut<Name> and ShortCut<Name>Local), in id order.
inline constexpr std::array<const char*, 15> kHotKeyNames = {
    "Play",   "Stop",  "Pause",       "Prev", "Next", "Open",   "Minimize", "Shadow",
    "PlList", "Close", "Preferences", "VolH", "VolL", "TimerH", "TimerL"};
static_assert(kHotKeyTimerL - kFirstHotKeyId + 1 == static_cast<int>(kHotKeyNames.size()));

struct SiteAppSettings {
    int openMode = 1;
    std::string homePageName = "None";
    std::string defBackDesktop = "None";
    std::uint8_t backgroundStyle = 0;
    int backgroundColor = 0;
    bool multiplePagesMode = false;
    bool dockingPagesMode = true;
    int snapSize = 10;
    std::array<std::string, 15> localHotKeys;  // ShortCut<Name>Local
    std::array<std::string, 15> globalHotKeys; // ShortCut<Name>
    std::uint16_t execPlayerShortCut = 0;
    std::uint16_t execBrowserShortCut = 0;
    std::uint16_t execDownloaderShortCut = 0;
};

// Reads a key of [SiteApp] as text; gives "??" when absent.
using SiteAppRead = std::function<std::string(const std::string& key)>;

[[nodiscard]] SiteAppSettings ReadSiteAppSettings(const SiteAppRead& read);

// Short cuts as the class library codes them: the virtual key in the low byte,
// with 0x2000 Shift, 0x4000 Ctrl, 0x8000 Alt. 0 = none (also for a text that
// cannot be read).
inline constexpr std::uint16_t kScShift = 0x2000, kScCtrl = 0x4000, kScAlt = 0x8000;
[[nodiscard]] std::uint16_t TextToShortCut(const std::string& text);

// The system's hot-key modifier bits (1 Alt, 2 Ctrl, 4 Shift) of a short cut.
[[nodiscard]] constexpr std::uint32_t ModifierBits(std::uint16_t sc) {
    return ((sc & kScAlt) ? 1u : 0u) | ((sc & kScCtrl) ? 2u : 0u) | ((sc & kScShift) ? 4u : 0u);
}

} // namespace zul

// The settings as the back window read them at start-up: one per process,
// read by the windows of every layer.
extern zul::SiteAppSettings SiteAppSettings;
