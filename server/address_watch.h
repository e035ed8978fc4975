// ZULServer's background upkeep: the machine's addresses as the system's
// address tool prints them (a change triggers the name-server refresh), and
// the timing of the central-server session and activity report.
//
// Who owns what: a TSubNetIPGenerator's addresses and masks are guarded by its
// timed lock (the background thread reads, others copy them out); the session
// times belong to the thread that holds them.
#pragma once

#include "core/util/timed_mutex.h"

#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace zulserver {

// The addresses and masks in the tool's output. Address lines are those with
// "IP Address" or "IPv4 Address" (any letter case of "address") and a ":"; a
// trailing "(Preferred)" and the like is dropped, "0.0.0.0" is left out. When
// the output has subnet-mask lines, each address takes the next mask line and
// address lines met before it are passed over; a tool that prints no masks
// gives every address.
void ParseAddressToolOutput(const std::string& output, std::vector<std::string>& addresses,
                            std::vector<std::string>& masks);

class TSubNetIPGenerator {
  public:
    // runTool: the address tool's whole output (empty when it could not run).
    explicit TSubNetIPGenerator(std::function<std::string()> runTool);
    // True when the sorted address list differs after a new reading.
    [[nodiscard]] bool HasAddressChanged();
    void ReadAddresses();
    [[nodiscard]] std::vector<std::string> Addresses();
    [[nodiscard]] std::vector<std::string> Masks();

  private:
    std::function<std::string()> runTool_;
    zul::TimedMutex mu_;
    std::vector<std::string> addresses_, masks_;
};

// When sessions are held and activity is reported. Times are days since
// 30 December 1899 (fraction: time of day).
struct ServerSessionTimes {
    double nextSessionTime = 0;
    double lastReportDay = 0;
    int addCriteria = 0;

    // The stored "NextSessionTime" cut to its day, or now when that is 0.
    static double InitialNext(double stored, double now);
    [[nodiscard]] bool Due(double now) const { return now > nextSessionTime; }
    // Whether the report is due today (never through a proxy); takes the turn.
    [[nodiscard]] bool TakeReportTurn(double today, bool proxyInUse);
};

} // namespace zulserver
