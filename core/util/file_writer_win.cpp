// The writer's system calls on Win32 (ANSI file functions: the program's paths
// are ANSI texts).
#include "core/util/file_writer.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>

namespace zul {
namespace {

HANDLE WriterHandle(std::intptr_t file) {
    return reinterpret_cast<HANDLE>(file);
}

// A process's id and start time, as temporary file names carry them.
std::string WriterProcessTag(HANDLE process, DWORD pid) {
    FILETIME created{}, exited{}, kernel{}, user{};
    if (!::GetProcessTimes(process, &created, &exited, &kernel, &user)) return {};
    const unsigned long long start =
        (static_cast<unsigned long long>(created.dwHighDateTime) << 32) | created.dwLowDateTime;
    return std::to_string(pid) + "-" + std::to_string(start);
}

// Whether the process a tag names still runs.
bool WriterTagRuns(const std::string& tag) {
    const DWORD pid = std::strtoul(tag.c_str(), nullptr, 10);
    if (pid == 0) return false;
    HANDLE p = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (!p) return ::GetLastError() == ERROR_ACCESS_DENIED; // there, but not ours to look at
    DWORD code = 0;
    const bool runs =
        ::GetExitCodeProcess(p, &code) && code == STILL_ACTIVE && WriterProcessTag(p, pid) == tag;
    ::CloseHandle(p);
    return runs;
}

class Win32FileWriterSystem final : public FileWriterSystem {
  public:
    std::intptr_t Create(const std::string& path) override {
        HANDLE h = ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
        return h == INVALID_HANDLE_VALUE ? -1 : reinterpret_cast<std::intptr_t>(h);
    }

    bool Write(std::intptr_t file, std::string_view bytes) override {
        std::size_t done = 0;
        while (done < bytes.size()) {
            DWORD n = 0;
            const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 20));
            if (!::WriteFile(WriterHandle(file), bytes.data() + done, chunk, &n, nullptr) || n == 0)
                return false;
            done += n;
        }
        return true;
    }

    bool Flush(std::intptr_t file) override { return ::FlushFileBuffers(WriterHandle(file)) != 0; }
    bool Close(std::intptr_t file) override { return ::CloseHandle(WriterHandle(file)) != 0; }

    // A file another program has open the usual way (sharing reads and
    // writes but not deletion: a profile read by another program, an editor,
    // a virus scanner) cannot be replaced until it lets go; such a reader
    // holds it for moments, so the move is tried again for a bounded time
    // before the write counts as failed.
    bool Replace(const std::string& from, const std::string& to) override {
        constexpr ULONGLONG kBoundMs = 2000;
        constexpr DWORD kPauseMs = 20;
        const ULONGLONG start = ::GetTickCount64();
        for (;;) {
            if (::MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
                return true;
            const DWORD error = ::GetLastError();
            if (error != ERROR_SHARING_VIOLATION && error != ERROR_ACCESS_DENIED) return false;
            if (::GetTickCount64() - start >= kBoundMs) return false;
            ::Sleep(kPauseMs);
        }
    }

    void Remove(const std::string& path) override { (void)::DeleteFileA(path.c_str()); }

    void RemoveLeftovers(const std::string& target, std::string_view tempMark) override {
        const std::string pattern = target + std::string(tempMark) + "*";
        const std::size_t cut = target.find_last_of("\\/");
        const std::string folder = cut == std::string::npos ? std::string() : target.substr(0, cut + 1);
        const std::string prefix =
            target.substr(cut == std::string::npos ? 0 : cut + 1) + std::string(tempMark);
        WIN32_FIND_DATAA fd;
        HANDLE f = ::FindFirstFileA(pattern.c_str(), &fd);
        if (f == INVALID_HANDLE_VALUE) return;
        do {
            const std::string name = fd.cFileName;
            if ((fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || name.size() <= prefix.size()) continue;
            // The tag runs up to the serial number after its last ".".
            const std::size_t serial = name.rfind('.');
            if (serial == std::string::npos || serial <= prefix.size()) continue;
            if (!WriterTagRuns(name.substr(prefix.size(), serial - prefix.size())))
                (void)::DeleteFileA((folder + name).c_str());
        } while (::FindNextFileA(f, &fd));
        ::FindClose(f);
    }

    std::string ProcessTag() override {
        static const std::string tag = WriterProcessTag(::GetCurrentProcess(), ::GetCurrentProcessId());
        return tag;
    }

    [[noreturn]] void EndProcessHard() override {
        // No handler, no flush, no message: as the system ends a killed program.
        ::TerminateProcess(::GetCurrentProcess(), kStopPointExitCode);
        std::abort();
    }
};

} // namespace

FileWriterSystem& RealFileWriterSystem() {
    static Win32FileWriterSystem system;
    return system;
}

} // namespace zul
