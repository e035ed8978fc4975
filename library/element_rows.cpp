#include "library/element_rows.h"

#include <cstdio>

namespace zul::library {

bool HasParentRow(bool network, int level, bool hasChildren, bool isElement) {
    if (level <= 0) return false;
    return network ? hasChildren : !isElement;
}

std::string PlayLengthText(std::uint32_t ms) {
    const std::uint32_t seconds = ms / 1000;
    const unsigned h = (seconds / 3600) & 0xFF, m = (seconds / 60) % 60, s = seconds % 60;
    if (h == 0 && m == 0 && s == 0) return {};
    char buf[16];
    if (h != 0)
        std::snprintf(buf, sizeof buf, "%02u:%02u:%02u", h, m, s);
    else
        std::snprintf(buf, sizeof buf, "%02u:%02u", m, s);
    return buf;
}

std::string CaptionWithLength(const std::string& caption, std::int64_t ms) {
    if (!HasPlayLength(ms) || ms < 0 || ms > 0xFFFFFFFFll) return caption;
    const std::string text = PlayLengthText(static_cast<std::uint32_t>(ms));
    return text.empty() ? caption : caption + " [" + text + "]";
}

std::optional<std::string> NameOfListCaption(const std::string& caption) {
    const auto open = caption.rfind('[');
    const auto close = caption.rfind(']');
    if (open == std::string::npos || close == std::string::npos) return std::nullopt;
    // Positions counted from 1: the "[" is not the first character, the "]"
    // is the last, and between them stand 5 or 8 characters (mm:ss, hh:mm:ss).
    const std::size_t a = open + 1, b = close + 1;
    if (b != caption.size() || a <= 1 || a >= b) return std::nullopt;
    if (b - a != 6 && b - a != 9) return std::nullopt;
    return caption.substr(0, a - 2);
}

std::string CleanRowName(const std::string& typed) {
    const auto first = typed.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    const auto last = typed.find_last_not_of(" \t\r\n");
    std::string name = typed.substr(first, last - first + 1);
    for (char& c : name) {
        if (c == ':' || c == '\\')
            c = ' ';
        else if (c == '[')
            c = '(';
        else if (c == ']')
            c = ')';
    }
    return name;
}

std::optional<std::pair<int, int>> ReportColumnWidths(int viewWidth, int lengthTextWidth, int scrollBarWidth,
                                                      int borderWidth) {
    const int names = viewWidth - lengthTextWidth - scrollBarWidth - borderWidth - 30;
    if (names <= 9) return std::nullopt;
    return std::make_pair(names, lengthTextWidth + 20);
}

bool ShowRequest::Request(Node node, bool force) {
    if (node == 0 || (node == requested_ && !force)) return false;
    requested_ = node;
    pending_ = true;
    return true;
}

ShowRequest::Tick ShowRequest::OnTick() {
    if (!pending_) return Tick::Idle;
    if (lastSeen_ == 0 || lastSeen_ != requested_) {
        lastSeen_ = requested_;
        stable_ = 0;
        return Tick::Waiting;
    }
    if (stable_ < 3) {
        ++stable_;
        return Tick::Waiting;
    }
    stable_ = 0;
    lastSeen_ = 0;
    return Tick::Ready;
}

int MoveKeyDelta(MoveKey key, int firstSelectedRow, int lastSelectedRow, int visibleRows,
                 const RowMap& rows) {
    switch (key) {
    case MoveKey::Up:
        return -1;
    case MoveKey::Down:
        return 1;
    case MoveKey::PageDown:
        return std::max(0, std::min(visibleRows, rows.RowCount() - 1 - lastSelectedRow));
    case MoveKey::PageUp:
        return -std::max(0, std::min(visibleRows, firstSelectedRow - rows.FirstElementRow()));
    }
    return 0;
}

} // namespace zul::library
