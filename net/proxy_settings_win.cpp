#include "net/proxy_settings.h"

#include "core/util/handle_win.h"

#include <windows.h>

#include <algorithm>

namespace proxy {

bool ReadSystemBrowserProxy(std::string& proxyServer, bool& enabled) {
    proxyServer.clear();
    enabled = false;
    UniqueRegKey key;
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings",
                        0, KEY_READ, key.put()) != ERROR_SUCCESS)
        return false;
    DWORD type = 0;
    DWORD size = 0;
    if (::RegQueryValueExA(key.get(), "ProxyServer", nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
        (type == REG_SZ || type == REG_EXPAND_SZ) && size > 0 && size < 64 * 1024) {
        std::string value(size, '\0');
        if (::RegQueryValueExA(key.get(), "ProxyServer", nullptr, &type,
                               reinterpret_cast<BYTE*>(value.data()), &size) == ERROR_SUCCESS) {
            value.resize(std::min<std::size_t>(size, value.size()));
            const auto nul = value.find('\0');
            if (nul != std::string::npos) value.resize(nul);
            proxyServer = value;
        }
    }
    DWORD on = 0;
    size = sizeof on;
    if (::RegQueryValueExA(key.get(), "ProxyEnable", nullptr, &type, reinterpret_cast<BYTE*>(&on), &size) ==
            ERROR_SUCCESS &&
        size == sizeof on)
        enabled = on != 0;
    return true;
}

} // namespace proxy
