// The periodic refresh of data files: an ini file below the program folder
// names its content's version in [FileCommon] "ID"; every so many days the
// program asks the central server for a newer copy (UpgradeFileFromServer,
// central_server.h). The next due date of each file is kept in Options.ini
// under the file's base name.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace central {

// Options.ini section of the next due dates, one key per file base name.
inline constexpr char kRefreshDueSection[] = "Data File Refresh";

// Where the due test draws its numbers, takes the time and keeps its dates.
struct RefreshDueSources {
    std::function<int(int n)> random;                                      // 0..n-1
    std::function<double()> now;                                           // days since 30 December 1899
    std::function<std::optional<double>(const std::string& name)> readDue; // nothing when none is stored
    std::function<void(const std::string& name, double due)> writeDue;
    // Whether dates can be kept at all (empty: they can). Without a store
    // the date could never move on and every check would go to the server.
    std::function<bool()> canStore;
};

// The program's sources: GetRandomIndex, the local clock, Options.ini.
[[nodiscard]] RefreshDueSources DefaultRefreshDueSources();
// Replaces the sources IsUpgradeCheckDue uses; members left empty keep the
// program's own. For tests.
void SetRefreshDueSources(RefreshDueSources sources);

// The due test with explicit sources: one call in five goes on at all (and
// only where dates can be kept); a
// stored date more than 2 days ahead is pulled back to now + 1 day; when the
// date has come, the next one is stored (now + days, spread by half a day
// either way) and the answer is yes.
[[nodiscard]] bool IsUpgradeCheckDue(double days, const std::string& baseName, const RefreshDueSources& s);

// A stored due date as text and back ("." as the decimal point; "," is read too).
[[nodiscard]] std::string FormatDueDate(double due);
[[nodiscard]] std::optional<double> ParseDueDate(const std::string& text);

} // namespace central

// The due test with the program's sources (or the ones a test set).
[[nodiscard]] bool IsUpgradeCheckDue(double days, const std::string& baseName);

// Refreshes "#\<name>" when its check is due: in the background on a thread of
// its own (the answer is then 0), else at once (1 when the file was replaced).
// The caller value travels with the thread unused.
int UpgradeFilePeriodically(double days, const std::string& name, bool background, std::uintptr_t caller);
