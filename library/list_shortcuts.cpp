#include "library/list_shortcuts.h"

#include "playlist/profile_file.h"

namespace zul::library {

namespace {

const char* Section(bool global) {
    return global ? "Global" : "Local";
}

} // namespace

bool ListShortCuts::SetShortCut(ShortCut cut, const std::string& listPath, bool global) {
    const std::string text = ShortCutToText(cut);
    if (text.empty()) return false;
    plist::ProfileFile ini;
    if (!ini.Load(file_)) return false;
    ini.WriteString(Section(global), text, listPath);
    return ini.Save(file_);
}

bool ListShortCuts::DeleteShortCut(ShortCut cut, bool global) {
    const std::string text = ShortCutToText(cut);
    plist::ProfileFile ini;
    if (text.empty() || !ini.Load(file_)) return false;
    ini.DeleteKey(Section(global), text);
    return ini.Save(file_);
}

ShortCut ListShortCuts::FindShortCut(const std::string& listPath, bool global) const {
    plist::ProfileFile ini;
    if (!ini.Load(file_)) return {};
    for (const auto& [key, value] : ini.SectionPairs(Section(global)))
        if (value == listPath) return TextToShortCut(key).value_or(ShortCut{});
    return {};
}

std::vector<std::string> ListShortCuts::ListsFor(ShortCut pressed, bool global) const {
    std::vector<std::string> out;
    if ((pressed.shift & (kShiftKey | kCtrlKey | kAltKey)) == 0) return out;
    plist::ProfileFile ini;
    if (!ini.Load(file_)) return out;
    for (const auto& [key, value] : ini.SectionPairs(Section(global))) {
        const auto cut = TextToShortCut(key);
        if (cut && *cut == pressed && !value.empty()) out.push_back(value);
    }
    return out;
}

} // namespace zul::library
