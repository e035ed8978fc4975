#include "audio/redirector_queue.h"

namespace zul::audio {

int RedirectorQueue::FreeSlot() const noexcept {
    for (int i = 0; i < kSlots; ++i)
        if (states_[static_cast<std::size_t>(i)] == kFree) return i;
    return -1;
}

std::vector<int> RedirectorQueue::Fill(int slot) {
    std::vector<int> write;
    if (slot < 0 || slot >= kSlots || states_[static_cast<std::size_t>(slot)] != kFree) return write;
    states_[static_cast<std::size_t>(slot)] = kFilled;
    queue_[static_cast<std::size_t>(queueLength_++)] = slot;
    if (queueLength_ < kStartDepth) return write;
    for (int i = 0; i < queueLength_; ++i) {
        const int s = queue_[static_cast<std::size_t>(i)];
        if (states_[static_cast<std::size_t>(s)] != kFilled) continue;
        states_[static_cast<std::size_t>(s)] = kWritten;
        write.push_back(s);
    }
    return write;
}

bool RedirectorQueue::Played(int slot) {
    if (slot < 0 || slot >= kSlots) return false;
    if (queueLength_ > 0) {
        for (int i = 1; i < queueLength_; ++i)
            queue_[static_cast<std::size_t>(i - 1)] = queue_[static_cast<std::size_t>(i)];
        --queueLength_;
    }
    states_[static_cast<std::size_t>(slot)] = kFree;
    return true;
}

void RedirectorQueue::Reset() noexcept {
    states_.fill(kFree);
    queueLength_ = 0;
}

void DeliverRecordedBlock(RedirectorSamplesFn callback, std::int16_t* block) {
    if (!callback) return;
    std::int16_t* data = block;
    std::int32_t count = RedirectorQueue::kBlockSamples;
    callback(&data, &count, 2, 2, 1408, 44100);
}

} // namespace zul::audio
