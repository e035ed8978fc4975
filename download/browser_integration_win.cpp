#include "download/browser_integration_win.h"

#include <windows.h>

namespace zul::download {

bool BrowserIntegrationKeyExists() {
    HKEY key = nullptr;
    if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, kBrowserIntegrationKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    ::RegCloseKey(key);
    return true;
}

void SetBrowserIntegrationKey(bool on) {
    if (!on) {
        ::RegDeleteKeyA(HKEY_LOCAL_MACHINE, kBrowserIntegrationKey);
        return;
    }
    HKEY key = nullptr;
    DWORD disposition = 0;
    if (::RegCreateKeyExA(HKEY_LOCAL_MACHINE, kBrowserIntegrationKey, 0, const_cast<char*>("string"),
                          REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key,
                          &disposition) == ERROR_SUCCESS)
        ::RegCloseKey(key);
}

} // namespace zul::download
