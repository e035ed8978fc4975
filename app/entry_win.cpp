// The process entry of ZULPlayer.exe.
#include "app/back_window_win.h"
#include "app/first_instance_win.h"
#include "app/startup_win.h"
#include "download/download_manager_win.h"

#include <windows.h>

#include <string>

namespace {

// Exit code of a process that an escaped exception ended.
constexpr UINT kExitAfterException = static_cast<UINT>(-1);

[[noreturn]] void EndAfterException() {
    try {
        zul::ShutDownFirstInstance(true);
    } catch (...) {
        // The process ends below whatever the shut-down did.
    }
    // Terminate at once: no destructor or library finalisation runs after a
    // failure that may have left the core in any state.
    ::TerminateProcess(::GetCurrentProcess(), kExitAfterException);
    ::ExitProcess(kExitAfterException);
}

// The events log (test seams) names the fault that ended the process.
LONG WINAPI OnUnhandledException(EXCEPTION_POINTERS* e) {
    char line[96] = "fault";
    if (e && e->ExceptionRecord)
        wsprintfA(line, "fault %08lx at %p", e->ExceptionRecord->ExceptionCode,
                  e->ExceptionRecord->ExceptionAddress);
    RecordEvent(line);
    EndAfterException();
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int) {
    InitProcessFolders();
    if (!CheckStartUp(commandLine ? commandLine : "")) return 0;

    // A system fault that escapes the message loop ends the process the same
    // way as a thrown exception.
    ::SetUnhandledExceptionFilter(OnUnhandledException);
    try {
        zul::CreateFirstInstanceForms(instance);
        // The back window normally made the download manager; ask a fresh one
        // when it did not.
        TDownloadManager fresh;
        if ((DownloadManager ? DownloadManager : &fresh)->HasSessions()) zul::OpenDownloaderAtStartUp();

        zul::RunFirstInstanceLoop();
    } catch (const std::exception& e) {
        RecordEvent(std::string("exception ") + e.what());
        EndAfterException();
    } catch (...) {
        RecordEvent("exception");
        EndAfterException();
    }
    zul::ShutDownFirstInstance(false);
    return 0;
}
