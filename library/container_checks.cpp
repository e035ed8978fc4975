#include "library/container_checks.h"

#include "playlist/library_fs.h"
#include "playlist/list_format.h"

#include <algorithm>
#include <utility>

namespace zul::library {

EmptyContainerChecks::EmptyContainerChecks(Probe probe, Report report, std::size_t chunk, Prepare prepare)
    : probe_(std::move(probe)), report_(std::move(report)), prepare_(std::move(prepare)),
      chunk_(std::max<std::size_t>(chunk, 1)) {}

EmptyContainerChecks::~EmptyContainerChecks() {
    {
        const std::lock_guard lock(mutex_);
        stop_ = true;
        queue_.clear();
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
}

void EmptyContainerChecks::Add(std::uint64_t token, std::vector<Item> items) {
    if (items.empty()) return;
    {
        const std::lock_guard lock(mutex_);
        if (stop_) return;
        queue_.push_back({token, std::move(items)});
        // The worker starts with the first batch and waits for the next ones.
        if (!worker_.joinable()) worker_ = std::thread([this] { Run(); });
    }
    wake_.notify_one();
}

bool EmptyContainerChecks::Idle() {
    const std::lock_guard lock(mutex_);
    return queue_.empty() && !busy_;
}

void EmptyContainerChecks::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
        if (stop_) return;
        Batch batch = std::move(queue_.front());
        queue_.pop_front();
        busy_ = true;
        lock.unlock();
        if (prepare_) prepare_(batch.items);
        std::vector<Item> empty;
        std::size_t looked = 0;
        bool stopped = false;
        for (Item& item : batch.items) {
            {
                const std::lock_guard check(mutex_);
                if (stop_) {
                    stopped = true;
                    break;
                }
            }
            if (probe_(item.path)) empty.push_back(std::move(item));
            // Reported in chunks, so that a big folder's pictures follow soon.
            if (++looked % chunk_ == 0 && !empty.empty())
                report_(batch.token, std::exchange(empty, std::vector<Item>{}));
        }
        if (!stopped && !empty.empty()) report_(batch.token, std::move(empty));
        lock.lock();
        busy_ = false;
        if (stopped) return;
    }
}

namespace {

// The key a listed name is found by: Windows finds a file whatever the
// letter case of its name, the native build's file system does not.
std::string Folded(std::string_view name) {
    std::string f(name);
#ifdef _WIN32
    for (char& c : f)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
#endif
    return f;
}

// A path without "." or ".." components: its folder part names the folder
// that is listed (the model refuses paths that climb, the listing would not).
bool Plain(std::string_view path) {
    std::size_t start = 0;
    for (std::size_t i = 0; i <= path.size(); ++i) {
        if (i < path.size() && path[i] != '\\' && path[i] != '/') continue;
        const std::string_view part = path.substr(start, i - start);
        if (part == "." || part == "..") return false;
        start = i + 1;
    }
    return true;
}

} // namespace

void ListingProbe::Prepare(const std::vector<EmptyContainerChecks::Item>& batch) {
    folders_.clear();
    for (const EmptyContainerChecks::Item& item : batch) {
        const std::string folder = plist::ParentPath(item.path);
        if (folder.empty() || !Plain(item.path) || folders_.count(folder) != 0) continue;
        auto& files = folders_[folder];
        std::vector<plist::fs::Entry> entries;
        if (!plist::fs::ListDir(folder, entries)) continue;
        for (const plist::fs::Entry& e : entries) {
            const auto [at, added] =
                files.try_emplace(Folded(e.name), File{e.size, !e.isDir && !e.isReparse});
            // Two entries that differ only in letter case: which one a path
            // opens is the system's choice.
            if (!added) at->second.decides = false;
        }
    }
}

bool ListingProbe::operator()(const std::string& path) {
    const auto folder = Plain(path) ? folders_.find(plist::ParentPath(path)) : folders_.end();
    if (folder != folders_.end()) {
        const auto file = folder->second.find(Folded(plist::LastComponent(path)));
        if (file != folder->second.end() && file->second.decides) {
            switch (plist::ListEntriesBySize(file->second.size)) {
            case plist::ListSizeSays::Empty:
                return true;
            case plist::ListSizeSays::Entries:
                return false;
            case plist::ListSizeSays::Unknown:
                break;
            }
        }
    }
    return full_(path);
}

} // namespace zul::library
