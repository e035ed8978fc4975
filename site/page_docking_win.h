// Pages that snap to each other and to the screen's edges, pages docked to a
// paste parent that follow it, and the moving frame that drags a page.
//
// A left press on a free spot of a page starts a move: a frame window of the
// page's outline (shown only when the page shows the desktop behind it; else
// the page itself follows the mouse) and a mouse hook on the program's own
// user-interface thread that drags it. The page captures the mouse for the
// move, so the release reaches the hook wherever it happens. On the release
// the page takes the frame's place, snapped to the screen's edges, kept on
// the screen, and docked against the pages near it. One move at a time, on
// the main thread.
#pragma once

#include "site/site_page_win.h"

class TIWndRegion;

// The page's docking after it was opened: a paste parent frees every page;
// any other page snaps to the pages near it.
void PastePageOpened(TSiteMainPage* page);
// The page leaves its dock; when it is a paste parent, the pages docked to it
// become free.
void PastePageClosing(TSiteMainPage* page);
// Snaps the page to the first open page near it, or, when it is a paste parent
// that snapped to none, moves the pages docked to it by its displacement from
// the rectangle it had before (left, top, right, bottom).
void SolvePasteProblems(TSiteMainPage* page, int left, int top, int right, int bottom);
// Records the paste parent near a page that is no paste parent, as it loads.
void PastePage(TSiteMainPage* page);

// Starts a move of the page window; the frame window.
HWND ICreateMovingWindow(HWND page, TIWndRegion* region, bool showFrame);
LRESULT CALLBACK IMovingMouseProc(int code, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK MovingFrameWndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Ends a move under way without moving the page (the application's activation
// changed); nothing when no move runs.
void CancelPageMove();
// Whether a move is under way.
[[nodiscard]] bool PageMoveRunning();
