// The window messages of ZULPlayer's assembly, each named once: what the back
// window and the tray shell answer. The messages the back window answers for
// the layers below it (message boxes, main-thread calls, the hand-over) are in
// core/messages.h; the player's notifications in the audio engine's header.
//
// Portable: the bases come from core/messages.h, so this header needs no windows.h.
#pragma once

#include "core/messages.h"

#include <cstdint>

// ---- to the back window
// The player asks for the player error dialog (sent; any thread): the answer is
// 1 retry, 2 go on, 3 stop.
inline constexpr std::uint32_t WM_ZUL_PLAYER_ERROR = kWmUser + 1301;
// Taken and ignored.
inline constexpr std::uint32_t WM_ZUL_IGNORED = kWmUser + 263;

// Test seams, answered only when the process runs with ZUL_TEST_SEAMS=1:
// a failure inside a window procedure;
inline constexpr std::uint32_t WM_ZUL_TEST_THROW = kWmUser + 4000;
// other libraries report messages;
inline constexpr std::uint32_t WM_ZUL_TEST_LIBRARY_BOXES = kWmUser + 4001;
// a worker thread reports a file that cannot be played, as the player does (the
// answer goes to the event log);
inline constexpr std::uint32_t WM_ZUL_TEST_PLAYER_ERROR = kWmUser + 4002;
// a worker thread lets go of a reader of the opener's current stream (the event
// log tells where it was stopped).
inline constexpr std::uint32_t WM_ZUL_TEST_STOP_ON_MAIN_THREAD = kWmUser + 4003;
// a site page opened or closed by name, as the site's own commands do: lParam
// a global atom of the name, wParam one of ZulTestSitePage; the answer is the
// function's result (1 done, 0 refused).
inline constexpr std::uint32_t WM_ZUL_TEST_SITE_PAGE = kWmUser + 4004;
enum ZulTestSitePage : unsigned {
    kTestOpenPage = 1,
    kTestClosePage = 2,
    kTestOpenClosePage = 3,
    kTestCloseInMain = 4
};
// the main thread sleeps wParam milliseconds (at most 30000) without taking
// messages, as a first instance busy at length does.
inline constexpr std::uint32_t WM_ZUL_TEST_BUSY = kWmUser + 4005;

// ---- the tray shell to itself
// Apply the show style (taskbar button, tray icon) that was set.
inline constexpr std::uint32_t WM_ZUL_SHELL_APPLY_STYLE = kWmUser + 12;
// The tray icon's notifications: lParam the mouse message.
inline constexpr std::uint32_t WM_ZUL_SHELL_TRAY_NOTIFY = kWmUser + 13;
// Apply the running caption that was set.
inline constexpr std::uint32_t WM_ZUL_SHELL_APPLY_CAPTION = kWmUser + 15;
