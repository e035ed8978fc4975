#include "site/controls/simple_kinds.h"

#include "site/controls/record_fields.h"

#include "core/util/ipath.h"
#include "core/util/string_params.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace zul::site::kinds {

namespace {

// A whole decimal number, or nothing.
bool WholeNumber(const char* text, std::int32_t& out) {
    if (!text || !*text) return false;
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(text, &end, 10);
    if (*end != '\0' || errno == ERANGE || v < INT32_MIN || v > INT32_MAX) return false;
    out = static_cast<std::int32_t>(v);
    return true;
}

} // namespace

FileParts SplitFile(const std::string& file) {
    return {IGetFilePath(file), IGetFileOnlyName(file), IGetFileName(file), IGetFileExtention(file)};
}

Series SplitSeries(const std::string& file) {
    Series s;
    s.path = IGetFilePath(file);
    s.extension = IGetFileExtention(file);
    const std::string name = IGetFileOnlyName(file);
    s.lname = IGetNameWithoutLastNumbers(name);
    // Digits past what a number holds count as the largest number.
    long long v = 0;
    for (char c : IGetNameLastNumbers(name)) {
        v = v * 10 + (c - '0');
        if (v > INT32_MAX) {
            v = INT32_MAX;
            break;
        }
    }
    s.number = static_cast<std::int32_t>(v);
    return s;
}

std::string SeriesFile(const Series& s, std::int32_t n) {
    return s.path + s.lname + std::to_string(n) + "." + s.extension;
}

std::array<std::pair<int, int>, 6> CutCornerPolygon(int w, int h) {
    return {{{12, 0}, {w, 0}, {w, h - 10}, {w - 10, h}, {0, h}, {0, 12}}};
}

int NextRunningLeft(int left, int textWidth, int controlWidth) {
    return left + textWidth < controlWidth ? 0 : left - 4;
}

std::int32_t TrackValue(std::int32_t position, std::int32_t max, bool fromEnd) {
    return fromEnd ? max - position : position;
}

std::int32_t TrackPositionOf(std::int32_t value, std::int32_t max, bool fromEnd) {
    return fromEnd ? max - value : value;
}

std::int32_t TrackPercent(std::int32_t value, std::int32_t max) {
    if (max <= 0) return 0;
    return static_cast<std::int32_t>(static_cast<long long>(value) * 100 / max);
}

std::pair<std::int32_t, std::int32_t> TrackSelection(std::int32_t position, std::int32_t max, bool fromEnd) {
    return fromEnd ? std::pair{0, position} : std::pair{position, max};
}

RecordRead ReadImagesList(TIStringParams& custom, ImagesListRecord& r, TIArraySiteMsgs& changed) {
    if (!StartRecord(custom)) return RecordRead::Empty;
    RecordFields f(custom);
    (void)(f.Text(r.file) && f.Int(r.showFirst) && f.Flag(r.transparent) && f.Messages(changed));
    return f.Result();
}

std::string WriteImagesList(const ImagesListRecord& r, const TIArraySiteMsgs& changed) {
    TIStringParams p("Custom");
    p.SetNextParam(r.file);
    p.SetNextParam(r.showFirst == 1 ? 1 : 0);
    p.SetNextParam(r.transparent ? 1 : 0);
    WriteSiteMessages(p, changed);
    p.End();
    return p;
}

std::string WriteAnimation(const AnimationRecord& r,
                           std::array<const TIArraySiteMsgs*, kAnimationLists> lists) {
    TIStringParams p("Custom");
    p.SetNextParam(r.file);
    p.SetNextParam(r.autoRewind ? 1 : 0);
    p.SetNextParam(r.autoOpenPlay ? 1 : 0);
    for (const TIArraySiteMsgs* list : lists)
        WriteSiteMessages(p, *list);
    p.End();
    return p;
}

RecordRead ReadAnimation(TIStringParams& custom, AnimationRecord& r,
                         std::array<TIArraySiteMsgs*, kAnimationLists> lists) {
    if (!StartRecord(custom)) return RecordRead::Empty;
    RecordFields f(custom);
    if (f.Text(r.file) && f.Flag(r.autoRewind) && f.Flag(r.autoOpenPlay))
        for (TIArraySiteMsgs* list : lists)
            if (!f.Messages(*list)) break;
    return f.Result();
}

RecordRead ReadLabel(TIStringParams& custom, LabelRecord& r) {
    if (!StartRecord(custom)) return RecordRead::Empty;
    RecordFields f(custom);
    const bool whole = f.Text(r.text) && f.Text(r.fontName) && f.Int(r.fontSize) && f.Int(r.color) &&
                       f.Int(r.style) && f.Flag(r.transparent) && f.Text(r.fontFile);
    if (!whole) return f.Result();
    // The scroll switch came later than the other fields: a record without it,
    // or with something else in its place, scrolls.
    std::int32_t scroll = 1;
    if (custom.HasNextParam() && !WholeNumber(custom.GetNextParam(), scroll)) scroll = 1;
    r.scroll = scroll != 0;
    return RecordRead::Whole;
}

RecordRead ReadCheckBox(TIStringParams& custom, CheckBoxRecord& r, TIArraySiteMsgs& stateMessages) {
    if (!StartRecord(custom)) return RecordRead::Empty;
    RecordFields f(custom);
    (void)(f.Text(r.checkedFile) && f.Text(r.uncheckedFile) && f.Int(r.state) && f.Messages(stateMessages));
    return f.Result();
}

RecordRead ReadTrackBar(TIStringParams& custom, TrackBarRecord& r, TIArraySiteMsgs& valueMessages) {
    if (!StartRecord(custom)) return RecordRead::Empty;
    RecordFields f(custom);
    (void)(f.Int(r.value) && f.Int(r.max) && f.Flag(r.vertical) && f.Flag(r.autoSelect) &&
           f.Flag(r.fromEnd) && f.Text(r.faceFile) && f.Text(r.channelFile) && f.Text(r.thumbFile) &&
           f.Messages(valueMessages));
    return f.Result();
}

RecordRead ReadSlider(TIStringParams& custom, SliderRecord& r, std::array<TIArraySiteMsgs*, 3> lists) {
    if (!StartRecord(custom)) return RecordRead::Empty;
    RecordFields f(custom);
    if (f.Text(r.faceFile) && f.Text(r.blockFile) && f.Int(r.small))
        for (TIArraySiteMsgs* list : lists)
            if (!f.Messages(*list)) break;
    return f.Result();
}

std::array<std::int32_t, 3> ReadPageLabel(TIStringParams& custom) {
    std::array<std::int32_t, 3> v{-1, -1, -1};
    custom.Reset();
    for (auto& n : v) {
        if (!custom.HasNextParam()) break;
        if (!WholeNumber(custom.GetNextParam(), n)) n = -1;
    }
    return v;
}

} // namespace zul::site::kinds
