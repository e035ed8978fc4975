#include "site/controls/scroll_control.h"

#include "site/controls/record_fields.h"

#include <cctype>

namespace zul::site::kinds {

RecordRead ReadScrollControl(TIStringParams& custom, ScrollControlRecord& r, TIArraySiteMsgs& changed,
                             TIArraySiteMsgs& finished) {
    if (!StartRecord(custom)) return RecordRead::Empty;
    RecordFields f(custom);
    bool ok = f.Text(r.picturePath) && f.Text(r.nameInCollection) && f.Int(r.vertical) && f.Flag(r.pathed) &&
              f.Int(r.lineStep) && f.Int(r.pageStep) && f.Int(r.thumbMax);
    for (auto& flag : r.flags)
        ok = ok && f.Flag(flag);
    ok = ok && f.Messages(changed) && f.Messages(finished);
    // A later field, which records of older sites lack: the thumb shows only
    // while the player has a song.
    if (ok && custom.HasNextParam()) r.thumbWhilePlaying = custom.GetNextParamInt() != 0;
    return f.Result();
}

std::int32_t ScrollControlStyle(std::int32_t current, const std::array<bool, kScrollFlagCount>& flags) {
    std::int32_t style = current | kScrollTrackClickJump;
    for (int i = 0; i < kScrollFlagCount; ++i) {
        const std::int32_t bit = kScrollFlags[static_cast<std::size_t>(i)].bit;
        style = flags[static_cast<std::size_t>(i)] ? (style | bit) : (style & ~bit);
    }
    return style;
}

bool PicturesAreFiles(const std::string& nameInCollection) {
    if (nameInCollection.empty()) return true;
    static const char kNone[] = "none";
    if (nameInCollection.size() != sizeof kNone - 1) return false;
    for (std::size_t i = 0; i < nameInCollection.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(nameInCollection[i])) != kNone[i]) return false;
    return true;
}

ScrollValues ScrollControlValues(std::int32_t position, std::int32_t max) {
    return {position, TrackPercent(position, max), max};
}

} // namespace zul::site::kinds
