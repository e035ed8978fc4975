#include "options/option_categories.h"

#include "core/options.h"

namespace zul::options {

namespace {
using L = PageLoad;
// The order is the tree's order under each parent, and the order in which
// Apply runs the kinds' appliers.
constexpr std::array<CategoryInfo, kCategoryCount> kCategories{{
    {"Interface", 0, 1, 0, 0, "::/Interface_main.htm", L::Once, true},
    {"Interface\\Player", 1, 2, 1, 1, "::/Interface_player.htm", L::Once, true},
    {"Interface\\WinShade", 2, 2, 1, 1, "::/Interface_winshade.htm", L::Once, false},
    {"Interface\\Playlist", 3, 2, 1, 1, "::/Interface_playlist.htm", L::Once, false},
    {"Interface\\SFX", 4, 2, 1, 1, "::/Interface_sfx.htm", L::Once, false},
    {"Network", 5, 3, 2, 5, "::/Network_main.htm", L::Once, true},
    {"Network\\Personal", 6, 4, 3, 6, "::/Network_personal.htm", L::Once, false},
    {"Network\\Proxies", 7, 5, 4, 7, "::/Network_proxies.htm", L::Once, false},
    {"Network\\ZUL Server", 8, 6, 5, 8, "::/Network_Zulserver.htm", L::Once, false},
    {"Hotkeys", 9, 7, 6, 9, "::/Hotkeys.htm", L::Once, true},
    {"Plugins", 10, 8, 7, 10, "::/Plugins_main.htm", L::None, false},
    {"Plugins\\Downloadable Plugins", 17, 11, 16, 11, "::/Plug_downloadable.htm", L::Once, false},
    {"Plugins\\ZUL Man", 22, 16, 14, 12, "::/Plug_ZULman.htm", L::EachTime, true},
    {"Plugins\\Winamp", 11, 9, 8, 13, "::/Plugins_Winamp.htm", L::Once, true},
    {"Plugins\\Winamp\\Input", 12, 10, 8, 13, "::/PlugWA_Input.htm", L::Once, false},
    {"Plugins\\Winamp\\Output", 13, 10, 8, 13, "::/PlugWA_Output.htm", L::Once, false},
    {"Plugins\\Winamp\\Visualization", 14, 10, 8, 13, "::/PlugWA_Visualization.htm", L::Once, false},
    {"Plugins\\Winamp\\DSP/Effect", 15, 10, 8, 13, "::/PlugWA_dspeffect.htm", L::Once, false},
    {"Plugins\\Winamp\\GEN", 16, 10, 8, 13, "::/PlugWA_GEN.htm", L::Once, false},
    {"Network\\Download", 18, 12, 10, 19, "::/Network_download.htm", L::Once, true},
    {"Miscellaneous", 19, 13, 11, 20, "::/Misc_main.htm", L::Once, true},
    {"Miscellaneous\\Sound effects", 20, 14, 12, 21, "::/Misc_sound.htm", L::Once, false},
    {"Miscellaneous\\File associations", 21, 15, 13, 22, "::/Misc_file.htm", L::Once, false},
    {"Miscellaneous\\Spectrum analyzer", 23, 17, 15, 23, "::/Misc_spectranalyz.htm", L::EachTime, false},
    {"About ZUL Player", 24, 18, 17, 24, "::/About.htm", L::None, false},
    {"About ZUL Player\\License agreement", 25, 19, 18, 25, "::/About.htm", L::None, false},
    {"About ZUL Player\\Whats New?", 26, 20, 18, 26, "::/About.htm", L::None, false},
}};

int WholeNumber(const std::string& text) {
    return static_cast<int>(ParseOptionNumber(text));
}
} // namespace

const std::array<CategoryInfo, kCategoryCount>& Categories() {
    return kCategories;
}

int CategoryTree::Add(std::string_view path) {
    int current = -1;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('\\', start);
        if (end == std::string_view::npos) end = path.size();
        const std::string_view part = path.substr(start, end - start);
        int found = -1;
        for (int i = 0; i < static_cast<int>(nodes_.size()); ++i) {
            const CategoryNode& n = nodes_[static_cast<std::size_t>(i)];
            if ((current < 0 || n.parent == current) && n.text == part) found = i;
        }
        if (found < 0) {
            nodes_.push_back({std::string(part), current, nextId_++});
            found = static_cast<int>(nodes_.size()) - 1;
        }
        current = found;
        start = end + 1;
    }
    return current;
}

std::string CategoryTree::HeaderPath(int node) const {
    if (node < 0 || node >= static_cast<int>(nodes_.size())) return {};
    const CategoryNode& n = nodes_[static_cast<std::size_t>(node)];
    if (n.parent < 0) return n.text;
    const CategoryNode& p = nodes_[static_cast<std::size_t>(n.parent)];
    if (p.parent < 0) return p.text + "\\" + n.text;
    return nodes_[static_cast<std::size_t>(p.parent)].text + "\\" + p.text + "\\" + n.text;
}

int CategoryTree::NodeOfData(int data) const {
    for (int i = 0; i < static_cast<int>(nodes_.size()); ++i)
        if (nodes_[static_cast<std::size_t>(i)].data == data) return i;
    return -1;
}

int FindCategory(const std::vector<std::string>& paths, std::string_view wanted) {
    int found = -1;
    for (int i = 0; i < static_cast<int>(paths.size()); ++i)
        if (paths[static_cast<std::size_t>(i)] == wanted) found = i;
    return found;
}

int RestartMessage(int level) {
    switch (level) {
    case 1:
        return 1007;
    case 2:
        return 1008;
    case 3:
        return 1009;
    default:
        return 0;
    }
}

std::string ShownDownloadTimeout(const std::string& stored) {
    return WholeNumber(stored) != 0 ? stored : std::string("300");
}

int ShownDownloadLimit(const std::string& stored) {
    const int n = WholeNumber(stored);
    return n != 0 ? n : 3;
}

int ShownRetryCount(const std::string& stored) {
    const int n = WholeNumber(stored);
    return n != 0 ? n : 10;
}

} // namespace zul::options
