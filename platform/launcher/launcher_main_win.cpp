// ZULLauncher.exe: what the shell's associations and the URL catcher start
// with a file, a playlist, a folder or a preview request. It starts
// ZULPlayer.exe of its own folder with the same arguments, unchanged. The
// player's own start-up then decides: with an instance running, the new
// process hands the command line over to it (one hand-over at a time) and
// ends; else it becomes the first instance and opens what it was given. So the
// checks and the hand-over are the player's own, and a command line that
// reaches the player through the launcher is handled exactly as one given to
// ZULPlayer.exe directly.
//
// The launcher waits until the player has taken the command line (the handing
// process ended, or the new first instance waits for input), at most a minute,
// so that whoever started the launcher and waits for it knows the file has
// arrived. Exit code 0 then; 1 when ZULPlayer.exe could not be started.
#include <windows.h>

#include <string>

namespace {

// How long the player may take to take the command line: a second instance
// waits up to 35 s for the first one to get ready, a first instance builds its
// core before its message loop runs.
constexpr DWORD kTakenBound = 60000;
constexpr DWORD kSlice = 100;

// The launcher's folder with its backslash; empty when its path cannot be
// had whole (then no player is started: a relative name would be looked for
// in the current folder).
std::string OwnFolder() {
    char path[MAX_PATH + 1] = "";
    const DWORD n = ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    const std::string file(path, n < MAX_PATH ? n : 0);
    const std::size_t slash = file.rfind('\\');
    return slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
}

std::string SystemText(DWORD error) {
    char* text = nullptr;
    const DWORD n = ::FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                         FORMAT_MESSAGE_IGNORE_INSERTS,
                                     nullptr, error, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string out = n && text ? std::string(text, n) : "error " + std::to_string(error);
    if (text) ::LocalFree(text);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r' || out.back() == ' '))
        out.pop_back();
    return out;
}

// Until the player process has ended (it handed the command line over) or
// waits for input (it is the first instance and has opened it).
void WaitTaken(HANDLE player) {
    for (DWORD waited = 0; waited < kTakenBound; waited += kSlice) {
        if (::WaitForSingleObject(player, 0) == WAIT_OBJECT_0) return;
        const DWORD idle = ::WaitForInputIdle(player, kSlice);
        if (idle == 0) return;
        if (idle == WAIT_FAILED) ::Sleep(kSlice); // not a GUI process (yet): look again
    }
}

} // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR commandLine, int) {
    // The player beside the launcher, named by its full path: never one found
    // on the search path or in the current folder.
    const std::string folder = OwnFolder();
    const std::string player = folder + "ZULPlayer.exe";
    std::string line = "\"" + player + "\"";
    if (commandLine && *commandLine) line += std::string(" ") + commandLine;

    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    // The current folder is the caller's: a relative path on the command line
    // means what it meant to the caller.
    if (folder.empty() || !::CreateProcessA(player.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                            nullptr, &si, &pi)) {
        const DWORD error = folder.empty() ? ERROR_FILENAME_EXCED_RANGE : ::GetLastError();
        ::MessageBoxA(nullptr,
                      ("ZULPlayer could not be started:\n" + player + "\n" + SystemText(error)).c_str(),
                      "ZUL Player", MB_OK | MB_ICONERROR);
        return 1;
    }
    ::CloseHandle(pi.hThread);
    WaitTaken(pi.hProcess);
    ::CloseHandle(pi.hProcess);
    return 0;
}
