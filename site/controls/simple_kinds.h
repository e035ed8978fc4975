// The Custom records and the arithmetic of the small site control kinds: the
// images list and the animation, the label and the check box, the track bar
// and the slider, and the page label. Portable; the kinds' windows
// (simple_kinds_win.h) are layers over it.
//
// Every reader starts at the record's first field. A record without fields
// reads nothing (the kind keeps its defaults); a record that ends before a
// field the kind needs is damaged: the fields read so far stay, and the kind
// reports the record.
#pragma once

#include "site/controls/record_fields.h"
#include "site/site_messages.h"

#include <array>
#include <cstdint>
#include <string>
#include <utility>

class TIStringParams;

namespace zul::site::kinds {

// A file path cut as the kinds publish it.
struct FileParts {
    std::string path;      // up to and including the last backslash
    std::string name;      // without folder and extension
    std::string fullName;  // without folder, with its extension
    std::string extension; // after the last "."
};
[[nodiscard]] FileParts SplitFile(const std::string& file);

// A numbered picture series: name7.bmp stands for Path + LName + 7 + ".bmp".
struct Series {
    std::string path, lname, extension;
    std::int32_t number = 0; // the file name's trailing digits; 0 when it has none
};
[[nodiscard]] Series SplitSeries(const std::string& file);
// The file of number n (decimal, no leading zeros).
[[nodiscard]] std::string SeriesFile(const Series& s, std::int32_t n);

// The images list's shape on the page "Interface3": its top-left corner cut
// off by 12 pixels and its bottom-right corner by 10.
[[nodiscard]] std::array<std::pair<int, int>, 6> CutCornerPolygon(int width, int height);

// A running label's left edge after one tick: 4 pixels further left, or back
// to 0 once the text's right end has come inside the control.
[[nodiscard]] int NextRunningLeft(int left, int textWidth, int controlWidth);
inline constexpr int kRunningTickMs = 250;

// Track bar: the value counts from the left or top, or from the other end.
[[nodiscard]] std::int32_t TrackValue(std::int32_t position, std::int32_t max, bool fromEnd);
// The position that shows a value (the same mirror).
[[nodiscard]] std::int32_t TrackPositionOf(std::int32_t value, std::int32_t max, bool fromEnd);
// value x 100 / max, whole; 0 for a maximum of 0 or less.
[[nodiscard]] std::int32_t TrackPercent(std::int32_t value, std::int32_t max);
// The auto selection: from 0 to the position when counting from the end,
// else from the position to the maximum.
[[nodiscard]] std::pair<std::int32_t, std::int32_t> TrackSelection(std::int32_t position, std::int32_t max,
                                                                   bool fromEnd);

struct ImagesListRecord {
    std::string file; // as the record holds it (short form)
    std::int32_t showFirst = 0;
    bool transparent = false;
};
RecordRead ReadImagesList(TIStringParams& custom, ImagesListRecord& r, TIArraySiteMsgs& changed);
// The record "Custom{...}" that ReadImagesList reads back (flags as 1 or 0).
[[nodiscard]] std::string WriteImagesList(const ImagesListRecord& r, const TIArraySiteMsgs& changed);

struct AnimationRecord {
    std::string file = "None";
    bool autoRewind = false;
    bool autoOpenPlay = false;
};
// The lists in record order: open, close, play, stop, pause, rewind.
inline constexpr int kAnimationLists = 6;
enum AnimationList { kAnimOpen, kAnimClose, kAnimPlay, kAnimStop, kAnimPause, kAnimRewind };
RecordRead ReadAnimation(TIStringParams& custom, AnimationRecord& r,
                         std::array<TIArraySiteMsgs*, kAnimationLists> lists);
[[nodiscard]] std::string WriteAnimation(const AnimationRecord& r,
                                         std::array<const TIArraySiteMsgs*, kAnimationLists> lists);

struct LabelRecord {
    std::string text;
    std::string fontName = "MS Sans Serif";
    std::int32_t fontSize = 8;
    std::int32_t color = 0; // the class library's colour value (0x00BBGGRR)
    std::int32_t style = 0; // 1 bold, 2 italic, 4 underline
    bool transparent = true;
    std::string fontFile = "None";
    bool scroll = true;
};
RecordRead ReadLabel(TIStringParams& custom, LabelRecord& r);

struct CheckBoxRecord {
    std::string checkedFile, uncheckedFile;
    std::int32_t state = 0; // 1 checked; any other value shows unchecked
};
RecordRead ReadCheckBox(TIStringParams& custom, CheckBoxRecord& r, TIArraySiteMsgs& stateMessages);

struct TrackBarRecord {
    std::int32_t value = 0;
    std::int32_t max = 10;
    bool vertical = false;
    bool autoSelect = false;
    bool fromEnd = false;
    std::string faceFile, channelFile, thumbFile;
};
RecordRead ReadTrackBar(TIStringParams& custom, TrackBarRecord& r, TIArraySiteMsgs& valueMessages);

struct SliderRecord {
    std::string faceFile, blockFile;
    std::int32_t small = 0;
};
RecordRead ReadSlider(TIStringParams& custom, SliderRecord& r, std::array<TIArraySiteMsgs*, 3> lists);

// The page label's record: up to three numbers it keeps and never uses (a
// text that is no number reads -1).
std::array<std::int32_t, 3> ReadPageLabel(TIStringParams& custom);

} // namespace zul::site::kinds
