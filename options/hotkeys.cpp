#include "options/hotkeys.h"

namespace zul::options {

const std::array<HotkeyCommand, kHotkeyCommandCount>& HotkeyCommands() {
    static const std::array<HotkeyCommand, kHotkeyCommandCount> commands{{
        {"Prev       ", "Prev", "Prev", "Z"},
        {"Play        ", "Play", "Play", "X"},
        {"Pause    ", "Pause", "Pause", "C"},
        {"Stop       ", "Stop", "Stop", "V"},
        {"Next       ", "Next", "Next", "B"},
        {"Open      ", "Open", "Open", "L"},
        {"Mininize  ", "Minimize", "Minimize", nullptr},
        {"Close      ", "Close", "Close", "Alt+X"},
        {"Playlist    ", "PlList", "PlList", "Alt+E"},
        {"Volume+ ", "VolH", "VolH", "Ctrl+Up"},
        {"Volume - ", "VolL", "VolL", "Ctrl+Down"},
        {"Forward  ", "TimerH", "TimerH", "Ctrl+Right"},
        {"Back      ", "TimerL", "TimerL", "Ctrl+Left"},
    }};
    return commands;
}

const std::array<HotkeyNavigator, kNavigatorCount>& HotkeyNavigators() {
    static const std::array<HotkeyNavigator, kNavigatorCount> navigators{{
        {"Exec Player          ", "ExecPlayer", "ExecPlayerShortCut", "Ctrl+1"},
        {"Exec Browser       ", "ExecBrowser", "ExecBrowserShortCut", "Ctrl+2"},
        {"Exec Downloader ", "ExecDownloader", "ExecDownloaderShortCut", "Ctrl+3"},
    }};
    return navigators;
}

const std::array<int, kHotkeyCommandCount>& HotkeyApplyOrder() {
    // Play, Stop, Pause, Prev, Next, Open, Minimize, PlList, Close, VolH, VolL, TimerH, TimerL.
    static const std::array<int, kHotkeyCommandCount> order{1, 3, 2, 0, 4, 5, 6, 8, 7, 9, 10, 11, 12};
    return order;
}

void SetHotkeyDefaults(HotkeySets& sets) {
    for (int i = 0; i < kHotkeyCommandCount; ++i)
        if (const char* d = HotkeyCommands()[static_cast<std::size_t>(i)].defaultLocal)
            sets.local[static_cast<std::size_t>(i)] = d;
    for (int i = 0; i < kNavigatorCount; ++i)
        sets.navigators[static_cast<std::size_t>(i)] =
            HotkeyNavigators()[static_cast<std::size_t>(i)].defaultText;
}

void ResetHotkeys(HotkeySets& sets) {
    sets.local.fill("None");
    sets.global.fill("None");
    sets.navigators.fill("None");
    sets.globalEnabled = false;
}

std::string HotkeyNodeText(std::string_view label, std::string_view text) {
    std::string node(label);
    node += " [";
    node += text.empty() ? std::string_view("None") : text;
    node += "]";
    return node;
}

std::string HotkeyNodeLabel(std::string_view text) {
    const std::size_t cut = text.find(" [");
    return std::string(cut == std::string_view::npos ? text : text.substr(0, cut));
}

std::string HotkeyNodeShortcut(std::string_view text) {
    const std::size_t open = text.find('[');
    if (open == std::string_view::npos || text.size() < open + 2) return {};
    return std::string(text.substr(open + 1, text.size() - open - 2));
}

std::vector<HotkeyFileEntry> HotkeyFileEntries(const HotkeySets& sets) {
    std::vector<HotkeyFileEntry> entries;
    for (int i = 0; i < kHotkeyCommandCount; ++i)
        entries.push_back({"Local", HotkeyCommands()[static_cast<std::size_t>(i)].fileKey,
                           sets.local[static_cast<std::size_t>(i)]});
    entries.push_back({"Global", "GlobalEnabled", sets.globalEnabled ? "1" : "0"});
    for (int i = 0; i < kHotkeyCommandCount; ++i)
        entries.push_back({"Global", HotkeyCommands()[static_cast<std::size_t>(i)].fileKey,
                           sets.global[static_cast<std::size_t>(i)]});
    for (int i = 0; i < kNavigatorCount; ++i)
        entries.push_back({"Local", HotkeyNavigators()[static_cast<std::size_t>(i)].fileKey,
                           sets.navigators[static_cast<std::size_t>(i)]});
    return entries;
}

HotkeySets ReadHotkeyFile(const HotkeyFileRead& read) {
    HotkeySets sets;
    auto value = [&](const char* section, const std::string& key, const char* missing) {
        std::string v;
        return read(section, key, v) ? v : std::string(missing);
    };
    for (int i = 0; i < kHotkeyCommandCount; ++i) {
        const std::string key = HotkeyCommands()[static_cast<std::size_t>(i)].fileKey;
        sets.local[static_cast<std::size_t>(i)] = value("Local", key, "None");
        sets.global[static_cast<std::size_t>(i)] = value("Global", key, "None");
    }
    for (int i = 0; i < kNavigatorCount; ++i)
        sets.navigators[static_cast<std::size_t>(i)] =
            value("Local", HotkeyNavigators()[static_cast<std::size_t>(i)].fileKey, "None");
    sets.globalEnabled = value("Global", "GlobalEnabled", "0") == "1";
    return sets;
}

} // namespace zul::options
