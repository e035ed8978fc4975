// The window messages of the downloads, each named once: what the download
// manager and its workers post the downloader window ("ZULDownloaderForm").
// All are posted: a worker never waits on the window's thread, and what a
// message carries is a record that the window owns.
//
// Portable: the bases come from core/messages.h, so this header needs no windows.h.
#pragma once

#include "core/messages.h"

#include <cstdint>

// A worker's question: the library element made for an item's target; lParam
// an owned TDownloadListQuestion (list 1 "Downloaded", 2 "Current Downloads"),
// answered into the question's shared reply.
inline constexpr std::uint32_t WM_DL_ADD_TO_LIST = kWmUser + 237;
// A worker ended: the queue runs again.
inline constexpr std::uint32_t WM_DL_WORKER_ENDED = kWmUser + 249;
// The tray icon's news (lParam the mouse message): the downloader window
// shows itself on a left press and its tray menu on a right one.
inline constexpr std::uint32_t WM_DL_TRAY_NOTIFY = kWmUser + 675;
// The download list changed: the window brings its tree up to date (one such
// message is on its way at a time).
inline constexpr std::uint32_t WM_DL_LIST_CHANGED = kWmApp + 238;

// ---- the player plug-in download's form ("TDownloadPlugin"), to itself
// The redirect file is loaded (posted by its transfer's thread).
inline constexpr std::uint32_t WM_PLUGIN_REDIRECT_LOADED = kWmUser + 439;
// The archive is loaded (posted by its transfer's thread).
inline constexpr std::uint32_t WM_PLUGIN_ARCHIVE_LOADED = kWmUser + 441;
// A transfer's status text or progress changed (posted): the form shows it.
inline constexpr std::uint32_t WM_PLUGIN_TRANSFER_NEWS = kWmApp + 439;
