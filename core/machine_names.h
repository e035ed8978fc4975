// Names of the machine-wide objects through which the suite's programs find
// each other: mutexes, events, the back window's class and the hand-over
// clipboard format.
//
// Test seam (only with ZUL_TEST_SEAMS=1): ZUL_TEST_NAME_PREFIX is put before
// every such name, so the programs that one test starts find only each other
// and tests that share nothing else run side by side. Without the seam (or
// with an empty prefix) every name is the program's real one, which peers,
// the server and older instances rely on.
#pragma once

#include <string>
#include <string_view>

namespace zul {

// The name to create or open for the real name `name`. The prefix is read from
// the environment the process started with; a backslash in it (which would
// name a kernel namespace) becomes '_'.
[[nodiscard]] std::string MachineName(std::string_view name);

} // namespace zul
