// The least of the core's own parts not built yet that the program makes,
// under the names they will have.
#pragma once

// The keeper of the HTML banners is built.
#include "core/banner_manager_win.h"
