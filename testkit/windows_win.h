// Windows, named objects and the message queue of a test: finding a program's
// window among those of every test that runs at the same time, and handling
// this thread's messages while waiting.
#pragma once

#include <winsock2.h> // before windows.h, for the tests that also use sockets
#include <windows.h>

#include <commctrl.h>

#include "testkit/wait.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zul::testkit {

// A top-level window of the class owned by one of the processes; null when
// there is none. Other tests' programs may show windows of the same class at
// the same time, so a test looks only at its own processes' windows.
[[nodiscard]] HWND TopWindowOf(const std::vector<DWORD>& pids, std::string_view className);
[[nodiscard]] HWND TopWindowOf(DWORD pid, std::string_view className);

// The window's class name.
[[nodiscard]] std::string WindowClass(HWND w);
// The window's text as WM_GETTEXT gives it: a window of another process
// answers through its own thread (empty when it does not within 5 s).
[[nodiscard]] std::string WindowText(HWND w);
// The windows below the parent, at any depth, of the class (any when empty)
// with the text (any when empty), in the system's order.
[[nodiscard]] std::vector<HWND> ChildWindows(HWND parent, std::string_view className = {},
                                             std::string_view text = {});

// Until the process shows a top-level window of the class; it is put into `found`.
[[nodiscard]] ::testing::AssertionResult WaitShownWindow(DWORD pid, std::string_view className, HWND& found,
                                                         Bound bound = kStepBound);

// The text of a registry value (REG_SZ or REG_EXPAND_SZ, not expanded);
// nothing when the key or the value is missing.
[[nodiscard]] std::optional<std::string> RegistryText(HKEY root, const std::string& key, const char* name);

// A visible top-level window of the process with exactly that text; null when none.
[[nodiscard]] HWND ShownTopWindow(DWORD pid, std::string_view text);

// The n-th child of a tree view's node (null: of its roots), by item
// handles, which cross the process boundary (texts do not); null when none.
[[nodiscard]] HTREEITEM TreeItem(HWND tree, HTREEITEM parent, int n);

// True when a mutex of that name exists (some process holds a handle on it).
[[nodiscard]] bool MutexExists(const std::string& name);

// Handles this thread's window messages until the condition holds or the
// bound has passed, waking at least every `slice` (a benchmark that times
// what it waits for takes a finer one).
[[nodiscard]] ::testing::AssertionResult PumpUntil(const std::function<bool()>& condition,
                                                   Bound bound = kStepBound,
                                                   std::string_view what = "the awaited condition",
                                                   Bound slice = Bound{10});

// Handles this thread's window messages for a double-click time and a
// little more, so that the next press on the same spot is a click of its own
// rather than the second half of a double click.
void PumpPastDoubleClick();

// Handles this thread's window messages up to a marker posted behind those
// already queued: what was sent or posted to this thread before the call has
// been handled when it returns.
[[nodiscard]] ::testing::AssertionResult DrainMessages(Bound bound = Bound{15000});

// A child program's window for tests that need a window of another process:
// registers the class with the procedure, shows one overlapped window with
// the title at the bounds and handles its messages until it is destroyed (the
// procedure posts the quit). The window is returned to `made` before the loop;
// 2 when it could not be made, else 0.
int RunTopWindow(const char* className, const char* title, WNDPROC proc, RECT bounds,
                 const std::function<void(HWND)>& made = nullptr);

} // namespace zul::testkit
