// The window messages of the playback engine, each named once: the player's
// notifications and commands that the rest of the program sends and answers,
// the Winamp plug-ins window's messages, and what the player kinds post to
// their own windows. The numbers are the ones plug-ins and the program's
// peers rely on.
//
// Portable: the bases come from core/messages.h, so this header needs no windows.h.
#pragma once

#include "core/messages.h"

#include <cstdint>

// ---- the player's notifications
// A player kind to the front player, and the front player to its owner window
// and its listener windows: wParam a PlayerNotifyCode, lParam per code.
inline constexpr std::uint32_t WM_PLAYER_NOTIFY = kWmUser + 100;

enum PlayerNotifyCode : int {
    kNotifyItemEnded = 0,
    kNotifyStarted = 1,
    kNotifyPosition = 2,
    kNotifyStopped = 3,
    kNotifyPaused = 4,
    kNotifyResumed = 5,
    kNotifyCannotPlay = 6,
    kNotifyShuffle = 7,
    kNotifyLoop = 8,
    kNotifyItemChanged = 9,
    kNotifyBackground = 10, // lParam the background picture's location text
    kNotifyVolume = 11,
};

// ---- the player thread's commands
// A thread message to the player thread: wParam a PlayerCommandCode, lParam
// the command's own argument record.
inline constexpr std::uint32_t WM_PLAYER_COMMAND = kWmUser + 101;

// ---- the player kinds to their own windows
// Turns the kind's position timer on (wParam 1) or off (0) on the window's
// thread, which owns the timer.
inline constexpr std::uint32_t WM_PLAYER_TIMER_CONTROL = kWmApp + 2;

// ---- the window that plays Winamp's main window for plug-ins
// Winamp's requests from plug-ins: the request's code in lParam.
inline constexpr std::uint32_t WM_PLUGIN_REQUEST = kWmUser;
// An input plug-in tells that its file has ended (posted to the window the
// module was given as its main window).
inline constexpr std::uint32_t WM_PLUGIN_INPUT_END = kWmUser + 2;
// Starts the DSP plug-ins (21024).
inline constexpr std::uint32_t WM_PLUGIN_INIT_DSP = kWmUser + 20000;
// A plug-in faulted: the report is shown on the window's thread.
inline constexpr std::uint32_t WM_PLUGIN_FAULT_REPORT = kWmUser + 20001;
