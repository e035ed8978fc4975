// Real pointer input for window tests: xdotool moves and clicks the X
// server's pointer, and Wine turns what the X server reports into the
// window messages a user's mouse gives. Each call runs xdotool to its end;
// the input then waits in the test thread's queue until the test pumps it
// (testkit/windows_win.h), so a test steps through a drag press by press.
// xdotool must be installed (scripts/setup.sh installs it).
#pragma once

#include "testkit/wait.h"

#include <winsock2.h> // before windows.h, for the tests that also use sockets
#include <windows.h>

#include <string>
#include <vector>

namespace zul::testkit {

// Runs xdotool with the arguments (e.g. "mousemove 120 80 click 1"; text is
// typed with "key T e x t": "type" takes every argument after it as text);
// fails
// when it cannot start, does not end within the bound or reports an error.
[[nodiscard]] ::testing::AssertionResult Xdotool(const std::string& arguments, Bound bound = kStepBound);

// A hidden window of the test's own that owns what it puts on the clipboard.
class ClipboardOwner {
  public:
    ClipboardOwner();
    ~ClipboardOwner();
    ClipboardOwner(const ClipboardOwner&) = delete;
    ClipboardOwner& operator=(const ClipboardOwner&) = delete;

    [[nodiscard]] ::testing::AssertionResult Empty();
    // The files as the shell copies them: CF_HDROP with wide names.
    [[nodiscard]] ::testing::AssertionResult PutFiles(const std::vector<std::string>& files);

  private:
    [[nodiscard]] ::testing::AssertionResult Open();
    HWND window_;
};

// The xdotool arguments that type the text key by key ("key h t t p colon
// ..."): "type" would take every argument after it, xdotool's own end marker
// too, as text. Letters, digits and the marks of addresses and paths.
[[nodiscard]] std::string KeysFor(const std::string& text);

} // namespace zul::testkit
