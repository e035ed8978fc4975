// The font a look gives a view of the playlist pane: the view's present font
// with the look's TextFontName (when not empty) and TextFontSize as its
// height (when not 0).
#pragma once

#include "core/util/handle_win.h"
#include "core/util/view_props.h"

#include <windows.h>

// Gives the window the look's font and keeps it in `font` (the previous one
// is freed after the window took the new one); nothing when the look names
// neither a face nor a size.
inline void ApplyLookFont(HWND window, const TPTreeListViewProps& props, UniqueFont& font) {
    if (!window || (props.TextFontName.empty() && props.TextFontSize == 0)) return;
    LOGFONTA lf{};
    if (HFONT current = reinterpret_cast<HFONT>(SendMessageA(window, WM_GETFONT, 0, 0)))
        GetObjectA(current, sizeof lf, &lf);
    else
        GetObjectA(GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
    if (!props.TextFontName.empty()) lstrcpynA(lf.lfFaceName, props.TextFontName.c_str(), LF_FACESIZE);
    if (props.TextFontSize != 0) lf.lfHeight = props.TextFontSize;
    UniqueFont made(CreateFontIndirectA(&lf));
    if (!made) return;
    SendMessageA(window, WM_SETFONT, reinterpret_cast<WPARAM>(made.get()), TRUE);
    font = std::move(made);
}
