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

// The internet list view's add and clear message, posted to its own window by
// the workers that feed it: wParam an entry (IFILEDATA, new) that the view
// takes, lParam 0; or wParam 0 and lParam 1: clear the list.
inline constexpr std::uint32_t WM_INTERNET_LIST_ITEM = kWmUser + 2013;

// Work of the address bar's transfer notifications that must run on the main
// thread: lParam a heap std::function<void()> that the bar runs and frees.
inline constexpr std::uint32_t WM_EXPLORER_BAR_EVENT = kWmUser + 2014;

// The link list view's relays of its workers' events to the main thread:
// lParam a heap copy (a string list for the chosen files, a text for the
// others) that the view frees.
inline constexpr std::uint32_t WM_WBLV_FILES_SELECTED = kWmUser + 10233;
inline constexpr std::uint32_t WM_WBLV_URL_REQUEST = kWmUser + 10234;
inline constexpr std::uint32_t WM_WBLV_URL_COMPLETE = kWmUser + 10235;
inline constexpr std::uint32_t WM_WBLV_STATUS = kWmUser + 10236;
inline constexpr std::uint32_t WM_WBLV_TITLE = kWmUser + 10237;

// The folder picker takes its browse window over: posted by the box's first
// callback to the picker's control, then by the control to the browse window.
inline constexpr std::uint32_t WM_OPENDIR_SUBCLASS = kWmUser + 350;

// A web pane waits for the URL catcher to tell the type of a URL: wParam the
// waiting window, lParam the zero-terminated URL; the catcher answers 1.
inline constexpr std::uint32_t WM_URL_WAITER = kWmUser + 989;
