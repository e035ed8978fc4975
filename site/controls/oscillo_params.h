// The analyzer control's parameters: its Custom{...} record in SiteDesc.ini,
// read as the control reads it and written as its options dialog writes it
// (with the dialog's range rules), and the colour table the analyzer is set
// up with. Portable; the control and the dialog are windows over it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zul::oscillo {

struct OscilloParams {
    int levels = 16; // colour levels, the analyzer's height in pixels
    int lines = 75;  // the analyzer's width in columns
    bool selfRefresh = false;
    int visType = 0;      // 0 spectrum, 1 oscilloscope
    int spectrumType = 0; // 0 vertical, 1 horizontal
    bool useExternal = false;
    bool sameColor = false;
    bool useColors = false; // the analyzer's style of the line graph
    // One item per level: "k : r.g.b".
    std::vector<std::string> colorItems;
    std::string peakColor = "0.0.0";
    std::string colorsFile = "<None>"; // short form ("#" the program folder)
    bool useColors2 = false;           // the record holds the switch twice
    std::string step = "0";
    std::string refresh = "0";
    bool visOnDoubleClick = true;
    int lineWidth = 1;
    int distance = 0;
    bool peaks = true;
    std::string background = "<None>"; // short form
};

// Reads a Custom{...} record into p. An empty record gives the values of a new
// control (no self refresh, peaks on). Otherwise each parameter in order; a
// value that is not a number takes the parameter's default; with the same
// colour for all levels every item takes the first colour and the other
// colour parameters are skipped; peaks and the background may be absent
// (absent peaks keep p's value: a new control starts with them off).
// False when a parameter before them is missing (p keeps what was read and
// the defaults of the rest).
[[nodiscard]] bool ReadRecord(const std::string& text, OscilloParams& p);

// The Custom{...} record as the options dialog writes it: levels outside 5 to
// 30 become 18 (the colour list follows), lines outside 10 to 200 become 50,
// a step below 1 becomes 1, a refresh period below 25 becomes 75, a line
// width below 1 becomes 1, a distance outside 0 to 10 becomes 1, and the
// use-colours switch is written twice with the same value.
[[nodiscard]] std::string BuildRecord(OscilloParams p);

// Brings the colour list to `levels` items: new items "k: 0.0.0", surplus
// items removed from the end.
void ResizeColors(std::vector<std::string>& items, int levels);
// Every item k becomes "k" followed by item 0's text after its first
// character, so all carry item 0's colour.
void SameColorForAll(std::vector<std::string>& items);

// The colour part of a list item: its text after ": " (empty when none).
[[nodiscard]] std::string ItemColor(const std::string& item);

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};
// "r.g.b"; a part that is missing or not a number counts 0.
[[nodiscard]] Rgb ParseColor(const std::string& text);
// The analyzer's colour table: the peak colour, then one colour per level
// from the items' text after ": ".
[[nodiscard]] std::vector<Rgb> ColorTable(const OscilloParams& p);

} // namespace zul::oscillo
