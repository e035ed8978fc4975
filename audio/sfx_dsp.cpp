#include "audio/sfx_dsp.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace zul::audio {

namespace {

int CeilLog2(int v) {
    int s = 0;
    while ((1 << s) < v)
        ++s;
    return s;
}

// Float-to-integer conversions truncate toward zero; keep the result inside
// the range the callers clip anyway so the conversion itself is defined.
std::int64_t TruncToInt(double v) {
    if (v > 1e15) return static_cast<std::int64_t>(1e15);
    if (v < -1e15) return static_cast<std::int64_t>(-1e15);
    return static_cast<std::int64_t>(v);
}

// Wrapping 32-bit arithmetic: the transform relies on two's complement overflow.
inline std::int32_t WAdd(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
inline std::int32_t WSub(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}
inline std::int32_t WMul(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}

} // namespace

// ---------------------------------------------------------------- HDFilter

HDFilter::HDFilter(int bands, int scale)
    : kernel_(static_cast<std::size_t>(bands), 0), tail_(static_cast<std::size_t>(2 * bands), 0),
      gainRe_(static_cast<std::size_t>(bands), static_cast<float>(scale)),
      gainIm_(static_cast<std::size_t>(bands), static_cast<float>(scale)), bands_(bands), scale_(scale),
      shift_(CeilLog2(scale)) {
    kernel_[0] = static_cast<std::int16_t>(scale);
    history_.assign(static_cast<std::size_t>(2 * bands), 0);
}

void HDFilter::SetBand(int band, float gain) {
    if (band < 0 || band >= bands_) return;
    gainRe_[static_cast<std::size_t>(band)] = static_cast<float>(scale_) * gain;
    gainIm_[static_cast<std::size_t>(band)] = gain * static_cast<float>(scale_);
    Design();
}

void HDFilter::Design() {
    constexpr double kTwoPi = 6.283185307179586;
    const int n = bands_;
    for (int i = 0; i < n; ++i) {
        const float w = static_cast<float>(i * kTwoPi / n);
        float sum = 0.0f;
        for (int j = 0; j < n; ++j) {
            const float a = static_cast<float>(j) * w;
            sum += std::cos(a) * gainRe_[static_cast<std::size_t>(j)] -
                   std::sin(a) * gainIm_[static_cast<std::size_t>(j)];
        }
        const std::int64_t tap = TruncToInt(static_cast<double>(sum / static_cast<float>(n)));
        kernel_[static_cast<std::size_t>(i)] =
            static_cast<std::int16_t>(std::clamp<std::int64_t>(tap, INT16_MIN, INT16_MAX));
    }
}

bool HDFilter::IsShaped() const noexcept {
    for (std::size_t i = 1; i < kernel_.size(); ++i)
        if (kernel_[i] != 0) return true;
    return false;
}

bool HDFilter::GrowHistory(int n) {
    try {
        history_.resize(static_cast<std::size_t>(2 * bands_ + n), 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool HDFilter::Apply(std::int16_t* x, int n, int channels) {
    if (n <= 0) return true;
    if (n > largest_) {
        if (!GrowHistory(n)) return false;
        largest_ = n;
    }
    const int stride = channels == 2 ? 2 : 1;
    const int lead = bands_ * stride; // samples of history in front of the block
    const int frames = n / stride;
    const int used = frames * stride;
    std::memcpy(history_.data() + lead, x, static_cast<std::size_t>(used) * sizeof(std::int16_t));
    // The last `bands` frames (block plus history when the block is short) go on.
    std::memcpy(tail_.data(), history_.data() + used, static_cast<std::size_t>(lead) * sizeof(std::int16_t));

    const std::int16_t* taps = kernel_.data();
    for (int f = 0; f < frames; ++f) {
        for (int c = 0; c < stride; ++c) {
            const std::int16_t* in = history_.data() + lead + f * stride + c;
            std::int64_t acc = 0;
            for (int j = 0; j < bands_; ++j)
                acc += (static_cast<std::int32_t>(in[-j * stride]) * taps[j]) >> shift_;
            x[f * stride + c] = ClipSample(acc);
        }
    }
    std::memcpy(history_.data(), tail_.data(), static_cast<std::size_t>(lead) * sizeof(std::int16_t));
    return true;
}

// -------------------------------------------------------------- HTransform

HTransform::HTransform(int points)
    : cos_(static_cast<std::size_t>(points)), sin_(static_cast<std::size_t>(points)),
      workRe_(static_cast<std::size_t>(points)), workIm_(static_cast<std::size_t>(points)),
      bitrev_(static_cast<std::size_t>(points)), n_(points), log2n_(CeilLog2(points)) {
    // The angle constant is 6.28 rather than 2*pi; the tables are 2048-scaled.
    for (int k = 0; k < n_; ++k) {
        const double a = 6.28 * k / n_;
        cos_[static_cast<std::size_t>(k)] = static_cast<std::int32_t>(std::cos(a) * 2048);
        sin_[static_cast<std::size_t>(k)] = static_cast<std::int32_t>(-std::sin(a) * 2048);
        int r = 0;
        for (int b = 0; b < log2n_; ++b)
            if (k & (1 << b)) r |= 1 << (log2n_ - 1 - b);
        bitrev_[static_cast<std::size_t>(k)] = r;
    }
}

void HTransform::Transform(const std::int16_t* x, std::int32_t* re, std::int32_t* im) {
    for (int k = 0; k < n_; ++k) {
        re[k] = x[bitrev_[static_cast<std::size_t>(k)]];
        im[k] = 0;
    }
    std::int32_t* srcRe = re;
    std::int32_t* srcIm = im;
    std::int32_t* dstRe = workRe_.data();
    std::int32_t* dstIm = workIm_.data();
    for (int h = 1; h < n_; h *= 2) {
        const int groups = n_ / (2 * h);
        for (int g = 0; g < groups; ++g) {
            for (int k = 0; k < h; ++k) {
                const int top = 2 * h * g + k;
                const int bottom = top + h;
                const int tw = k * n_ / (2 * h);
                const std::int32_t cs = cos_[static_cast<std::size_t>(tw)];
                const std::int32_t sn = sin_[static_cast<std::size_t>(tw)];
                const std::int32_t c = WSub(WMul(srcRe[bottom], cs), WMul(srcIm[bottom], sn)) >> 11;
                const std::int32_t d = WAdd(WMul(srcRe[bottom], sn), WMul(srcIm[bottom], cs)) >> 11;
                dstRe[top] = WAdd(srcRe[top], c);
                dstIm[top] = WAdd(srcIm[top], d);
                dstRe[bottom] = WSub(srcRe[top], c);
                dstIm[bottom] = WSub(srcIm[top], d);
            }
        }
        std::swap(srcRe, dstRe);
        std::swap(srcIm, dstIm);
    }
    if (srcRe != re) {
        std::memcpy(re, srcRe, static_cast<std::size_t>(n_) * sizeof(std::int32_t));
        std::memcpy(im, srcIm, static_cast<std::size_t>(n_) * sizeof(std::int32_t));
    }
    for (int k = 0; k < n_; ++k)
        re[k] /= 5;
}

// -------------------------------------------------------------------- HDsp

HDsp::HDsp(int bands, int scale, int transformPoints)
    : HDFilter(bands, scale), transform_(transformPoints),
      echoLine_(static_cast<std::size_t>(15000 + kMaxEchoDelay), 0), ring_(10000, 0),
      surroundLine_(static_cast<std::size_t>(15000 + kMaxEchoDelay), 0) {}

bool HDsp::Reserve(int n) {
    try {
        if (n > ringCapacity_) {
            ring_.resize(static_cast<std::size_t>(2) * static_cast<std::size_t>(n), 0);
            ringCapacity_ = 2 * n;
        }
        if (n > largestBlock_) {
            const std::size_t size = static_cast<std::size_t>(n) + kMaxEchoDelay;
            std::vector<std::int16_t> echo(echoLine_);
            std::vector<std::int16_t> surround(surroundLine_);
            echo.resize(size, 0);
            surround.resize(size, 0);
            echoLine_.swap(echo);
            surroundLine_.swap(surround);
            largestBlock_ = n;
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

void HDsp::Echo(std::int16_t* x, int n, int delay, float volume) {
    if (n <= 0 || delay < 0) return;
    if (!Reserve(n) || delay > kMaxEchoDelay) return;
    lastEchoDelay_ = delay;
    std::int16_t* line = echoLine_.data();
    std::memcpy(line + delay, x, static_cast<std::size_t>(n) * sizeof(std::int16_t));
    for (int i = 0; i < n; ++i)
        x[i] = ClipSample(
            TruncToInt(static_cast<double>(static_cast<float>(x[i]) + volume * static_cast<float>(line[i]))));
    std::memmove(line, line + n, static_cast<std::size_t>(delay) * sizeof(std::int16_t));
}

void HDsp::Surround(std::int16_t* x, int n, float amount) {
    if (n <= 0) return;
    const double t = 6.28 / (200.0 * n);
    const float s = static_cast<float>(std::sin(t));
    const float c = static_cast<float>(std::cos(t));
    if (!Reserve(n)) return;
    std::int16_t* line = surroundLine_.data();
    std::memcpy(line + kSurroundLag, x, static_cast<std::size_t>(n) * sizeof(std::int16_t));
    float C = 1.0f;
    float S = 0.0f;
    for (int i = 0; i < n / 2; ++i) {
        const float lineLeft = line[2 * i];
        const float lineRight = line[2 * i + 1];
        x[2 * i] = ClipSample(TruncToInt(x[2 * i] + lineRight * amount * S));
        x[2 * i + 1] = ClipSample(TruncToInt(x[2 * i + 1] + lineLeft * amount * C));
        S = C * s + S * c;
        C = C * c - s * S;
    }
    std::memmove(line, line + n, static_cast<std::size_t>(kSurroundLag) * sizeof(std::int16_t));
}

void HDsp::StoreSamples(const std::int16_t* x, int n) {
    if (listener_) listener_(listenerContext_, x, n);
    if (n <= 0) return;
    if (2 * n > ringCapacity_ && !Reserve(n)) return;
    if (n > ringCapacity_) return;
    // Nothing wraps around the end: a block that would not fit starts at 0.
    if (writePos_ + n >= ringCapacity_) writePos_ = 0;
    std::memcpy(ring_.data() + writePos_, x, static_cast<std::size_t>(n) * sizeof(std::int16_t));
    writePos_ += n;
    ringEmpty_ = false;
}

bool HDsp::ReadWindow(std::int16_t* left, std::int16_t* right, int back, int m) {
    int start = writePos_ - back;
    if (start < 0) start = 0;
    if (start + m >= ringCapacity_) start = 0;
    if (ringEmpty_) return false;
    // A window that starts at the ring's beginning is the last one until new
    // sound arrives.
    if (start == 0) ringEmpty_ = true;
    const int frames = std::min(m, ringCapacity_ - start) / 2;
    for (int i = 0; i < frames; ++i) {
        left[i] = ring_[static_cast<std::size_t>(start + 2 * i)];
        right[i] = ring_[static_cast<std::size_t>(start + 2 * i + 1)];
    }
    return true;
}

void HDsp::Reset() {
    std::fill(ring_.begin(), ring_.end(), 0);
    std::fill(echoLine_.begin(), echoLine_.end(), 0);
    writePos_ = 0;
    lastEchoDelay_ = 0;
    ringEmpty_ = true;
}

} // namespace zul::audio
