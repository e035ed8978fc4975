// The effect presets: named settings records kept in siteapp.ini [Presets] and
// exchanged through preset files (.prs, the same section). Portable: the
// presets dialog (TPresetsForm) is a window over one of these; every change is
// written to siteapp.ini at once.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zul::sfx {

inline constexpr const char* kPresetsSection = "Presets";
inline constexpr const char* kNoneCaption = "<none>";

struct PresetItem {
    std::string caption;
    // The preset's settings record as stored; none for the "<none>" item.
    std::optional<std::string> record;
};

class SfxPresetList {
  public:
    explicit SfxPresetList(std::string presetsFile) : file_(std::move(presetsFile)) {}

    // Refills the list from the presets file ("<none>" first, then the keys of
    // [Presets] in file order, skipping "<none>", empty values and names that
    // cannot be stored) and keeps the record as the one "Save" stores.
    void SetCurrentParams(const std::string& record);
    [[nodiscard]] const std::vector<PresetItem>& Items() const noexcept { return items_; }

    // The item's record to send to the effects panel (none for "<none>");
    // false for an index outside the list. The activated record becomes the
    // one "Save" stores ("<none>": nothing until the next SetCurrentParams).
    [[nodiscard]] bool Activate(int index, std::optional<std::string>& record);

    [[nodiscard]] bool CanStore() const noexcept { return toSave_.has_value(); }
    enum class StoreResult { Stored, Refused, NotOverwritten, NothingToStore };
    // Stores the record to save under the name, its first parameter replaced
    // by the name. A name that cannot be stored is refused; an existing name
    // (the last item of that caption) is overwritten only when confirm says so.
    StoreResult Store(const std::string& name, const std::function<bool()>& confirmOverwrite);

    // Removes the items (indexes into Items()) and their keys in the presets
    // file; "<none>" leaves the list but has no key.
    void Delete(std::vector<int> indexes);

    // Takes every preset of a preset file into the list and the presets file;
    // the number taken (a file without [Presets] gives 0).
    int Import(const std::string& presetFile);
    // Writes the items (other than "<none>") into a preset file's [Presets],
    // keeping the keys already there; false when the file could not be written.
    bool Export(const std::vector<int>& indexes, const std::string& presetFile) const;

  private:
    [[nodiscard]] int FindLast(const std::string& caption) const;

    std::string file_;
    std::vector<PresetItem> items_;
    std::optional<std::string> toSave_;
};

} // namespace zul::sfx
