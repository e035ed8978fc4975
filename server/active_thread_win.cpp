#include "server/active_thread_win.h"

#include "core/options.h"
#include "playlist/central_server.h"
#include "playlist/net_inf.h"
#include "net/netclient_options.h"
#include "net/proxy_settings.h"
#include "playlist/reg_ids.h"
#include "server/server_program_win.h"

#include <windows.h>

#include <cmath>

namespace zulserver {

struct TActiveThread::State {
    std::shared_ptr<TRegIDs> regIds;
    UniqueKernelHandle stop{::CreateEventA(nullptr, TRUE, FALSE, nullptr)};
    std::atomic<bool> done{false};
    ServerSessionTimes times;
};

namespace {

constexpr DWORD kPassMs = 10000;

void SetOption(const char* key, double value) {
    try {
        TIOption("Main Server", key).SetReal(value);
    } catch (...) {
        // Not saved: the next pass writes again.
    }
}

} // namespace

std::string RunAddressTool(unsigned timeoutMs) {
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    HANDLE readRaw = nullptr, writeRaw = nullptr;
    if (!::CreatePipe(&readRaw, &writeRaw, &sa, 0)) return {};
    UniqueKernelHandle readEnd(readRaw), writeEnd(writeRaw);
    ::SetHandleInformation(readEnd.get(), HANDLE_FLAG_INHERIT, 0);
    char system[MAX_PATH] = {};
    const UINT n = ::GetSystemDirectoryA(system, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return {};
    std::string cmd = "\"" + std::string(system) + "\\ipconfig.exe\"";
    STARTUPINFOA si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESHOWWINDOW | STARTF_USESTDHANDLES;
    si.wShowWindow = SW_HIDE;
    si.hStdOutput = writeEnd.get();
    si.hStdError = writeEnd.get();
    si.hStdInput = nullptr;
    PROCESS_INFORMATION pi{};
    if (!::CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr,
                          &si, &pi))
        return {};
    ::CloseHandle(pi.hThread);
    UniqueKernelHandle process(pi.hProcess);
    writeEnd.reset();
    std::string out;
    const ULONGLONG deadline = ::GetTickCount64() + timeoutMs;
    for (;;) {
        DWORD avail = 0;
        if (!::PeekNamedPipe(readEnd.get(), nullptr, 0, nullptr, &avail, nullptr))
            break; // the tool closed its end
        if (avail > 0) {
            char buf[4096];
            DWORD got = 0;
            if (!::ReadFile(readEnd.get(), buf, sizeof buf < avail ? sizeof buf : avail, &got, nullptr) ||
                got == 0)
                break;
            out.append(buf, got);
            if (out.size() > (1u << 20)) break;
            continue;
        }
        if (::GetTickCount64() >= deadline) {
            ::TerminateProcess(process.get(), 1);
            return {};
        }
        if (::WaitForSingleObject(process.get(), 20) == WAIT_OBJECT_0) {
            // Drain what is left.
            DWORD left = 0;
            if (!::PeekNamedPipe(readEnd.get(), nullptr, 0, nullptr, &left, nullptr) || left == 0) break;
        }
    }
    ::WaitForSingleObject(process.get(), 1000);
    return out;
}

TActiveThread::TActiveThread(std::shared_ptr<TRegIDs> regIds) : state_(std::make_shared<State>()) {
    state_->regIds = std::move(regIds);
    // Read the server's own way: the options store's shared lock could hold
    // the program's start for its whole bound.
    const double stored = zul::ParseOptionNumber(netopt::Read("Main Server", "NextSessionTime"));
    state_->times.nextSessionTime = ServerSessionTimes::InitialNext(stored, central::NowDateTime());
    thread_ = std::thread(&TActiveThread::Execute, state_);
}

TActiveThread::~TActiveThread() {
    ::SetEvent(state_->stop.get());
    for (int i = 0; i < 40 && !state_->done; ++i)
        ::Sleep(50);
    if (state_->done)
        thread_.join();
    else
        thread_.detach(); // it owns what it uses and ends after its bounded call
}

void TActiveThread::ReportActivity(State& s) {
    const TProxySettings proxy(kProxyHTTP, -1);
    const double today = std::floor(central::NowDateTime());
    if (!s.times.TakeReportTurn(today, proxy.Use)) return;
    const std::string first = plist::ReadNetInf().ReadString("Registration Servers", "1");
    TInterfaceWithServer server;
    (void)server.ReportActive(first);
}

void TActiveThread::Execute(std::shared_ptr<State> s) {
    ::SetThreadPriority(::GetCurrentThread(), THREAD_PRIORITY_IDLE);
    try {
        s->times.lastReportDay = std::floor(central::NowDateTime());
        TSubNetIPGenerator generator([] { return RunAddressTool(); });
        for (;;) {
            if (generator.HasAddressChanged() && s->regIds) {
                s->regIds->Refresh([](const std::string& host) {
                    ServerMessageBox(
                        nullptr,
                        "Control number error!\r\nPlease remove your registration in Name server: " + host,
                        "Security violation detected!", MB_OK);
                });
            }
            if (::WaitForSingleObject(s->stop.get(), 0) == WAIT_OBJECT_0) break;
            if (s->times.Due(central::NowDateTime())) {
                TInterfaceWithServer server;
                IWS_SESSION session;
                if (server.GetSessionInfo(session)) {
                    s->times.nextSessionTime = session.nextSessionTime;
                    s->times.addCriteria = session.addCriteria;
                    SetOption("NextSessionTime", session.nextSessionTime);
                    SetOption("Add Criteria", session.addCriteria);
                    SetOption("Last Version on Server", session.lastVersionOnServer);
                    ReportActivity(*s);
                }
            }
            if (::WaitForSingleObject(s->stop.get(), kPassMs) == WAIT_OBJECT_0) break;
        }
    } catch (...) {
        // Nothing leaves the thread.
    }
    s->done = true;
}

} // namespace zulserver
