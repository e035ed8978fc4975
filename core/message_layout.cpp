#include "core/message_layout.h"

#include <cerrno>
#include <cstdlib>

namespace zul::msgbox {

std::vector<Button> ButtonSet(std::uint32_t flags) {
    switch (flags & 7u) {
    case 1:
        return {Button::Ok, Button::Cancel};
    case 2:
        return {Button::Abort, Button::Retry, Button::Ignore};
    case 3:
        return {Button::Yes, Button::No, Button::Cancel};
    case 4:
        return {Button::Yes, Button::No};
    case 5:
        return {Button::Retry, Button::Cancel};
    default:
        return {Button::Ok};
    }
}

Icon IconOf(std::uint32_t flags) {
    switch (flags & 0xF0u) {
    case 0:
        return Icon::None;
    case 16:
        return Icon::Hand;
    case 32:
        return Icon::Question;
    case 48:
        return Icon::Exclamation;
    case 64:
        return Icon::Information;
    case 80:
        return Icon::Animated;
    case 128:
        return Icon::Application;
    default:
        return Icon::Question;
    }
}

int DefaultButtonIndex(std::uint32_t flags, int buttonCount) {
    if (buttonCount <= 0) return 0;
    return static_cast<int>((flags >> 8) & 3u) % buttonCount;
}

Layout ComputeLayout(std::uint32_t flags, const TextMetrics& text, int captionHeight, bool showCheckBox) {
    Layout l;
    int iconRight = 10;
    if (IconOf(flags) != Icon::None) {
        l.iconShown = true;
        l.icon = {10, 10, 32, 32};
        iconRight = 42;
    }
    l.label.left = iconRight + 10;
    l.label.top = kLabelTop;
    l.label.width = text.singleLineWidth;
    l.label.height = text.singleLineHeight;
    if (l.label.width > 450 - l.label.left) {
        l.wrap = true;
        l.label.width = 500 - l.label.left;
        l.label.height = text.wrappedHeight ? text.wrappedHeight(l.label.width) : text.singleLineHeight;
    }
    l.formWidth = l.label.left + l.label.width + 20;

    auto set = ButtonSet(flags);
    const int n = static_cast<int>(set.size());
    const int row = kButtonWidth * n + 10 * (n - 1);
    if (row + 40 > l.formWidth) l.formWidth = row + 40;
    const int offset = (l.formWidth - row) / 2;
    const int top = l.label.top + l.label.height + 25;
    for (int i = 0; i < n; ++i)
        l.buttons.push_back({offset + i * (kButtonWidth + 10) - 1, top, kButtonWidth, kButtonHeight});
    l.defaultButton = DefaultButtonIndex(flags, n);
    l.formHeight = top + kButtonHeight + captionHeight + 15;

    if (showCheckBox) {
        l.checkBoxShown = true;
        l.checkBox = kCheckBoxDesign;
        l.checkBox.top = top + kButtonHeight + 7;
        l.formHeight = captionHeight + l.checkBox.top + l.checkBox.height + 9;
        int need = l.checkBox.left + l.checkBox.width + 15;
        if (l.formWidth < need) l.formWidth = need;
    }
    return l;
}

std::int32_t LenientInt(const std::string& text, std::int32_t def) {
    if (text.empty()) return def;
    const char* s = text.c_str();
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(s, &end, 10);
    while (end && (*end == ' ' || *end == '\t'))
        ++end;
    if (end == s || (end && *end != '\0') || errno == ERANGE || v < INT32_MIN || v > INT32_MAX) return def;
    return static_cast<std::int32_t>(v);
}

NumberedMessage ReadNumberedMessage(std::int32_t number, const IniRead& read) {
    NumberedMessage m;
    const std::string section = std::to_string(number);
    m.caption = read(section, "Caption", "");
    for (int i = 0;; ++i) {
        std::string line = read(section, "Line" + std::to_string(i), "No Line");
        if (line == "No Line") break;
        if (i > 0) m.text += "\r\n";
        m.text += line;
    }
    m.hasCheckBox = LenientInt(read(section, "ShowChB", "0"), 0) != 0;
    if (m.hasCheckBox) m.suppressed = LenientInt(read(section, "ShowNextTime", "1"), 1) == 0;
    return m;
}

} // namespace zul::msgbox
