// The "Last Opened" list: the files handed to the program (command line,
// second instances, the open command) that the front player plays as its play
// list. Until the library tree holds it as a node, the list lives here, in
// memory; the player thread gets a copy whenever it is to play it, and later
// additions join the playing copy at its end. Main thread only.
#pragma once

#include <string>
#include <vector>

void ClearLastOpened();
void AddToLastOpened(const std::string& location);
// Makes "Last Opened" the play list and plays it from its first element when
// it holds at least n elements (n counted from 1); -1 otherwise or when the
// player thread did not take the command.
int PlayLastOpenedItem(int n);
// Plays "Last Opened" from its start; -1 when it is empty.
int PlayLastOpened();
[[nodiscard]] const std::vector<std::string>& LastOpenedItems();
