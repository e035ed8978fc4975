// ZULServer's one background thread, at idle priority: every 10 seconds it
// checks the machine's addresses and, after a change, renews the user's
// name-server registrations; when the central server's session is due it holds
// it and, at most once in the days the central server sets, reports the user's
// server as active.
//
// Who owns what: the object and its thread share one state record (held by
// both, so a thread left to finish keeps it); of it they both touch only the
// stop event and the done flag (an atomic); the session times are the
// thread's; the registrations guard themselves (TRegIDs).
#pragma once

#include "core/util/handle_win.h"
#include "server/address_watch.h"

#include <atomic>
#include <memory>
#include <string>
#include <thread>

class TRegIDs;

namespace zulserver {

// The address tool's output, read through a pipe; empty when it cannot run or
// does not end within the bound (it is then ended).
[[nodiscard]] std::string RunAddressTool(unsigned timeoutMs = 20000);

class TActiveThread {
  public:
    // regIds may be null (no registrations to renew). Starts at once.
    explicit TActiveThread(std::shared_ptr<TRegIDs> regIds);
    // Asks the thread to end and waits a little; a thread still inside a
    // bounded network call is left to finish on its own.
    ~TActiveThread();
    TActiveThread(const TActiveThread&) = delete;
    TActiveThread& operator=(const TActiveThread&) = delete;

  private:
    struct State;
    static void Execute(std::shared_ptr<State> s);
    static void ReportActivity(State& s);
    std::shared_ptr<State> state_;
    std::thread thread_;
};

} // namespace zulserver
