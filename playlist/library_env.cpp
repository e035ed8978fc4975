#include "playlist/library_env.h"

#include "playlist/list_format.h"

#include "core/options.h"
#include "core/random_index.h"
#include "core/util/ipath.h"

#include <mutex>

namespace plist {
namespace {

std::mutex g_rootLock;
std::string g_programFolder;

std::string DropTrailingSlash(std::string s) {
    if (!s.empty() && s.back() == '\\') s.pop_back();
    return s;
}

} // namespace

LibraryHooks& Hooks() {
    static LibraryHooks hooks;
    return hooks;
}

std::string ProgramFolder() {
    std::lock_guard<std::mutex> lock(g_rootLock);
    if (!g_programFolder.empty()) return g_programFolder;
    // The folder start-up gave the "#" sign of stored paths, else the module's own.
    const std::string& started = ::ProgramFolder();
    return started.empty() ? DefaultProgramFolder() : started;
}

void SetProgramFolder(std::string folder) {
    std::lock_guard<std::mutex> lock(g_rootLock);
    g_programFolder = DropTrailingSlash(std::move(folder));
}

std::string DataFilesFolder() {
    auto& h = Hooks();
    if (h.dataFilesSetting) return DropTrailingSlash(h.dataFilesSetting());
    return DropTrailingSlash(TIOption("Directories", "Data Files Directory").GetText());
}

std::string ExpandPath(std::string_view text) {
    if (!text.empty() && text.front() == '#') return ProgramFolder() + std::string(text.substr(1));
    if (!text.empty() && text.front() == '$') return DataFilesFolder() + std::string(text.substr(1));
    return std::string(text);
}

std::string HashForm(std::string_view path) {
    const std::string root = ProgramFolder();
    if (!root.empty() && IStartsWith(path, root) && (path.size() == root.size() || path[root.size()] == '\\'))
        return "#" + std::string(path.substr(root.size()));
    return std::string(path);
}

std::string DollarForm(std::string_view path) {
    const std::string data = DataFilesFolder();
    if (!data.empty() && IStartsWith(path, data) && (path.size() == data.size() || path[data.size()] == '\\'))
        return "$" + std::string(path.substr(data.size()));
    return HashForm(path);
}

void NumberedMessage(int number) {
    if (Hooks().numberedMessage) Hooks().numberedMessage(number);
}

void ShowMessageBox(const std::string& text, const std::string& caption) {
    if (Hooks().messageBox) Hooks().messageBox(text, caption);
}

int RandomIndex(int n) {
    if (n <= 0) return 0;
    if (Hooks().randomIndex) {
        const int k = Hooks().randomIndex(n);
        if (k >= 0 && k < n) return k;
    }
    const int k = GetRandomIndex(n);
    return (k >= 0 && k < n) ? k : 0;
}

} // namespace plist
