// The least of the internet browser that the rest of the program calls, under
// the names the browser gives it; replaced when the browser lands.
#pragma once

#include "platform/vcl/vcl_win.h"

// A browser window (class "TAdvancedFileOpenForm"), registered as kind 2.
vcl::TForm* CreateBrowserWindow();
// The URL-catcher link window: nothing until the browser lands.
void EnsureURLMimeCatcher();
