#include "playlist/session_thread_win.h"

#include "core/machine_names.h"
#include "core/options.h"
#include "playlist/session.h"

#include <shellapi.h>

#include <mutex>

namespace {

std::mutex g_hookMu;
std::function<int()> g_notifyHook;
std::function<void(const std::string&)> g_openHook;

} // namespace

void TActiveThread::SetNotificationHook(std::function<int()> hook) {
    std::lock_guard<std::mutex> lock(g_hookMu);
    g_notifyHook = std::move(hook);
}

void TActiveThread::SetOpenHook(std::function<void(const std::string&)> hook) {
    std::lock_guard<std::mutex> lock(g_hookMu);
    g_openHook = std::move(hook);
}

TActiveThread::TActiveThread(HWND owner, std::function<void()> ended)
    : TIRegThread("TActiveThread"), owner_(owner), ended_(std::move(ended)) {
    ::SetThreadPriority(Handle(), THREAD_PRIORITY_IDLE);
    Start();
}

TActiveThread::~TActiveThread() {
    Terminate();
    server_.Abort();
    (void)WaitFor(15000);
}

bool TActiveThread::StopRequested() {
    MSG m;
    // The registry's stop posts WM_QUIT as well as setting the flag.
    while (::PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE))
        if (m.message == WM_QUIT) Terminate();
    return Terminated();
}

bool TActiveThread::Pause(int steps) {
    for (int i = 0; i < steps; ++i) {
        if (StopRequested()) return false;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLPOSTMESSAGE);
    }
    return !StopRequested();
}

void TActiveThread::Execute() {
    try {
        UniqueKernelHandle mutex(
            ::CreateMutexA(nullptr, FALSE, zul::MachineName(central::kSessionMutexName).c_str()));
        central::SessionHooks h;
        h.pause = [this](int steps) { return Pause(steps); };
        h.acquire = [&] {
            if (!mutex) return !StopRequested();
            for (;;) {
                if (StopRequested()) return false;
                const DWORD r = ::WaitForSingleObject(mutex.get(), 50);
                if (r == WAIT_OBJECT_0 || r == WAIT_ABANDONED) return true;
                if (r == WAIT_FAILED) return false;
            }
        };
        h.release = [&] {
            if (mutex) ::ReleaseMutex(mutex.get());
        };
        h.option = [](const std::string& s, const std::string& k) { return TIOption(s, k).GetText(); };
        h.setOption = [](const std::string& s, const std::string& k, double v) {
            try {
                TIOption(s, k).SetReal(v);
            } catch (...) {
                // Not saved: the user is told again next time, nothing worse.
            }
        };
        h.ask = [this](IWS_SESSION& out) {
            if (!server_.GetSessionInfo(out)) return false;
            session_ = out;
            return true;
        };
        h.notify = [this] {
            std::function<int()> hook;
            {
                std::lock_guard<std::mutex> lock(g_hookMu);
                hook = g_notifyHook;
            }
            if (hook) return hook();
            return ::MessageBoxA(owner_,
                                 "The new version of ZUL Player is released!\r\n"
                                 "Would you like to visit our web site for upgrade?",
                                 "Notification!", MB_YESNOCANCEL);
        };
        h.openWebSite = [] {
            const std::string site = central::WebSiteAddress(TIOption("Main Server", "Web Site").GetText());
            std::function<void(const std::string&)> hook;
            {
                std::lock_guard<std::mutex> lock(g_hookMu);
                hook = g_openHook;
            }
            if (hook)
                hook(site);
            else
                ::ShellExecuteA(nullptr, "open", site.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
        };
        (void)central::RunPlayerSession(h);
    } catch (...) {
        // Nothing leaves the thread.
    }
    if (ended_) ended_();
}
