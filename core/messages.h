// The window messages of the foundation, each named once: what the layers above
// send to the back window (message-box requests, calls to run on the main
// thread), what a running ZULPlayer answers to other processes (the hand-over),
// and what the foundation's services post to the windows that use them. The
// numbers are the ones the program's peers and older builds rely on.
//
// Portable: the bases are spelled out, so this header needs no windows.h.
#pragma once

#include <cstdint>

// WM_USER and WM_APP, the same on every Windows version.
inline constexpr std::uint32_t kWmUser = 0x0400;
inline constexpr std::uint32_t kWmApp = 0x8000;

// ---- to the back window (any thread; answered on the main thread)
// A numbered message box: wParam a TNumberedMBRequest* that the receiver frees.
inline constexpr std::uint32_t WM_ZUL_MESSAGE_BOX_NUM = kWmUser + 54;
// A message box with a text: wParam an IDMBParams* that the receiver frees.
inline constexpr std::uint32_t WM_ZUL_MESSAGE_BOX_TEXT = kWmUser + 55;
// A call to run on the target window's thread: lParam a TRunVCLBase* (sent).
inline constexpr std::uint32_t WM_ZUL_RUN_IN_MAIN_THREAD = kWmUser + 1302;
// A call to run later on the target window's thread: lParam an owned
// std::function<void()> (posted; a window that goes first frees the calls).
inline constexpr std::uint32_t WM_ZUL_POSTED_CALL = kWmApp + 1302;

// ---- between ZULPlayer instances (and the programs that reach a running one)
// Second instance -> first instance: a command line waits on the clipboard
// under the hand-over format; wParam is the application kind.
inline constexpr std::uint32_t WM_ZUL_HANDOVER = kWmUser + 1352;
// Second instance -> first instance: started without a command line.
inline constexpr std::uint32_t WM_ZUL_ACTIVATE = kWmUser + 555;

// ---- from the foundation's services to their users
// The status manager to its registered windows (posted): wParam a StatusChange.
inline constexpr std::uint32_t WM_ZUL_STATUS_CHANGED = kWmUser + 232;
enum StatusChange : int {
    kStatusValueChanged = 0,
    kStatusCodesChanged = 1,
};
// The timer manager's callback timer on Windows 9x (posted to the timer's
// thread): wParam the timer's system id.
inline constexpr std::uint32_t WM_ZUL_CALLBACK_TICK = kWmUser + 234;
// The busy indicator's drawing thread to its window: one step, run on the
// window's thread.
inline constexpr std::uint32_t WM_ZUL_DRAW_STEP = kWmUser + 1701;
// A covered tree view to itself when its label editor lost the focus: the edit
// is committed once the focus change is over.
inline constexpr std::uint32_t WM_ZUL_EDITOR_FOCUS_LOST = kWmApp + 0x1C3;

// ---- the parts of the skinned cover and scroll bar to their owners (posted)
// An in-place edit's one report: wParam the new text (malloc'ed, the receiver
// frees it) or 0 when the edit was abandoned. Its owner is a tree or list
// view, never a player window: same number as WM_PLAYER_NOTIFY.
inline constexpr std::uint32_t WM_EDITING_EDIT_RESULT = kWmUser + 100;
// A thumb's drag: wParam the key state, lParam the point in screen coordinates.
inline constexpr std::uint32_t WM_THUMB_MOVE = kWmUser + 1550;
inline constexpr std::uint32_t WM_THUMB_PRESS = kWmUser + 1551;
inline constexpr std::uint32_t WM_THUMB_RELEASE = kWmUser + 1552;
