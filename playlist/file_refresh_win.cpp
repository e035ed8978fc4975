#include "playlist/file_refresh.h"

#include "core/util/ipath.h"
#include "playlist/central_server.h"

#include <windows.h>

namespace {

// A plain thread, not in the thread registry: it sends its one request and
// frees itself. Nothing the rest of the program frees is touched by it, so it
// is never stopped at shut-down.
class TFilePeriodicalUpgradeThread {
  public:
    TFilePeriodicalUpgradeThread(ipath path, std::uintptr_t caller)
        : path_(std::move(path)), caller_(caller) {}

    // Creates the thread suspended; false (and nothing to free) when it cannot.
    bool Create() {
        handle_ = ::CreateThread(nullptr, 0, &Body, this, CREATE_SUSPENDED, nullptr);
        return handle_ != nullptr;
    }
    void Resume() {
        HANDLE h = handle_;
        ::ResumeThread(h);
        ::CloseHandle(h); // the thread may already have freed this object
    }

  private:
    static DWORD WINAPI Body(void* self) {
        auto* t = static_cast<TFilePeriodicalUpgradeThread*>(self);
        try {
            (void)UpgradeFileFromServer(t->path_.str());
        } catch (...) {
            // Nothing leaves the thread; the file stays as it was.
        }
        delete t;
        return 0;
    }

    ipath path_;
    std::uintptr_t caller_; // kept for the caller, not used
    HANDLE handle_ = nullptr;
};

} // namespace

int UpgradeFilePeriodically(double days, const std::string& name, bool background, std::uintptr_t caller) {
    const ipath path("#\\" + name);
    if (!IsUpgradeCheckDue(days, IGetFileOnlyName(IGetFileName(name)))) return 0;
    if (background) {
        auto* thread = new TFilePeriodicalUpgradeThread(path, caller);
        if (thread->Create())
            thread->Resume();
        else
            delete thread;
        return 0;
    }
    return UpgradeFileFromServer(path.str()) ? 1 : 0;
}
