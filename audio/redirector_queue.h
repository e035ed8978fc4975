// The output side of the line-in redirector: eight blocks of 8000 bytes that
// recorded sound is copied into and played from. A slot is free, filled (its
// block waits in the play queue) or written (queued on the wave output).
// Output begins once three blocks are queued and then goes on block by block;
// when no slot is free a recorded block is analysed but not played.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace zul::audio {

class RedirectorQueue {
  public:
    static constexpr int kSlots = 8;
    static constexpr int kInputBlocks = 6;
    static constexpr int kBlockBytes = 8000;
    static constexpr int kBlockSamples = kBlockBytes / 2; // 16-bit values, both channels
    static constexpr int kStartDepth = 3;                 // queued blocks before the first write

    enum SlotState : std::int32_t { kFree = 0, kFilled = 1, kWritten = 2 };

    // The first free slot, or -1 when every slot is filled or written.
    [[nodiscard]] int FreeSlot() const noexcept;
    // Marks the slot filled and queues it. Returns the slots to write to the
    // output now, in queue order (each then marked written): none while the
    // queue holds fewer than three.
    std::vector<int> Fill(int slot);
    // A block the output finished: the front of the play queue leaves it and
    // the slot is free. False for a slot outside the eight.
    bool Played(int slot);
    void Reset() noexcept;

    [[nodiscard]] SlotState State(int slot) const { return states_.at(static_cast<std::size_t>(slot)); }
    [[nodiscard]] int QueueLength() const noexcept { return queueLength_; }

  private:
    std::array<SlotState, kSlots> states_ = {};
    std::array<int, kSlots> queue_ = {};
    int queueLength_ = 0;
};

// The samples callback of the redirector: (pointer to the block's data, pointer
// to its sample count, bytes per sample, channels, bit rate kbit/s, sample
// rate Hz). Changes of the data pointer or count by the callback are ignored.
using RedirectorSamplesFn = void (*)(std::int16_t** data, std::int32_t* count, std::int32_t bytesPerSample,
                                     std::int32_t channels, std::int32_t bitRate, std::int32_t sampleRate);

// Hands one recorded block to the callback with the values the redirector
// always passes: 4000 samples, 2 bytes, 2 channels, 1408 kbit/s, 44100 Hz.
void DeliverRecordedBlock(RedirectorSamplesFn callback, std::int16_t* block);

} // namespace zul::audio
