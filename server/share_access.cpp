#include "server/share_access.h"

#include "server/share_paths.h"

#include <algorithm>

namespace sharepath {

bool ShareAccess::IsUnlocked(const std::string& address, const std::string& share, Clock::time_point now) {
    std::lock_guard<std::mutex> lock(mu_);
    const auto it = unlocked_.find({address, Lower(share)});
    if (it == unlocked_.end()) return false;
    if (it->second <= now) {
        unlocked_.erase(it);
        return false;
    }
    it->second = now + period_;
    return true;
}

void ShareAccess::Unlock(const std::string& address, const std::string& share, Clock::time_point now) {
    std::lock_guard<std::mutex> lock(mu_);
    // Drop expired entries now and then so the table stays small.
    if (unlocked_.size() > 4096) std::erase_if(unlocked_, [now](const auto& e) { return e.second <= now; });
    unlocked_[{address, Lower(share)}] = now + period_;
}

bool ShareAccess::MayTry(const std::string& address, Clock::time_point now) {
    std::lock_guard<std::mutex> lock(mu_);
    const auto it = penalties_.find(address);
    return it == penalties_.end() || it->second.until <= now;
}

void ShareAccess::WrongPassword(const std::string& address, Clock::time_point now) {
    std::lock_guard<std::mutex> lock(mu_);
    auto& p = penalties_[address];
    ++p.failures;
    // 1 s after the third failure, doubling up to 5 minutes.
    if (p.failures >= 3) {
        const int shift = std::min(p.failures - 3, 9);
        p.until =
            now + std::min<std::chrono::seconds>(std::chrono::seconds(1 << shift), std::chrono::minutes(5));
    }
}

void ShareAccess::RightPassword(const std::string& address) {
    std::lock_guard<std::mutex> lock(mu_);
    penalties_.erase(address);
}

} // namespace sharepath
