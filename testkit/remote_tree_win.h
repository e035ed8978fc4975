// The native tree view of another process, read as a person sees it: its
// items, their texts, whether they are expanded, and where they stand on the
// screen (to point at them with xdotool). The control answers into memory of
// its own process, so each question goes through a block the test reserves
// there.
#pragma once

#include <winsock2.h> // before windows.h, for the tests that also use sockets
#include <windows.h>

#include <commctrl.h>

#include <optional>
#include <string>
#include <vector>

namespace zul::testkit {

// A block of memory in the process that owns a window, where the messages
// that take a pointer are answered; freed with the object.
class RemoteBlock {
  public:
    explicit RemoteBlock(HWND window);
    ~RemoteBlock();
    RemoteBlock(const RemoteBlock&) = delete;
    RemoteBlock& operator=(const RemoteBlock&) = delete;

  protected:
    HANDLE process_ = nullptr;
    void* block_ = nullptr;
};

class RemoteTreeView : private RemoteBlock {
  public:
    explicit RemoteTreeView(HWND tree) : RemoteBlock(tree), tree_(tree) {}

    // False when the tree's process could not be reached.
    [[nodiscard]] bool Usable() const { return block_ != nullptr; }
    [[nodiscard]] HWND Handle() const { return tree_; }

    [[nodiscard]] std::vector<HTREEITEM> Children(HTREEITEM parent) const; // null: the roots
    [[nodiscard]] std::string Text(HTREEITEM item) const;
    [[nodiscard]] std::vector<std::string> Texts(HTREEITEM parent) const;
    // The child of parent (null: a root) with that text; null when none.
    [[nodiscard]] HTREEITEM Child(HTREEITEM parent, const std::string& text) const;
    [[nodiscard]] bool Expanded(HTREEITEM item) const;
    [[nodiscard]] HTREEITEM Selected() const;
    // The item's text on the screen; nullopt while it is not shown.
    [[nodiscard]] std::optional<RECT> ScreenRect(HTREEITEM item) const;
    // The middle of the item's text on the screen; nullopt while it is not shown.
    [[nodiscard]] std::optional<POINT> ScreenPoint(HTREEITEM item) const;
    // The same as xdotool takes it ("x y").
    [[nodiscard]] std::string At(HTREEITEM item) const;

  private:
    HWND tree_;
};

// The native list view of another process, read the same way: its rows' texts
// by column and where a row stands on the screen.
class RemoteListView : private RemoteBlock {
  public:
    explicit RemoteListView(HWND list) : RemoteBlock(list), list_(list) {}

    [[nodiscard]] bool Usable() const { return block_ != nullptr; }
    [[nodiscard]] int RowCount() const;
    [[nodiscard]] std::string Text(int row, int column = 0) const;
    // Column 0 of every row, in order.
    [[nodiscard]] std::vector<std::string> Texts() const;
    // The row whose column 0 reads text; -1 when none.
    [[nodiscard]] int Find(const std::string& text) const;
    // The middle of the row's label on the screen, as xdotool takes it ("x y").
    [[nodiscard]] std::string At(int row) const;

  private:
    HWND list_;
};

// The first child window of the class below parent (any depth); null when none.
[[nodiscard]] HWND FindChildOfClass(HWND parent, const char* className);

} // namespace zul::testkit
