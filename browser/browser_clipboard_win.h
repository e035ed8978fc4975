// Writes the browser's clipboard format (browser/browser_clipboard.h).
#pragma once

#include "browser/browser_clipboard.h"

#include <windows.h>

// The format's number, registered by its name on first use.
[[nodiscard]] UINT BrowserClipboardFormat();

// Puts the list text under the registered format and the plain text under
// CF_TEXT, each in a block of its own (moveable and shareable, the text and
// its NUL). The clipboard is opened without an owner and not emptied first,
// so other kinds of data on it stay. False when the blocks cannot be had or
// the clipboard cannot be opened; the views do not report it.
bool WriteBrowserClipboard(const zul::browser::BrowserClipboardTexts& texts);
