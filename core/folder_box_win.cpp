#include "core/folder_box_win.h"

#include <shlobj.h>

std::optional<std::string> PickFolder(HWND owner, const std::string& title) {
    BROWSEINFOA info{};
    info.hwndOwner = owner;
    info.lpszTitle = title.c_str();
    info.ulFlags = BIF_RETURNONLYFSDIRS;
    PIDLIST_ABSOLUTE items = SHBrowseForFolderA(&info);
    if (!items) return std::nullopt;
    char path[MAX_PATH] = "";
    const bool ok = SHGetPathFromIDListA(items, path) != FALSE;
    CoTaskMemFree(items);
    if (!ok || !path[0]) return std::nullopt;
    return std::string(path);
}
