// The library's special lists as the player uses them: "Favorites" and "Last
// Opened" under the library root, made when missing. "Last Opened" is a list
// file of the library like any other, so it is kept across runs and shows in
// the library tree; the files handed to the program (command line, second
// instances, dropped on a page, the open command, the preview, Winamp
// plug-ins) go into it through the tree's adding, which imports M3U and PLS
// playlists into their entries, and it plays through the tree in its order.
// Main thread only.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

// Makes sure both lists exist (and the tree's roots are built), then finds
// their nodes; a node found without its children loaded gets them. When
// "Favorites" is missing, "Last Opened" is not looked up. False when either
// is missing (or there is no tree).
bool FindSpecialListNodes(HTREEITEM& favorites, HTREEITEM& lastOpened);
// Empties "Last Opened" on disk and in the tree.
void ClearLastOpened();
// Adds one location (a file, folder, URL or playlist) to "Last Opened"; 0
// when the adding ran, -1 otherwise.
int AddToLastOpened(const std::string& location);
// Adds the locations in one go (dropped files).
int AddToLastOpened(const std::vector<std::string>& locations);
// Makes "Last Opened" the play list from its first element when it holds at
// least one element and at least n (n counted from 1); -1 otherwise or when
// the player did not take it.
int PlayLastOpenedItem(int n);
// The open command: asks for files with the open dialog, which replace the
// contents of "Last Opened", and plays the list. -1 when cancelled or a list
// is missing.
int PlayLastOpened();
// The number of elements of "Last Opened" (-1 without it), and the position
// among its siblings of the node that plays (-1 without "Last Opened" or a
// playing node).
[[nodiscard]] int LastOpenedCount();
[[nodiscard]] int LastOpenedPlayingIndex();
