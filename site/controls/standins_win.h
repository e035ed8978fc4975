// The least of the site controls that the rest of the program makes and calls,
// under the names the controls give them; replaced when the controls land.
#pragma once

// The desktop figure's beat and loudness listener: made once at start-up,
// nothing of it is used yet.
class TIListener {};

#include "site/controls/control_module_win.h"
