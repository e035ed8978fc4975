#include "library/container_checks.h"

#include <algorithm>
#include <utility>

namespace zul::library {

EmptyContainerChecks::EmptyContainerChecks(Probe probe, Report report, std::size_t chunk)
    : probe_(std::move(probe)), report_(std::move(report)), chunk_(std::max<std::size_t>(chunk, 1)) {}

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

} // namespace zul::library
