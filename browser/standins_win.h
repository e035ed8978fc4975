// The least of the internet browser that the rest of the program calls, under
// the names the browser gives it; replaced when the browser lands.
#pragma once

// The URL-catcher link window: nothing until the browser lands.
void EnsureURLMimeCatcher();
