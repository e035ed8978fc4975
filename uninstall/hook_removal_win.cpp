#include "uninstall/hook_removal_win.h"

#include "audio/hook_setup_win.h"

bool RemoveHookDriver(const std::string& ownFolder) {
    HSetup setup(ownFolder);
    if (setup.GetInstalledVersion() == 0) return false;
    (void)setup.Remove(); // what stays behind (the driver files) is the installer's rule
    return true;
}
