// Layout and texts of the program's own message box.
//
// The box takes the system message box's flag layout: bits 0-2 the button set,
// bits 4-7 the icon, bits 8-9 the default button. It sizes itself around its
// text; this file computes that layout and reads numbered messages, so both can
// be checked without a window.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zul::msgbox {

// Modal results, as the system's button identifiers.
enum class Button : std::int32_t { Ok = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

enum class Icon { None, Hand, Question, Exclamation, Information, Animated, Application };

[[nodiscard]] std::vector<Button> ButtonSet(std::uint32_t flags);
[[nodiscard]] Icon IconOf(std::uint32_t flags);
// Index into the shown row of the default button (bits 8-9, modulo the row).
[[nodiscard]] int DefaultButtonIndex(std::uint32_t flags, int buttonCount);

struct Rect {
    int left = 0, top = 0, width = 0, height = 0;
};

// What the layout needs to know of the text: its width on one line, and its
// height when wrapped at a given width.
struct TextMetrics {
    int singleLineWidth = 0;
    int singleLineHeight = 0;
    std::function<int(int width)> wrappedHeight;
};

struct Layout {
    bool iconShown = false;
    Rect icon;                 // left 10, top 10, 32 x 32 when shown
    Rect label;                // the message text
    bool wrap = false;         // the text wraps within label.width
    std::vector<Rect> buttons; // in display order
    int defaultButton = 0;
    bool checkBoxShown = false;
    Rect checkBox;
    int formWidth = 0, formHeight = 0; // outer size of the box
};

inline constexpr int kButtonWidth = 75;
inline constexpr int kButtonHeight = 25;
inline constexpr int kLabelTop = 11;
inline constexpr Rect kCheckBoxDesign{16, 120, 169, 17};

[[nodiscard]] Layout ComputeLayout(std::uint32_t flags, const TextMetrics& text, int captionHeight,
                                   bool showCheckBox);

// A numbered message of ZulMessages.ini: one section per number.
struct NumberedMessage {
    std::string caption;
    std::string text;         // Line0, Line1, ... joined by CR LF
    bool hasCheckBox = false; // ShowChB non-zero
    bool suppressed = false;  // has the check box and ShowNextTime is 0
};

// Reads a key of a section, giving `def` when absent.
using IniRead =
    std::function<std::string(const std::string& section, const std::string& key, const std::string& def)>;

[[nodiscard]] NumberedMessage ReadNumberedMessage(std::int32_t number, const IniRead& read);

// An integer read leniently: a value that is not a number gives the default.
[[nodiscard]] std::int32_t LenientInt(const std::string& text, std::int32_t def);

} // namespace zul::msgbox
