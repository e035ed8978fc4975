// The least of the site controls that the rest of the program makes and calls,
// under the names the controls give them; replaced when the controls land.
#pragma once

// The desktop figure's ears, made once at start-up (site/figure).
#include "site/figure/sound_listener.h"

#include "site/controls/control_module_win.h"
