#include "server/startup_shortcut_win.h"

#include "core/util/handle_win.h"

#include <objbase.h>
#include <objidl.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <memory>

namespace zulserver {

namespace {
constexpr const char* kShellFolders = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
constexpr const char* kLinkName = "\\Z.U.L. Server.lnk";

template <class T> struct ComRelease {
    void operator()(T* p) const { p->Release(); }
};
template <class T> using ComPtr = std::unique_ptr<T, ComRelease<T>>;
} // namespace

std::string StartupFolder() {
    UniqueRegKey key;
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, kShellFolders, 0, KEY_READ, key.put()) != ERROR_SUCCESS) return {};
    char value[MAX_PATH + 1] = {};
    DWORD size = MAX_PATH;
    DWORD type = 0;
    if (::RegQueryValueExA(key.get(), "Startup", nullptr, &type, reinterpret_cast<BYTE*>(value), &size) !=
            ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ))
        return {};
    value[MAX_PATH] = 0;
    return value;
}

bool IsStartupShortcutPresent() {
    const std::string folder = StartupFolder();
    if (folder.empty()) return false;
    const DWORD a = ::GetFileAttributesA((folder + kLinkName).c_str());
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

void AddServerShortcut(const std::string& program_folder) {
    const std::string folder = StartupFolder();
    if (folder.empty()) return;
    const HRESULT init = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    {
        IShellLinkA* raw = nullptr;
        if (SUCCEEDED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                         reinterpret_cast<void**>(&raw)))) {
            ComPtr<IShellLinkA> link(raw);
            const std::string target = program_folder + "\\ZULServer.exe";
            link->SetPath(target.c_str());
            link->SetWorkingDirectory(program_folder.c_str());
            IPersistFile* rawFile = nullptr;
            if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&rawFile)))) {
                ComPtr<IPersistFile> file(rawFile);
                const std::string path = folder + kLinkName;
                wchar_t wide[MAX_PATH * 2] = {};
                if (::MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide, MAX_PATH * 2) > 0)
                    file->Save(wide, TRUE);
            }
        }
    }
    if (SUCCEEDED(init)) ::CoUninitialize();
}

bool RemoveServerShortcut() {
    const std::string folder = StartupFolder();
    if (folder.empty()) return false;
    return ::DeleteFileA((folder + kLinkName).c_str()) != 0;
}

} // namespace zulserver
