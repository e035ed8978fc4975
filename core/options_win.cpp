// The options store on Win32: the named event as the lock between threads and
// programs, Options.ini beside the executable, the system message box.
#include "core/util/handle_win.h" // before windows.h: it brings winsock2.h

#include "core/machine_names.h"
#include "core/options.h"
#include "core/util/file_writer.h"
#include "core/util/ipath_win.h"

#include <windows.h>

#include <atomic>
#include <vector>

namespace zul {
namespace {

class NamedEventLock final : public OptionLock {
  public:
    explicit NamedEventLock(HANDLE event) : event_(event) {}
    bool Acquire(std::uint32_t timeoutMs) override {
        return ::WaitForSingleObject(event_.get(), timeoutMs) == WAIT_OBJECT_0;
    }
    void Release() override { ::SetEvent(event_.get()); }

  private:
    UniqueKernelHandle event_;
};

std::atomic<void (*)()> missingFileReporter{nullptr};

class Win32OptionsPlatform final : public OptionsPlatform {
  public:
    std::unique_ptr<OptionLock> OpenLock() override {
        // Auto-reset and created signalled (free) by whichever process is first.
        HANDLE event = ::CreateEventA(nullptr, FALSE, TRUE, MachineName(kOptionLockName).c_str());
        if (!event) return nullptr;
        return std::make_unique<NamedEventLock>(event);
    }

    std::string ProgramFolder() override { return GetProgramFolder(); }

    std::optional<std::uint64_t> LastWriteTime(const std::string& path) override {
        WIN32_FILE_ATTRIBUTE_DATA data;
        if (!::GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return std::nullopt;
        // The size joins the time: two saves within one clock tick still differ
        // when the file changed length.
        const std::uint64_t time = (static_cast<std::uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) |
                                   data.ftLastWriteTime.dwLowDateTime;
        return time ^ (static_cast<std::uint64_t>(data.nFileSizeLow) << 1);
    }

    std::optional<std::string> ReadFile(const std::string& path) override {
        UniqueKernelHandle file(::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file) return std::nullopt;
        std::string text;
        char buf[16384];
        for (;;) {
            DWORD got = 0;
            if (!::ReadFile(file.get(), buf, sizeof buf, &got, nullptr)) return std::nullopt;
            if (got == 0) break;
            text.append(buf, got);
        }
        return text;
    }

    // Through a file beside it that takes its place: a crash or a full disk
    // during the save leaves the user's options as they were.
    bool WriteFile(const std::string& path, const std::string& text) override {
        return WriteFileWhole(path, text);
    }

    void ReportMissingFile() override {
        if (auto reporter = missingFileReporter.load()) {
            reporter();
            return;
        }
        // The plain system box: it works from any thread, window or not.
        ::MessageBoxA(nullptr, "Can not find Options.ini file.", "Error!",
                      MB_OK | MB_ICONERROR | MB_TASKMODAL);
    }

    char DecimalSeparator() override {
        char sep[8] = {};
        if (::GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, sep, sizeof sep) > 0 && sep[0])
            return sep[0];
        return '.';
    }
};

} // namespace

OptionsPlatform& DefaultOptionsPlatform() {
    static Win32OptionsPlatform platform;
    return platform;
}

void SetMissingOptionsReporter(void (*reporter)()) {
    missingFileReporter = reporter;
}

} // namespace zul
