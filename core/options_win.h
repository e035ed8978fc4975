// Win32 side of the options store.
#pragma once

namespace zul {

// Replaces the message box about a missing Options.ini (null: the box again).
// Test runs use it so no modal box waits for a user.
void SetMissingOptionsReporter(void (*reporter)());

} // namespace zul
