#include "site/controls/sfx_presets.h"

#include <algorithm>

#include "core/util/ini_image.h"
#include "site/controls/sfx_settings.h"

namespace zul::sfx {

namespace {

// The presets of a file's [Presets] section that can be loaded, in file order.
std::vector<PresetItem> ReadPresets(const TMemIniFile& ini) {
    std::vector<PresetItem> out;
    if (!ini.SectionExists(kPresetsSection)) return out;
    for (const std::string& key : ini.ReadSection(kPresetsSection)) {
        std::string value = ini.ReadString(kPresetsSection, key, "");
        if (value.empty() || !IsStorableName(key)) continue;
        out.push_back({key, std::move(value)});
    }
    return out;
}

// Writes one key of siteapp.ini [Presets] (or removes it), starting from the
// file's present contents so that other keys stay as they are.
void WritePreset(const std::string& file, const std::string& key, const std::string* value) {
    TMemIniFile ini(file);
    if (value)
        (void)ini.WriteString(kPresetsSection, key, *value);
    else
        ini.DeleteKey(kPresetsSection, key);
    (void)ini.UpdateFile();
}

} // namespace

void SfxPresetList::SetCurrentParams(const std::string& record) {
    items_.clear();
    toSave_ = record;
    items_.push_back({kNoneCaption, std::nullopt});
    const TMemIniFile ini(file_);
    for (PresetItem& item : ReadPresets(ini))
        items_.push_back(std::move(item));
}

bool SfxPresetList::Activate(int index, std::optional<std::string>& record) {
    if (index < 0 || index >= static_cast<int>(items_.size())) return false;
    record = items_[static_cast<std::size_t>(index)].record;
    toSave_ = record;
    return true;
}

int SfxPresetList::FindLast(const std::string& caption) const {
    for (int i = static_cast<int>(items_.size()) - 1; i >= 0; --i)
        if (items_[static_cast<std::size_t>(i)].caption == caption) return i;
    return -1;
}

SfxPresetList::StoreResult SfxPresetList::Store(const std::string& name,
                                                const std::function<bool()>& confirmOverwrite) {
    if (!toSave_) return StoreResult::NothingToStore;
    if (!IsStorableName(name)) return StoreResult::Refused;
    int at = FindLast(name);
    if (at >= 0 && !(confirmOverwrite && confirmOverwrite())) return StoreResult::NotOverwritten;
    if (at < 0) {
        items_.push_back({name, std::nullopt});
        at = static_cast<int>(items_.size()) - 1;
    }
    PresetItem& item = items_[static_cast<std::size_t>(at)];
    item.caption = name;
    item.record = RenameRecord(*toSave_, name);
    WritePreset(file_, name, &*item.record);
    return StoreResult::Stored;
}

void SfxPresetList::Delete(std::vector<int> indexes) {
    std::sort(indexes.begin(), indexes.end());
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    for (auto it = indexes.rbegin(); it != indexes.rend(); ++it) {
        if (*it < 0 || *it >= static_cast<int>(items_.size())) continue;
        const PresetItem& item = items_[static_cast<std::size_t>(*it)];
        if (item.record) WritePreset(file_, item.caption, nullptr);
        items_.erase(items_.begin() + *it);
    }
}

int SfxPresetList::Import(const std::string& presetFile) {
    const TMemIniFile source(presetFile);
    int taken = 0;
    for (PresetItem& preset : ReadPresets(source)) {
        const int at = FindLast(preset.caption);
        WritePreset(file_, preset.caption, &*preset.record);
        if (at >= 0)
            items_[static_cast<std::size_t>(at)] = std::move(preset);
        else
            items_.push_back(std::move(preset));
        ++taken;
    }
    return taken;
}

bool SfxPresetList::Export(const std::vector<int>& indexes, const std::string& presetFile) const {
    TMemIniFile out(presetFile);
    bool wrote = false;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        if (std::find(indexes.begin(), indexes.end(), static_cast<int>(i)) == indexes.end()) continue;
        if (!items_[i].record) continue;
        wrote = out.WriteString(kPresetsSection, items_[i].caption, *items_[i].record) || wrote;
    }
    return !wrote || out.UpdateFile();
}

} // namespace zul::sfx
