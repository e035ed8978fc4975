#include "browser/standins_win.h"

void EnsureURLMimeCatcher() {}
