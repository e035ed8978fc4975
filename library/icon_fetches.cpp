#include "library/icon_fetches.h"

#include <utility>

namespace zul::library {

IconFetches::IconFetches(Fetch fetch, Report report, Cancel cancel)
    : fetch_(std::move(fetch)), report_(std::move(report)), cancel_(std::move(cancel)) {}

IconFetches::~IconFetches() {
    bool busy = false;
    {
        const std::lock_guard lock(mutex_);
        stop_ = true;
        queue_.clear();
        busy = busy_;
    }
    wake_.notify_all();
    if (busy && cancel_) cancel_();
    if (worker_.joinable()) worker_.join();
}

IconFetches::State IconFetches::Ask(const std::string& name) {
    {
        const std::lock_guard lock(mutex_);
        if (failed_.count(name) != 0) return State::kFailed;
        if (stop_ || !asked_.insert(name).second) return State::kQueued;
        queue_.push_back(name);
        // The worker starts with the first icon and waits for the next ones.
        if (!worker_.joinable()) worker_ = std::thread([this] { Run(); });
    }
    wake_.notify_one();
    return State::kQueued;
}

void IconFetches::Forget(const std::string& name) {
    const std::lock_guard lock(mutex_);
    asked_.erase(name);
}

void IconFetches::MarkFailed(const std::string& name) {
    const std::lock_guard lock(mutex_);
    failed_.insert(name);
}

bool IconFetches::Failed(const std::string& name) {
    const std::lock_guard lock(mutex_);
    return failed_.count(name) != 0;
}

bool IconFetches::Idle() {
    const std::lock_guard lock(mutex_);
    return queue_.empty() && !busy_;
}

void IconFetches::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
        if (stop_) return;
        const std::string name = std::move(queue_.front());
        queue_.pop_front();
        busy_ = true;
        lock.unlock();
        Fetched fetched = fetch_(name);
        lock.lock();
        if (stop_) {
            busy_ = false;
            return;
        }
        // Marked before the report: the owner that takes the report may ask
        // again at once and must then hear that it failed. A fetched icon
        // stays asked for: the owner keeps it from then on.
        if (fetched.file.empty()) failed_.insert(name);
        lock.unlock();
        report_(name, std::move(fetched));
        lock.lock();
        busy_ = false;
    }
}

} // namespace zul::library
