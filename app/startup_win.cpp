#include "app/startup_win.h"

#include "app/app_switch.h"
#include "core/instance_names.h"
#include "core/messages.h"
#include "core/machine_names.h"
#include "core/options.h"
#include "core/util/handle_win.h"
#include "core/util/ipath.h"
#include "core/util/ipath_win.h"

#include <windows.h>

#include <cstring>

std::string CommandLine;
int HandOverPlayState = 0;

namespace zul {
namespace {

constexpr DWORD kPauseMs = 50;
constexpr int kClosingPauses = 500;    // ~25 s for a closing instance to end
constexpr int kFindWindowPasses = 400; // ~20 s for the first instance's window
constexpr int kReadyPauses = 700;      // ~35 s for the first instance to get ready
constexpr int kHandOverPauses = 700;   // ~35 s for another hand-over to finish

// A second instance's send waits while the first instance handles the
// hand-over; it gives up only when that instance stops answering at all. The
// sends do not abort on a window the system counts as hung: a first instance
// busy for more than 5 s (its start-up under load) would lose the command line.
constexpr UINT kHandOverSendTimeoutMs = 60000;

// The handle of "ZUL Player Going Up!!!": held, never closed, so the name
// exists exactly as long as this process.
HANDLE goingUpMutex = nullptr;

[[nodiscard]] bool MutexExists(const char* name) {
    UniqueKernelHandle h(::OpenMutexA(SYNCHRONIZE, FALSE, MachineName(name).c_str()));
    return h.valid();
}

struct FindWin {
    std::string className;
    HWND found = nullptr;
};

BOOL CALLBACK MatchClass(HWND window, LPARAM param) {
    auto* find = reinterpret_cast<FindWin*>(param);
    char name[200];
    if (::GetClassNameA(window, name, sizeof name) == 0) return TRUE; // unreadable: skip
    if (find->className != name) return TRUE;
    find->found = window;
    return FALSE;
}

HWND FindFirstInstanceWindow() {
    for (int pass = 0; pass < kFindWindowPasses; ++pass) {
        FindWin find{MachineName(kBackWindowClass)};
        ::EnumWindows(MatchClass, reinterpret_cast<LPARAM>(&find));
        if (find.found) return find.found;
        ::Sleep(kPauseMs);
    }
    return nullptr;
}

// Waits for a closing instance. False when it did not end in time (the user
// has been told).
[[nodiscard]] bool WaitForClosingInstance() {
    for (int pauses = 0; MutexExists(kMutexGoesToClose); ++pauses) {
        if (pauses >= kClosingPauses) {
            ::MessageBoxA(nullptr, "ZUL Application is not responding. Terminate it manually.", "ZUL Player",
                          MB_OK | MB_ICONWARNING);
            return false;
        }
        ::Sleep(kPauseMs);
    }
    return true;
}

// Test and create in one step: two processes started together cannot both
// see the name missing. Returns the handle; `created` tells whether this call
// made the mutex (and so owns it).
UniqueKernelHandle CreateOwnedMutex(const char* name, bool& created) {
    UniqueKernelHandle h(::CreateMutexA(nullptr, TRUE, MachineName(name).c_str()));
    created = h.valid() && ::GetLastError() != ERROR_ALREADY_EXISTS;
    return h;
}

void PrepareFirstInstance() {
    ::CreateDirectoryA((GetProgramFolder() + "\\Lists").c_str(), nullptr); // exists already: fine

    const int priority = static_cast<int>(TIOption("Program", "Priority").GetReal());
    DWORD priorityClass = 0;
    switch (priority) {
    case 0:
        priorityClass = NORMAL_PRIORITY_CLASS;
        break;
    case 1:
        priorityClass = HIGH_PRIORITY_CLASS;
        break;
    case 2:
        priorityClass = REALTIME_PRIORITY_CLASS;
        break;
    default:
        break; // any other value leaves the priority as the system gave it
    }
    if (priorityClass) ::SetPriorityClass(::GetCurrentProcess(), priorityClass);
}

void HandOverCommandLine(HWND firstInstance, const std::string& commandLine) {
    std::string reduced = commandLine;
    const int kind = ParseAppSwitch(reduced);

    // The block goes to the clipboard whole, switches included; the first
    // instance parses it again.
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, commandLine.size() + 1);
    if (block) {
        if (void* p = ::GlobalLock(block)) {
            std::memcpy(p, commandLine.c_str(), commandLine.size() + 1);
            ::GlobalUnlock(block);
        } else {
            ::GlobalFree(block);
            block = nullptr;
        }
    }

    for (int pauses = 0; pauses < kReadyPauses && !MutexExists(kMutexReady); ++pauses)
        ::Sleep(kPauseMs);
    // Not ready in time: send anyway; the first instance takes it once its
    // message loop runs.

    // One hand-over at a time, so no other second instance replaces the
    // clipboard data before the first instance has read it.
    bool ownsHandOver = false;
    UniqueKernelHandle handOver = CreateOwnedMutex(kMutexSongsGoingUp, ownsHandOver);
    for (int pauses = 0; !ownsHandOver && pauses < kHandOverPauses; ++pauses) {
        handOver.reset();
        ::Sleep(kPauseMs);
        handOver = CreateOwnedMutex(kMutexSongsGoingUp, ownsHandOver);
    }

    const UINT format = ::RegisterClipboardFormatA(MachineName(kHandOverClipboardFormat).c_str());
    if (block && format && ::OpenClipboard(nullptr)) {
        if (::SetClipboardData(format, block)) block = nullptr; // the clipboard owns it now
        ::CloseClipboard();
    }
    if (block) ::GlobalFree(block);

    DWORD_PTR answer = 0;
    ::SendMessageTimeoutA(firstInstance, WM_ZUL_HANDOVER, static_cast<WPARAM>(static_cast<signed char>(kind)),
                          0, SMTO_NORMAL, kHandOverSendTimeoutMs, &answer);

    // Release only a hand-over lock this process took; then the name goes.
    if (ownsHandOver) ::ReleaseMutex(handOver.get());
}

} // namespace

} // namespace zul

void InitProcessFolders() {
    InitPathFolders();
    SetDataFilesFolder(TIOption("Directories", "Data Files Directory").GetText());
}

bool CheckStartUp(const std::string& commandLine) {
    using namespace zul;
    if (!WaitForClosingInstance()) return false;

    bool first = false;
    UniqueKernelHandle goingUp = CreateOwnedMutex(kMutexGoingUp, first);
    if (first) goingUpMutex = goingUp.release(); // lives as long as the process

    CommandLine = commandLine;
    HandOverPlayState = (first && !commandLine.empty()) ? 2 : 0;

    if (first) {
        PrepareFirstInstance();
        return true;
    }

    HWND firstInstance = FindFirstInstanceWindow();
    if (!firstInstance) return false;

    if (!commandLine.empty()) {
        HandOverCommandLine(firstInstance, commandLine);
    } else {
        DWORD_PTR answer = 0;
        ::SendMessageTimeoutA(firstInstance, WM_ZUL_ACTIVATE, 0, 0, SMTO_NORMAL, kHandOverSendTimeoutMs,
                              &answer);
    }
    return false;
}
