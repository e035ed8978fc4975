#include "playlist/server_link_win.h"

#include "core/machine_names.h"
#include "core/util/handle_win.h"

#include <objbase.h>
#include <objidl.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <memory>

namespace sharing {
namespace {

constexpr const char* kShellFolders = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

template <class T> struct ComRelease {
    void operator()(T* p) const { p->Release(); }
};
template <class T> using ComPtr = std::unique_ptr<T, ComRelease<T>>;

std::string ModuleFolder() {
    char path[MAX_PATH] = {};
    const DWORD n = ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return {};
    std::string s(path, n);
    return s.substr(0, s.find_last_of('\\'));
}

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

void CreateShellLink(const std::string& linkPath, const std::string& target, const std::string& description) {
    const HRESULT init = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    {
        IShellLinkA* raw = nullptr;
        if (SUCCEEDED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                         reinterpret_cast<void**>(&raw)))) {
            ComPtr<IShellLinkA> link(raw);
            link->SetPath(target.c_str());
            link->SetDescription(description.c_str());
            const auto slash = target.find_last_of('\\');
            if (slash != std::string::npos) link->SetWorkingDirectory(target.substr(0, slash).c_str());
            IPersistFile* rawFile = nullptr;
            if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&rawFile)))) {
                ComPtr<IPersistFile> file(rawFile);
                wchar_t wide[MAX_PATH] = {};
                if (::MultiByteToWideChar(CP_ACP, 0, linkPath.c_str(), -1, wide, MAX_PATH) > 0)
                    file->Save(wide, TRUE);
            }
        }
    }
    if (SUCCEEDED(init)) ::CoUninitialize();
}

void AddServerShortcut() {
    const std::string folder = StartupFolder();
    const std::string program = ModuleFolder();
    if (folder.empty() || program.empty()) return;
    CreateShellLink(folder + kShortcutName, program + "\\ZULServer.exe", ".");
}

bool RemoveServerShortcut() {
    const std::string folder = StartupFolder();
    if (folder.empty()) return false;
    return ::DeleteFileA((folder + kShortcutName).c_str()) != 0;
}

bool IsServerShortcutPresent() {
    const std::string folder = StartupFolder();
    if (folder.empty()) return false;
    const DWORD a = ::GetFileAttributesA((folder + kShortcutName).c_str());
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsServerRunning() {
    UniqueKernelHandle m(::OpenMutexA(SYNCHRONIZE, FALSE, zul::MachineName(kServerRunningMutex).c_str()));
    return static_cast<bool>(m);
}

bool StartServerIfIdle(const std::string& programFolder) {
    if (IsServerRunning() || programFolder.empty()) return false;
    const std::string exe = programFolder + "\\ZULServer.exe";
    // Quoted: a program folder with blanks stays one program name.
    std::string cmd = "\"" + exe + "\"";
    STARTUPINFOA si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = SW_SHOWNORMAL;
    PROCESS_INFORMATION pi{};
    if (!::CreateProcessA(exe.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, programFolder.c_str(),
                          &si, &pi))
        return false;
    ::CloseHandle(pi.hThread);
    ::CloseHandle(pi.hProcess);
    return true;
}

void InstallSharingHooks(plist::LibraryHooks& hooks) {
    hooks.addServerShortcut = [] { AddServerShortcut(); };
    hooks.removeServerShortcut = [] { return RemoveServerShortcut(); };
    hooks.startServerIfIdle = [] { (void)StartServerIfIdle(plist::ProgramFolder()); };
}

} // namespace sharing
