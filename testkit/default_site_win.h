// The default site's main page as a test meets it: its buttons are pressed
// as a user presses them, with the pointer moved over them first.
#pragma once

#include <winsock2.h> // before windows.h, for the tests that also use sockets
#include <windows.h>

#include <gtest/gtest.h>

namespace zul::testkit {

// Presses the main page's play list button (the pointer moves over it until
// the button shows that it has it, then clicks) and waits for the page's
// library tree to show; the tree's window is put into treeWindow.
[[nodiscard]] ::testing::AssertionResult OpenPlayListPage(HWND page, HWND& treeWindow);

class PlayerProgram;
// Waits for the started player's main page to show, then opens its play
// list page as above.
[[nodiscard]] ::testing::AssertionResult OpenPlayerTree(const PlayerProgram& player, HWND& treeWindow);

} // namespace zul::testkit
