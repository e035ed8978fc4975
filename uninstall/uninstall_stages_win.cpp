#include "uninstall/uninstall_win.h"

#include "core/file_association_win.h"
#include "core/instance_names.h"
#include "core/machine_names.h"
#include "core/message_form_win.h"
#include "uninstall/association_restore_win.h"
#include "uninstall/hook_removal_win.h"
#include "uninstall/uninstall_rules.h"

#include <windows.h>

#include <shlobj.h>

#include <cstring>
#include <vector>

namespace uninstall {

namespace {

constexpr char kCaption[] = "ZUL Uninstall";
constexpr char kServerMutex[] = "ZULServer program running!";
constexpr char kServerWindowClass[] = "Z.U.L. Server Window Class";
constexpr char kClipboardFormat[] = "Zul Uninstall Clipboard Format";
constexpr char kKeepSection[] = "UninstallKeep";

// How long a running program has to close when asked before the user is.
constexpr DWORD kCloseBound = 20000;
// regsvr32 unregistering the browser add-on: a library that hangs in its
// unregistration must not hang the removal.
constexpr DWORD kRegsvrBound = 60000;
// How long the second stage tries again to delete a file that is in use.
constexpr DWORD kBusyFileBound = 15000;

int Box(const std::string& text, unsigned flags) {
    TMessageForm form(nullptr);
    return form.ShowText(kCaption, text, flags);
}

bool MutexExists(const std::string& name) {
    HANDLE h = OpenMutexA(SYNCHRONIZE, FALSE, zul::MachineName(name).c_str());
    if (!h) return false;
    CloseHandle(h);
    return true;
}

bool WaitMutexGone(const std::string& name, DWORD bound) {
    const DWORD start = GetTickCount();
    while (MutexExists(name)) {
        if (GetTickCount() - start >= bound) return false;
        Sleep(100);
    }
    return true;
}

// Asks a running program to close, then, while it still runs, the user.
void CloseOrWait(const std::string& mutex, HWND window, UINT request, const char* text) {
    if (!MutexExists(mutex)) return;
    if (window) PostMessageA(window, request, 0, 0);
    if (window && WaitMutexGone(mutex, kCloseBound)) return;
    while (MutexExists(mutex))
        (void)Box(text, MB_OK | MB_ICONWARNING);
}

struct ShellFolders {
    std::string startup, desktop, programs;
    bool opened = false;
};

ShellFolders ReadShellFolders() {
    ShellFolders f;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER,
                      "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders", 0, KEY_READ,
                      &key) != ERROR_SUCCESS)
        return f;
    f.opened = true;
    auto read = [&](const char* name) {
        char value[260] = "";
        DWORD size = sizeof value - 1, type = 0;
        if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(value), &size) !=
            ERROR_SUCCESS)
            return std::string();
        return std::string(value);
    };
    f.startup = read("Startup");
    f.desktop = read("Desktop");
    f.programs = read("Programs");
    RegCloseKey(key);
    return f;
}

void DeleteIn(const std::string& folder, const char* name) {
    if (!folder.empty()) DeleteFileA((folder + "\\" + name).c_str());
}

std::string TempFolder() {
    char path[MAX_PATH + 1] = "";
    GetTempPathA(sizeof path, path);
    return path;
}

std::string ReadIni(const std::string& file, const char* section, const char* key, const char* fallback) {
    std::vector<char> value(10000);
    GetPrivateProfileStringA(section, key, fallback, value.data(), DWORD(value.size()), file.c_str());
    return value.data();
}

// A plain file name (no folder, quote or switch), as the add-on's library is named.
bool PlainFileName(const std::string& name) {
    return !name.empty() && name.find_first_of("\\/:\"") == std::string::npos && name.front() != '/' &&
           name != "." && name != "..";
}

bool UnregisterAddOn(const std::string& library) {
    if (!PlainFileName(library)) return false;
    char system[MAX_PATH] = "";
    GetSystemDirectoryA(system, sizeof system);
    std::string command = system;
    if (!command.empty() && command.back() != '\\') command += '\\';
    command += "regsvr32.exe /s /u \"" + library + "\"";
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, NORMAL_PRIORITY_CLASS, nullptr,
                        nullptr, &si, &pi))
        return false;
    WaitForSingleObject(pi.hProcess, kRegsvrBound);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return true;
}

void PutRestartOnClipboard(HWND owner) {
    const UINT format = RegisterClipboardFormatA(kClipboardFormat);
    if (!format || !OpenClipboard(owner)) return;
    EmptyClipboard();
    if (HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, 8)) {
        std::memcpy(GlobalLock(mem), "restart", 8);
        GlobalUnlock(mem);
        if (!SetClipboardData(format, mem)) GlobalFree(mem);
    }
    CloseClipboard();
}

bool RestartAsked() {
    const UINT format = RegisterClipboardFormatA(kClipboardFormat);
    if (!format || !OpenClipboard(nullptr)) return false;
    bool asked = false;
    if (HANDLE data = GetClipboardData(format)) {
        if (const char* text = static_cast<const char*>(GlobalLock(data))) {
            const SIZE_T size = GlobalSize(data);
            asked = size >= 8 && std::memcmp(text, "restart", 8) == 0;
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return asked;
}

bool IsReparsePoint(const std::string& path) {
    const DWORD a = GetFileAttributesA(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_REPARSE_POINT);
}

// No folder on the way from the program folder down to `path` is a link: what
// is removed is what lies in the program folder, not what a link points to.
bool NoLinkOnTheWay(const std::string& folder, const std::string& path) {
    for (std::size_t at = path.find('\\', folder.size()); at != std::string::npos;
         at = path.find('\\', at + 1))
        if (IsReparsePoint(path.substr(0, at))) return false;
    return true;
}

bool Kept(const std::string& path, const std::vector<std::string>& keep) {
    for (const std::string& k : keep)
        if (IsWithin(path, k)) return true;
    return false;
}

bool HoldsKept(const std::string& folder, const std::vector<std::string>& keep) {
    for (const std::string& k : keep)
        if (IsWithin(k, folder)) return true;
    return false;
}

std::vector<std::string> Keys(const std::string& ini, const char* section) {
    // 10000 bytes first; a longer list (an installation of many files) is
    // read again with room enough instead of being cut off.
    std::vector<char> buffer(10000);
    DWORD n = 0;
    for (;;) {
        n = GetPrivateProfileStringA(section, nullptr, "??", buffer.data(), DWORD(buffer.size()),
                                     ini.c_str());
        if (n + 2 < buffer.size() || buffer.size() >= (1u << 24)) break;
        buffer.assign(buffer.size() * 4, 0);
    }
    std::vector<std::string> keys;
    for (DWORD i = 0; i < n;) {
        std::string key(buffer.data() + i);
        i += DWORD(key.size() + 1);
        if (!key.empty()) keys.push_back(key);
    }
    return keys;
}

bool DeleteFolderKeeping(const std::string& folder, bool removeItself, bool withSubFolders,
                         const std::vector<std::string>& keep) {
    if (IsReparsePoint(folder)) {
        // A link: it goes itself, whatever it points to stays.
        if (removeItself) RemoveDirectoryA(folder.c_str());
        return true;
    }
    bool empty = true;
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA((folder + "\\*.*").c_str(), &found);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            const std::string name = found.cFileName;
            if (name == "." || name == "..") continue;
            empty = false;
            const std::string path = folder + "\\" + name;
            if (Kept(path, keep)) continue;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                if (!withSubFolders) continue;
                if (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
                    RemoveDirectoryA(path.c_str());
                    continue;
                }
                (void)DeleteFolderKeeping(path, false, true, keep);
                if (!HoldsKept(path, keep)) RemoveDirectoryA(path.c_str());
            } else {
                SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileA(path.c_str());
            }
        } while (FindNextFileA(find, &found));
        FindClose(find);
    }
    if (removeItself && !HoldsKept(folder, keep)) RemoveDirectoryA(folder.c_str());
    return empty;
}

// The program folder named on the second stage's command line is taken only
// when it is one: an absolute folder, not a link, not a drive's root, with
// the suite's programs in it.
bool LooksLikeProgramFolder(const std::string& folder) {
    if (folder.size() < 4 || folder.back() != '\\' || folder[1] != ':' || folder[2] != '\\') return false;
    const std::string bare = folder.substr(0, folder.size() - 1);
    const DWORD a = GetFileAttributesA(bare.c_str());
    if (a == INVALID_FILE_ATTRIBUTES || !(a & FILE_ATTRIBUTE_DIRECTORY) || (a & FILE_ATTRIBUTE_REPARSE_POINT))
        return false;
    if (folder.find("\\..\\") != std::string::npos || folder.find("\\.\\") != std::string::npos) return false;
    return GetFileAttributesA((folder + "uninstall.exe").c_str()) != INVALID_FILE_ATTRIBUTES ||
           GetFileAttributesA((folder + "ZULPlayer.exe").c_str()) != INVALID_FILE_ATTRIBUTES;
}

} // namespace

bool DeleteFolder(const std::string& folder, bool removeItself, bool withSubFolders,
                  const std::string& keep) {
    std::vector<std::string> k;
    if (!keep.empty()) k.push_back(keep);
    return DeleteFolderKeeping(folder, removeItself, withSubFolders, k);
}

bool RunFirstStage(const std::string& folder, const FirstStageOptions& options, void* owner) {
    if (options.full) {
        CloseOrWait(zul::kMutexGoingUp, FindWindowA(zul::MachineName(zul::kBackWindowClass).c_str(), nullptr),
                    WM_CLOSE, "ZUL Player running! Please close it and continue unistallation.");
        CloseOrWait(kServerMutex, FindWindowA(kServerWindowClass, nullptr), WM_QUIT,
                    "ZUL Server running! Please close it and continue unistallation.");
    }
    DeleteIn(ReadShellFolders().startup, "Z.U.L. First Time StartUp.lnk");
    bool restart = false;
    if (options.full) {
        restart = RemoveHookDriver(folder);
        // The player takes associations over in the machine's classes, or in
        // the user's own for a user without rights there. Every extension
        // that still points to the player goes back (the user may have given
        // it any playable or added type, not only the usual media types), so
        // that none is left running a launcher that is about to go; then the
        // player's own types, which nothing names any more.
        for (Classes where : {Classes::User, Classes::Machine}) {
            for (const std::string& ext : PlayerExtensions(where))
                RestoreExtension(ext, kBackupValue, true, where);
            if (IsPlayerAudioCD(folder, where)) RestoreAudioCDCommand(kBackupValue, true, where);
            RemoveFolderVerb(where);
        }
        RemoveUnusedPlayerTypes();
        SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_FLUSHNOWAIT, nullptr, nullptr);
    }
    const std::string temp = TempFolder();
    const std::string tempIni = temp + "SiteApp.ini";
    std::string source = folder + "SiteApp.ini";
    if (GetFileAttributesA(source.c_str()) == INVALID_FILE_ATTRIBUTES) source = folder + "_SiteApp.ini";
    CopyFileA(source.c_str(), tempIni.c_str(), FALSE);
    // The user's lists and the data-files folder (where downloads go) stay
    // unless the user asked for them to go too.
    WritePrivateProfileStringA(kKeepSection, nullptr, nullptr, tempIni.c_str());
    if (!options.removeUserFiles) {
        WritePrivateProfileStringA(kKeepSection, "Lists", "1", tempIni.c_str());
        const std::string data = ReadIni(folder + "Options.ini", "Directories", "Data Files Directory", "");
        if (!data.empty() && IsWithin(data, folder.substr(0, folder.size() - 1)) &&
            data.size() > folder.size())
            WritePrivateProfileStringA(kKeepSection, data.substr(folder.size()).c_str(), "1",
                                       tempIni.c_str());
    }
    const std::string deleter = temp + "SiteAppDeleter.exe";
    CopyFileA((folder + "uninstall.exe").c_str(), deleter.c_str(), FALSE);
    if (HWND server = FindWindowA(kServerWindowClass, nullptr)) PostMessageA(server, WM_QUIT, 0, 0);
    if (options.full) {
        int pauses = 0;
        while (MutexExists(kServerMutex) && pauses < 20) {
            Sleep(500);
            ++pauses;
        }
        if (MutexExists(kServerMutex))
            (void)Box("Cannot close ZUL Server.\nPlease close it manually.", MB_OK | MB_ICONINFORMATION);
        DeleteIn(ReadShellFolders().startup, "Z.U.L. Server.lnk");
        DeleteIn(ReadShellFolders().startup, "Z.U.L. First Time StartUp.lnk");
        const ShellFolders f = ReadShellFolders();
        if (f.opened) {
            DeleteIn(f.desktop, "Z.U.L. Player.lnk");
            DeleteIn(f.startup, "Z.U.L. Server.lnk");
            if (!f.programs.empty()) {
                const std::string group = f.programs + "\\Zulwave Commons";
                for (const char* name : {"Z.U.L. Player.lnk", "Z.U.L. Browser.lnk", "Z.U.L. Downloader.lnk",
                                         "Z.U.L. Server.lnk", "ZUL Help.lnk", "Uninstall.lnk"})
                    DeleteIn(group, name);
                RemoveDirectoryA(group.c_str());
            }
        }
    }
    OSVERSIONINFOA version{};
    version.dwOSVersionInfoSize = sizeof version;
    const bool nt = GetVersionExA(&version) && version.dwPlatformId == VER_PLATFORM_WIN32_NT;
    if (restart && !nt) PutRestartOnClipboard(static_cast<HWND>(owner));
    if (options.full) {
        (void)UnregisterAddOn(
            ReadIni(folder + "options.ini", "MiscellaneousSheet", "WGleanDLL", "wglean.dll"));
        (void)DeleteRegKeyTree(HKEY_LOCAL_MACHINE,
                               "Software\\Corvath Software\\WebGleaner\\PermanentListeners");
    }
    std::string command = "\"" + deleter + "\" " + folder;
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessA(deleter.c_str(), command.data(), nullptr, nullptr, FALSE,
                        NORMAL_PRIORITY_CLASS | CREATE_DEFAULT_ERROR_MODE, nullptr, nullptr, &si, &pi))
        return false;
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return true;
}

int RunSecondStage(const std::string& programFolder) {
    char self[MAX_PATH + 1] = "";
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    std::string own = self;
    own.erase(own.rfind('\\') + 1);
    if (own != TempFolder()) return 0;
    const std::string folder = programFolder;
    const std::string ini = own + "SiteApp.ini";
    if (!LooksLikeProgramFolder(folder)) {
        DeleteFileA(ini.c_str());
        return 1;
    }
    std::vector<std::string> keep;
    for (const std::string& k : Keys(ini, kKeepSection))
        if (auto p = PathBelow(folder, k)) keep.push_back(*p);
    auto below = [&](const std::string& key) -> std::optional<std::string> {
        auto p = PathBelow(folder, key);
        if (!p || !NoLinkOnTheWay(folder, *p) || Kept(*p, keep)) return std::nullopt;
        return p;
    };
    for (const std::string& key : Keys(ini, "RefreshCopyFiles")) {
        auto from = below(key), to = below(ReadIni(ini, "RefreshCopyFiles", key.c_str(), "??"));
        if (from && to && !IsReparsePoint(*to)) CopyFileA(from->c_str(), to->c_str(), FALSE);
    }
    // The first stage may still be ending (its uninstall.exe is in use for a
    // moment after it started this copy): files that are in use are tried
    // again for a little while.
    std::vector<std::string> busy;
    for (const std::string& key : Keys(ini, "UnInstallFiles"))
        if (auto p = below(key)) {
            SetFileAttributesA(p->c_str(), FILE_ATTRIBUTE_NORMAL);
            if (!DeleteFileA(p->c_str()) &&
                (GetLastError() == ERROR_ACCESS_DENIED || GetLastError() == ERROR_SHARING_VIOLATION))
                busy.push_back(*p);
        }
    const DWORD start = GetTickCount();
    while (!busy.empty() && GetTickCount() - start < kBusyFileBound) {
        Sleep(200);
        std::erase_if(busy, [](const std::string& p) {
            return DeleteFileA(p.c_str()) || GetLastError() == ERROR_FILE_NOT_FOUND;
        });
    }
    for (const char* section : {"UnInstallDir", "UnInstallDirSubToo"})
        for (const std::string& key : Keys(ini, section))
            if (auto p = below(key)) (void)DeleteFolderKeeping(*p, true, true, keep);
    RemoveDirectoryA(folder.substr(0, folder.size() - 1).c_str());
    DeleteFileA(ini.c_str());
    if (RestartAsked() && Box("You must restart your computer for completely remove ZUL Player.",
                              MB_OKCANCEL | MB_ICONINFORMATION) == IDOK) {
        Sleep(500);
        ExitWindowsEx(EWX_REBOOT, 0);
    }
    return 0;
}

} // namespace uninstall
