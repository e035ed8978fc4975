#include "server/address_watch.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>

namespace zulserver {
namespace {

std::string Trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    const auto e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

bool IsAddressLine(const std::string& line) {
    if (line.find(':') == std::string::npos) return false;
    if (line.find("IP Address") != std::string::npos) return true;
    std::string lower = line.substr(0, line.find(':'));
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower.find("ipv4 address") != std::string::npos;
}

std::string ValueAfterColon(const std::string& line) {
    std::string v = Trim(line.substr(line.find(':') + 1));
    const auto paren = v.find('(');
    if (paren != std::string::npos) v = Trim(v.substr(0, paren));
    return v;
}

} // namespace

void ParseAddressToolOutput(const std::string& output, std::vector<std::string>& addresses,
                            std::vector<std::string>& masks) {
    addresses.clear();
    masks.clear();
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (pos < output.size()) {
        auto end = output.find('\n', pos);
        if (end == std::string::npos) end = output.size();
        lines.push_back(output.substr(pos, end - pos));
        pos = end + 1;
    }
    const bool hasMasks = std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
        return l.find("Subnet Mask") != std::string::npos && l.find(':') != std::string::npos;
    });
    bool wantMask = false;
    for (const std::string& line : lines) {
        if (!wantMask) {
            if (!IsAddressLine(line)) continue;
            const std::string a = ValueAfterColon(line);
            if (a == "0.0.0.0" || a.empty()) continue;
            addresses.push_back(a);
            wantMask = hasMasks;
        } else if (line.find("Subnet Mask") != std::string::npos && line.find(':') != std::string::npos) {
            masks.push_back(ValueAfterColon(line));
            wantMask = false;
        }
    }
}

TSubNetIPGenerator::TSubNetIPGenerator(std::function<std::string()> runTool) : runTool_(std::move(runTool)) {}

void TSubNetIPGenerator::ReadAddresses() {
    std::string out;
    try {
        out = runTool_ ? runTool_() : std::string();
    } catch (...) {
        out.clear();
    }
    ParseAddressToolOutput(out, addresses_, masks_);
}

bool TSubNetIPGenerator::HasAddressChanged() {
    // Go on after the bound whether or not the lock came.
    const bool locked = mu_.try_lock_for(std::chrono::seconds(60));
    std::vector<std::string> before = addresses_;
    std::sort(before.begin(), before.end());
    ReadAddresses();
    std::sort(addresses_.begin(), addresses_.end());
    const bool changed = before != addresses_;
    if (locked) mu_.unlock();
    return changed;
}

std::vector<std::string> TSubNetIPGenerator::Addresses() {
    return addresses_;
}
std::vector<std::string> TSubNetIPGenerator::Masks() {
    return masks_;
}

double ServerSessionTimes::InitialNext(double stored, double now) {
    const double day = std::trunc(stored);
    return day != 0 ? day : now;
}

bool ServerSessionTimes::TakeReportTurn(double today, bool proxyInUse) {
    if (proxyInUse) return false;
    if (lastReportDay + addCriteria < today) {
        lastReportDay = today;
        return true;
    }
    return false;
}

} // namespace zulserver
