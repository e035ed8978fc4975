// The window messages of the internet browser and the file opening views,
// each named once. Workers of these views (probes, transfers, page scans)
// reach the main thread only through them.
//
// Portable: the bases come from core/messages.h, so this header needs no windows.h.
#pragma once

#include "core/messages.h"

#include <cstdint>

// A URL type answer: lParam points to a TSFOURLType that lives in the
// sender's memory during the synchronous send only; the receiver copies what
// it keeps. From the type detector's probe threads and the URL catcher.
inline constexpr std::uint32_t WM_URL_TYPE_ANSWER = kWmUser + 6258;

// A status bar panel's text: wParam the panel's index, lParam a heap copy of
// the text (new char[]) that the bar frees. Posted from any thread.
inline constexpr std::uint32_t WM_STATUS_PANEL_TEXT = kWmUser + 2666;

// To the web pane: wParam 7629 opens the address box's text; 7628 opens the
// text in lParam in the view only; any other value puts the text in the
// address box and opens it. lParam: a heap copy of the text (new char[]) that
// the pane frees; none with 7629.
inline constexpr std::uint32_t WM_WEB_PANE_OPEN = kWmUser + 7628;
