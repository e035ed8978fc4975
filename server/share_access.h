// Which peer addresses have unlocked which protected shares. Peers give a
// share's password while they list it and fetch its files on new connections,
// so a right password unlocks the share for the peer's address for a period,
// renewed on every use. Wrong passwords put the address into a growing pause
// during which no password is even compared.
#pragma once

#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace sharepath {

class ShareAccess {
  public:
    using Clock = std::chrono::steady_clock;
    explicit ShareAccess(std::chrono::seconds unlock_period = std::chrono::hours(1))
        : period_(unlock_period) {}

    // share: the canonical share path; compared without regard to letter case.
    [[nodiscard]] bool IsUnlocked(const std::string& address, const std::string& share,
                                  Clock::time_point now);
    void Unlock(const std::string& address, const std::string& share, Clock::time_point now);

    // false while the address must wait after wrong passwords.
    [[nodiscard]] bool MayTry(const std::string& address, Clock::time_point now);
    void WrongPassword(const std::string& address, Clock::time_point now);
    void RightPassword(const std::string& address);

  private:
    std::chrono::seconds period_;
    std::mutex mu_;
    std::map<std::pair<std::string, std::string>, Clock::time_point> unlocked_; // -> expiry
    struct Penalty {
        int failures = 0;
        Clock::time_point until{};
    };
    std::map<std::string, Penalty> penalties_;
};

} // namespace sharepath
