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

// ---- the spectrum analyzer
// Bar values pushed by another control: lParam the address of a pointer to
// the values (one signed byte per bar). Read only when sent through
// TiAnalizer::SendValues in this process.
inline constexpr std::uint32_t WM_ANALYZER_VALUES = kWmUser + 1000;

// ---- the player thread's commands
// A thread message to the player thread: wParam a PlayerCommandCode, lParam
// the command's own argument record.
inline constexpr std::uint32_t WM_PLAYER_COMMAND = kWmUser + 101;

// ---- the player kinds to their own windows
// Turns the kind's position timer on (wParam 1) or off (0) on the window's
// thread, which owns the timer.
inline constexpr std::uint32_t WM_PLAYER_TIMER_CONTROL = kWmApp + 2;

// ---- the line-in redirector's thread (thread messages)
// Start recording and playing the processed blocks.
inline constexpr std::uint32_t WM_REDIRECTOR_START = kWmUser + 2000;
// Stop and go idle.
inline constexpr std::uint32_t WM_REDIRECTOR_STOP = kWmUser + 2001;

// ---- the window that plays Winamp's main window for plug-ins
// Winamp's requests from plug-ins: the request's code in lParam.
inline constexpr std::uint32_t WM_PLUGIN_REQUEST = kWmUser;

namespace zul::plugins {

// The codes of WM_PLUGIN_REQUEST: wParam the request's argument, the answer
// the message's result. kRequestAddFileChar and kRequestFolderChar are also
// the dwData of the same texts handed over whole by WM_COPYDATA.
enum RequestCode : int {
    kRequestVersion = 0,       // answers the version the window claims
    kRequestAddFileChar = 100, // a file name for "Last Opened", a character at a time; 0 ends it
    kRequestClearLastOpened = 101,
    kRequestPlay = 102,
    kRequestFolderChar = 103,         // a folder name, likewise: it becomes the current folder
    kRequestPlayState = 104,          // 1 playing, 3 paused, 0 otherwise
    kRequestTime = 105,               // wParam 0: the position in ms; else the length in seconds
    kRequestSeek = 106,               // wParam the position
    kRequestWriteList = 120,          // answers 1; nothing is written
    kRequestPlayLastOpenedItem = 121, // wParam the index
    kRequestSetVolume = 122,          // wParam 0 to 255
    kRequestSetPanning = 123,         // wParam 0 to 255
    kRequestListLength = 124,         // of "Last Opened"
    kRequestListPosition = 125,       // of the playing element in "Last Opened"
    kRequestStreamInfo = 126,         // wParam 0 sample rate, 1 bit rate (both / 1000), 2 channels
    kRequestStartVis = 202,           // wParam the address of "file,module index"
    kRequestCurrentFile = 211,        // 211 and 212 answer the current element's location text
    kRequestCurrentFileToo = 212,
};

// The commands of WM_COMMAND (wParam's low word) that plug-ins and the desktop
// hook library post to the window. A player button has several numbers.
enum Command : int {
    kCommandPreferences = 40012,
    kCommandPlayLastOpened = 40029,
    kCommandToggleSfxPage = 40036,
    kCommandTogglePlayListPage = 40040,
    kCommandAbout = 40041,
    kCommandPrevious = 40044,
    kCommandPrevious2 = 40144,
    kCommandPrevious3 = 40154,
    kCommandPrevious4 = 40198,
    kCommandPlay = 40045,
    kCommandPlay2 = 40145,
    kCommandPlay3 = 40155,
    kCommandPause = 40046,
    kCommandPause2 = 40146,
    kCommandPause3 = 40156,
    kCommandStop = 40047,
    kCommandStop2 = 40147,
    kCommandStop3 = 40157,
    kCommandNext = 40048,
    kCommandNext2 = 40148,
    kCommandNext3 = 40158,
    kCommandVolumeUp = 40058,
    kCommandVolumeDown = 40059,
    kCommandForward = 40060, // 5 seconds
    kCommandBack = 40061,    // 5 seconds
};

} // namespace zul::plugins
// An input plug-in tells that its file has ended (posted to the window the
// module was given as its main window).
inline constexpr std::uint32_t WM_PLUGIN_INPUT_END = kWmUser + 2;
// Starts the DSP plug-ins (21024).
inline constexpr std::uint32_t WM_PLUGIN_INIT_DSP = kWmUser + 20000;
// A plug-in faulted: the report is shown on the window's thread.
inline constexpr std::uint32_t WM_PLUGIN_FAULT_REPORT = kWmUser + 20001;
// A visualisation thread ended its module on its own (wParam its identifier):
// the window lets go of the current plug-in unless a later start runs.
inline constexpr std::uint32_t WM_PLUGIN_VIS_ENDED = kWmUser + 20002;
