// What the program and the wave-mapper hook driver share: the 39-byte header
// "TAPLINE" (packed, little-endian), the data block "TAPLINEDATA" of 16-bit
// PCM whose size the driver publishes in the header, and the two events
// "TitanboxClient" (the driver: a block is ready) and "TitanboxServer" (the
// engine: the block is done).
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace zul::audio {

#pragma pack(push, 1)
struct TapLineHeader {
    std::uint32_t headerSize; // 39, written by the engine
    std::uint8_t unused4[2];
    std::uint8_t dataOffered;    // driver: the data block is offered
    std::uint8_t soundActive;    // driver: some program plays through it
    std::uint8_t engineAttached; // engine: the data block is mapped
    std::uint8_t unused9[2];
    std::uint32_t lastDone;       // engine: block number of the last block done
    std::uint32_t blockNumber;    // driver: the current block
    std::uint32_t dataSize;       // driver: bytes of "TAPLINEDATA"
    std::uint32_t blockBytes;     // driver: bytes of PCM in the current block
    std::uint32_t bytesPerSecond; // driver: of the sound
    std::uint32_t sampleRate;     // driver
    std::uint32_t channels;       // driver
};
#pragma pack(pop)
static_assert(sizeof(TapLineHeader) == 39);
static_assert(offsetof(TapLineHeader, dataOffered) == 6);
static_assert(offsetof(TapLineHeader, engineAttached) == 8);
static_assert(offsetof(TapLineHeader, lastDone) == 11);
static_assert(offsetof(TapLineHeader, blockNumber) == 15);
static_assert(offsetof(TapLineHeader, dataSize) == 19);
static_assert(offsetof(TapLineHeader, blockBytes) == 23);
static_assert(offsetof(TapLineHeader, channels) == 35);

inline constexpr const char* kTapLineName = "TAPLINE";
inline constexpr const char* kTapLineDataName = "TAPLINEDATA";
inline constexpr const char* kClientEventName = "TitanboxClient";
inline constexpr const char* kServerEventName = "TitanboxServer";

// The bit rate the header's byte rate suggests: 176400 bytes per second in
// stereo give 128, 88200 in mono 64. The single-precision constants land a
// hair below those (127.99999), so the estimate is rounded, not cut.
[[nodiscard]] inline std::int32_t HookBitRateEstimate(std::uint32_t channels, std::uint32_t bytesPerSecond) {
    const float c = 0.02586207f;
    const float k = (1.0f - 45.0f * c) / 22.0f;
    const double v = (static_cast<double>(channels) - static_cast<double>(bytesPerSecond / 1000) * k) / c;
    return static_cast<std::int32_t>(std::lround(v));
}

// The samples of a block the engine may touch: the header's byte count / 2,
// but never beyond the data block as mapped (the header is the driver's
// word, not a bound).
[[nodiscard]] constexpr int HookBlockSamples(std::uint32_t blockBytes, std::size_t mappedBytes) noexcept {
    const std::size_t n = blockBytes < mappedBytes ? blockBytes : mappedBytes;
    return static_cast<int>(n / 2);
}

} // namespace zul::audio
