// Fixed-point DSP blocks of the sound-effects engine: a 10-tap frequency-sampled
// FIR filter (equalizer, fidelity, boost), a 1024-point integer FFT, and the
// effect lines plus analysis ring that HDsp adds on top of its own equalizer.
//
// All sample buffers are interleaved signed 16-bit. Buffers are sized once for
// blocks of up to 15000 samples and grown only when a longer block arrives;
// a failed growth skips the effect for that block and keeps the old buffers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zul::audio {

// Every effect writes through this: the limits are +-32000, not the 16-bit range.
[[nodiscard]] constexpr std::int16_t ClipSample(std::int64_t v) noexcept {
    if (v > 32000) return 32000;
    if (v < -32000) return -32000;
    return static_cast<std::int16_t>(v);
}

class HDFilter {
  public:
    HDFilter(int bands, int scale);
    virtual ~HDFilter() = default;

    // Sets band j to gain g and redesigns the kernel.
    void SetBand(int band, float gain);
    // Filters n samples in place; channels 2 treats them as n/2 stereo frames.
    // Returns false (block untouched) when the history could not grow.
    bool Apply(std::int16_t* x, int n, int channels);
    // True when some tap other than the first is non-zero.
    [[nodiscard]] bool IsShaped() const noexcept;

    [[nodiscard]] const std::vector<std::int16_t>& Kernel() const noexcept { return kernel_; }
    [[nodiscard]] float BandGain(int band) const {
        return gainRe_.at(static_cast<std::size_t>(band)) / static_cast<float>(scale_);
    }
    [[nodiscard]] int Shift() const noexcept { return shift_; }

  protected:
    void Design();
    bool GrowHistory(int n);

    std::vector<std::int16_t> kernel_;
    std::vector<std::int16_t> history_;
    std::vector<std::int16_t> tail_;
    std::vector<float> gainRe_, gainIm_;
    int bands_;
    int largest_ = 0;
    int scale_;
    int shift_;
};

class HTransform {
  public:
    explicit HTransform(int points = 1024);
    // Forward transform of n 16-bit inputs; re receives the real parts divided
    // by 5, im the imaginary parts. Arithmetic wraps like 32-bit integers.
    void Transform(const std::int16_t* x, std::int32_t* re, std::int32_t* im);
    [[nodiscard]] int Points() const noexcept { return n_; }

  private:
    std::vector<std::int32_t> cos_, sin_;
    std::vector<std::int32_t> workRe_, workIm_;
    std::vector<std::int32_t> bitrev_;
    int n_;
    int log2n_;
};

// Called with every stored block while someone listens (the desktop figure).
using SampleListener = void (*)(void* context, const std::int16_t* samples, int count);

class HDsp : public HDFilter {
  public:
    HDsp(int bands, int scale, int transformPoints);

    bool Reserve(int n);
    void Echo(std::int16_t* x, int n, int delay, float volume);
    void Surround(std::int16_t* x, int n, float amount);
    void StoreSamples(const std::int16_t* x, int n);
    [[nodiscard]] bool ReadWindow(std::int16_t* left, std::int16_t* right, int back, int m);
    void Reset();

    void SetListener(SampleListener fn, void* context) noexcept {
        listener_ = fn;
        listenerContext_ = context;
    }
    HTransform& Transformer() noexcept { return transform_; }

    [[nodiscard]] int RingCapacity() const noexcept { return ringCapacity_; }
    [[nodiscard]] int LargestBlock() const noexcept { return largestBlock_; }
    [[nodiscard]] int WritePosition() const noexcept { return writePos_; }
    [[nodiscard]] bool RingEmpty() const noexcept { return ringEmpty_; }
    [[nodiscard]] std::size_t EchoLineSize() const noexcept { return echoLine_.size(); }
    [[nodiscard]] std::size_t SurroundLineSize() const noexcept { return surroundLine_.size(); }

    static constexpr int kMaxEchoDelay = 70000;
    static constexpr int kSurroundLag = 5000; // samples, 2500 stereo frames

  private:
    HTransform transform_;
    std::vector<std::int16_t> echoLine_;
    std::vector<std::int16_t> ring_;
    std::vector<std::int16_t> surroundLine_;
    int largestBlock_ = 15000;
    int ringCapacity_ = 10000;
    int lastEchoDelay_ = 0;
    int writePos_ = 0;
    bool ringEmpty_ = true;
    SampleListener listener_ = nullptr;
    void* listenerContext_ = nullptr;
};

} // namespace zul::audio
