#include "playlist/file_refresh.h"

#include "core/options.h"
#include "core/random_index.h"
#include "core/util/ipath.h"
#include "playlist/central_server.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>

namespace central {
namespace {

std::mutex g_mu;
RefreshDueSources g_sources;

} // namespace

std::string FormatDueDate(double due) {
    char text[64];
    std::snprintf(text, sizeof text, "%.6f", due);
    std::string s = text;
    for (char& c : s)
        if (c == ',') c = '.'; // whatever the C locale says
    return s;
}

std::optional<double> ParseDueDate(const std::string& text) {
    std::string s = text;
    for (char& c : s)
        if (c == ',') c = '.';
    if (s.empty()) return std::nullopt;
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    if (end == s.c_str() || *end != '\0' || v != v) return std::nullopt;
    return v;
}

RefreshDueSources DefaultRefreshDueSources() {
    RefreshDueSources s;
    s.random = [](int n) { return GetRandomIndex(n); };
    s.now = [] { return NowDateTime(); };
    s.readDue = [](const std::string& name) {
        return ParseDueDate(TIOption(kRefreshDueSection, name).GetText());
    };
    s.writeDue = [](const std::string& name, double due) {
        try {
            TIOption(kRefreshDueSection, name).SetText(FormatDueDate(due));
        } catch (const zul::OptionsWriteError&) {
            // Not kept: the next check finds the old date.
        }
    };
    // Options.ini of the program folder; when it is missing the store would
    // only report it, on whatever thread asked.
    s.canStore = [] {
        std::error_code ec;
        return std::filesystem::exists(FileSystemPath(ProgramFolder() + "\\" + zul::kOptionsFileName), ec);
    };
    return s;
}

void SetRefreshDueSources(RefreshDueSources sources) {
    std::lock_guard<std::mutex> lock(g_mu);
    g_sources = std::move(sources);
}

bool IsUpgradeCheckDue(double days, const std::string& baseName, const RefreshDueSources& s) {
    if (s.random(5) != 0) return false;
    if (s.canStore && !s.canStore()) return false;
    const double now = s.now();
    double due = s.readDue(baseName).value_or(0);
    if (due > now + 2) {
        due = now + 1;
        s.writeDue(baseName, due);
    }
    if (now < due) return false;
    const int r = s.random(100);
    s.writeDue(baseName, now + days + r * 0.01 - 0.5);
    return true;
}

} // namespace central

bool IsUpgradeCheckDue(double days, const std::string& baseName) {
    central::RefreshDueSources s = central::DefaultRefreshDueSources();
    {
        std::lock_guard<std::mutex> lock(central::g_mu);
        const central::RefreshDueSources& set = central::g_sources;
        if (set.random) s.random = set.random;
        if (set.now) s.now = set.now;
        if (set.readDue) s.readDue = set.readDue;
        if (set.writeDue) s.writeDue = set.writeDue;
        if (set.canStore) s.canStore = set.canStore;
    }
    return central::IsUpgradeCheckDue(days, baseName, s);
}
