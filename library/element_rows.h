// The element list's rules that need no window: how rows map to the children
// of the shown node, play-length texts and the captions that carry them, the
// names a rename may give, the debounce of show requests, and the moving of
// selected rows among the children.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zul::library {

// Rows of a node: below a root the first row is "..", and row r stands for
// child r - 1; at a root row r stands for child r.
struct RowMap {
    bool belowRoot = false;
    int childCount = 0;

    [[nodiscard]] int FirstElementRow() const { return belowRoot ? 1 : 0; }
    [[nodiscard]] int RowCount() const { return childCount + FirstElementRow(); }
    // The child a row stands for; -1 for ".." and for rows beyond the children.
    [[nodiscard]] int ChildOfRow(int row) const {
        const int c = row - FirstElementRow();
        return c >= 0 && c < childCount ? c : -1;
    }
    [[nodiscard]] int RowOfChild(int child) const { return child + FirstElementRow(); }
};

// Whether a node's list starts with "..": a network node that is not a root
// and has children, or a local node that is not a root and not an element.
[[nodiscard]] bool HasParentRow(bool network, int level, bool hasChildren, bool isElement);

// A play length in milliseconds as the list shows it: "" for 0, "mm:ss", or
// "hh:mm:ss" when there are hours (each field two digits at least; the hours
// keep the low 8 bits, as the player's play-time triple does).
[[nodiscard]] std::string PlayLengthText(std::uint32_t milliseconds);
// Whether a stored length (0 and -1: not measured) is one to show.
[[nodiscard]] constexpr bool HasPlayLength(std::int64_t ms) {
    return ms != 0 && ms != -1;
}
// A list-style caption with its length: caption + " [" + text + "]"; the
// caption alone when there is no length to show.
[[nodiscard]] std::string CaptionWithLength(const std::string& caption, std::int64_t ms);
// The name inside a list-style caption: the caption without a trailing
// " [mm:ss]" or " [hh:mm:ss]"; nothing when the caption does not end so.
[[nodiscard]] std::optional<std::string> NameOfListCaption(const std::string& caption);

// A new name typed for a row: trimmed, ":" and "\" made blanks, brackets
// made parentheses (the characters the library's names cannot hold).
[[nodiscard]] std::string CleanRowName(const std::string& typed);

// Column widths of the report style after the view was sized: the names take
// what the lengths column (text width of "00:00" + 20) leaves, less the
// scroll bar, border and a margin; nothing when too little is left.
[[nodiscard]] std::optional<std::pair<int, int>> ReportColumnWidths(int viewWidth, int lengthTextWidth,
                                                                    int scrollBarWidth, int borderWidth);

// The debounce of the element list's fill: a fill starts only after the
// requested node stayed the same for three counted ticks of the show timer.
class ShowRequest {
  public:
    using Node = std::uintptr_t;
    // false when ignored: no node, or the node already requested without force.
    bool Request(Node node, bool force);
    enum class Tick { Idle, Waiting, Ready };
    // One tick of the timer. Ready: the requested node is due for a fill; the
    // caller fills it (Started) or leaves it pending for a later tick.
    Tick OnTick();
    void Started() { pending_ = false; }
    [[nodiscard]] bool Pending() const { return pending_; }
    [[nodiscard]] Node Requested() const { return requested_; }

  private:
    Node requested_ = 0;
    Node lastSeen_ = 0;
    int stable_ = 0;
    bool pending_ = false;
};

// How far an Alt+arrow key moves the selected rows (0: nothing moves).
enum class MoveKey { Up, Down, PageUp, PageDown };
[[nodiscard]] int MoveKeyDelta(MoveKey key, int firstSelectedRow, int lastSelectedRow, int visibleRows,
                               const RowMap& rows);

// Moves the selected rows by delta rows among the children. selectedRows are
// the selected element rows; isElement tells an element child from a folder or
// list child; moveChild(from, to) moves one child so that it ends at index to
// (the children between shift by one) and says whether it did. Rows are taken in an order that does
// not disturb the others, and a row moves only onto a child of its own kind.
// Nothing moves when the block would leave the element rows. Returns the rows
// that moved, at their new places (selected afterwards).
template <class IsElement, class MoveChild>
std::vector<int> MoveRows(std::vector<int> selectedRows, int delta, const RowMap& rows, IsElement isElement,
                          MoveChild moveChild) {
    std::vector<int> moved;
    if (selectedRows.empty() || delta == 0) return moved;
    std::sort(selectedRows.begin(), selectedRows.end());
    if (delta > 0) std::reverse(selectedRows.begin(), selectedRows.end());
    const auto [lo, hi] = std::minmax_element(selectedRows.begin(), selectedRows.end());
    if (*lo + delta < rows.FirstElementRow() || *hi + delta >= rows.RowCount()) return moved;
    const int f = rows.FirstElementRow();
    for (const int row : selectedRows) {
        const int from = row - f, to = row + delta - f;
        if (from < 0 || from >= rows.childCount || to < 0 || to >= rows.childCount) continue;
        if (isElement(from) != isElement(to)) continue;
        if (moveChild(from, to)) moved.push_back(row + delta);
    }
    std::sort(moved.begin(), moved.end());
    return moved;
}

} // namespace zul::library
