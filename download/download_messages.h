// The window messages of the downloads, each named once: what the download
// manager and its workers send the downloader window ("ZULDownloaderForm").
// All but WM_DL_WORKER_ENDED are sent from the manager's or a worker's thread
// and run on the window's thread; every node in lParam is a tree-item handle
// that the window translates (a moved node has a new handle).
//
// Portable: the bases come from core/messages.h, so this header needs no windows.h.
#pragma once

#include "core/messages.h"

#include <cstdint>

// Adds a file to a library list and answers the new element: wParam 1 the
// "Downloaded" list, any other value "Current Downloads"; lParam the path text.
inline constexpr std::uint32_t WM_DL_ADD_TO_LIST = kWmUser + 237;
// Finds the library's two download lists again.
inline constexpr std::uint32_t WM_DL_LOCATE_LISTS = kWmUser + 239;
// An item gave up after too many failures: lParam the item node, which moves
// to the end of its session.
inline constexpr std::uint32_t WM_DL_ITEM_FAILED = kWmUser + 241;
// Answers the TProcessInfo of the node in lParam, or 0.
inline constexpr std::uint32_t WM_DL_NODE_RECORD = kWmUser + 243;
// lParam an LPARAM[2] {session, item}: each is replaced by its record's run
// flag (-1 without one); answers 1.
inline constexpr std::uint32_t WM_DL_QUERY_RUN_FLAGS = kWmUser + 245;
// lParam an LPARAM[4] {session, item, item flag, session flag}: the records'
// run flags.
inline constexpr std::uint32_t WM_DL_SET_RUN_FLAGS = kWmUser + 246;
// Deletes the node in lParam with its children.
inline constexpr std::uint32_t WM_DL_DELETE_NODE = kWmUser + 247;
// A worker ended (posted): the queue runs again.
inline constexpr std::uint32_t WM_DL_WORKER_ENDED = kWmUser + 249;
// The failed item in lParam and its session get the failure picture.
inline constexpr std::uint32_t WM_DL_FAILED_PICTURES = kWmUser + 251;
// The manager's tree requests (any thread): lParam a TDownloadTreeRequest*;
// answers 1 when the request ran.
inline constexpr std::uint32_t WM_DL_TREE_REQUEST = kWmApp + 237;
