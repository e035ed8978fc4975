// The items of a system list view, read and selected through its messages;
// shared by the browser's list views. A view without a window has no items.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include <string>
#include <vector>

namespace zul::browser {

inline int ListViewCount(HWND list) {
    return list ? static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0)) : 0;
}

// The item's data (0 for no such item).
inline LPARAM ListViewData(HWND list, int index) {
    LVITEMA item{};
    item.mask = LVIF_PARAM;
    item.iItem = index;
    if (!list || index < 0 || !SendMessageA(list, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item))) return 0;
    return item.lParam;
}

inline std::string ListViewCaption(HWND list, int index) {
    char text[1100] = {};
    LVITEMA item{};
    item.pszText = text;
    item.cchTextMax = sizeof text;
    if (list)
        SendMessageA(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    return text;
}

// The item's image (-1 for no such item).
inline int ListViewImage(HWND list, int index) {
    LVITEMA item{};
    item.mask = LVIF_IMAGE;
    item.iItem = index;
    if (!list || !SendMessageA(list, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item))) return -1;
    return item.iImage;
}

inline std::vector<int> ListViewSelected(HWND list) {
    std::vector<int> out;
    if (!list) return out;
    for (int i = -1; (i = static_cast<int>(
                          SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(i), LVNI_SELECTED))) >= 0;)
        out.push_back(i);
    return out;
}

// Selects or deselects the item; with focus a selected item also takes the focus.
inline void ListViewSetSelected(HWND list, int index, bool selected, bool focus) {
    if (!list) return;
    LVITEMA item{};
    item.stateMask = LVIS_SELECTED | (selected && focus ? LVIS_FOCUSED : 0);
    item.state = selected ? (LVIS_SELECTED | (focus ? LVIS_FOCUSED : 0)) : 0;
    SendMessageA(list, LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
}

} // namespace zul::browser
