#include "site/figure/sound_listener.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

TIListener* SoundListener = nullptr;

namespace {

constexpr float kLevelTable[5][4] = {
    {0.7f, 1.0f, 1.5f, 2.1f},   {2.0f, 2.1f, 2.25f, 2.9f}, {2.6f, 3.0f, 3.7f, 4.1f},
    {3.7f, 4.02f, 4.35f, 4.7f}, {4.8f, 5.1f, 5.6f, 5.85f},
};
constexpr float kTempoDivisor[5] = {1000, 240, 230, 215, 212};

// A quotient whose divisor can come out 0 from odd sound: then 0.
double Ratio(double a, double b) {
    return b != 0 ? a / b : 0;
}

} // namespace

double SoftCurve(double x, double k) {
    if (k < 0.0001) k = 0.0001;
    return Ratio(k * x, (k - 1) * x + 1);
}

TIListener::TIListener() = default;

void TIListener::SetMusicSource(std::function<bool()> playing) {
    std::lock_guard<std::mutex> hold(lock_);
    playing_ = std::move(playing);
}

void TIListener::SetStoppedSource(std::function<bool()> stopped) {
    stopped_ = std::move(stopped);
}

void TIListener::Reset() {
    std::lock_guard<std::mutex> style(styleLock_);
    std::lock_guard<std::mutex> hold(lock_);
    hL_.fill(0);
    hM_.fill(0);
    hH_.fill(0);
    blocksAnalysed_ = 0;
    blocksSinceStats_ = 0;
    tempo_.store(1.0f);
    level_ = 1.0f;
}

int TIListener::BlocksAnalysed() {
    std::lock_guard<std::mutex> hold(lock_);
    return blocksAnalysed_;
}

void TIListener::SetBuffer(const std::int16_t* samples, std::size_t count) {
    if (!samples || (stopped_ && stopped_())) return;
    for (std::size_t i = 0; i < count; i += 2) {
        buffer_[std::size_t(writePos_++)] = samples[i];
        if (writePos_ == kBlock) {
            GetCurrentData();
            writePos_ = 0;
        }
    }
}

void TIListener::GetCurrentData() {
    float low = 0, middle = 0, high = 0;
    GetEnergy(buffer_.data(), low, middle, high);
    std::lock_guard<std::mutex> hold(lock_);
    for (auto* h : {&hL_, &hM_, &hH_})
        std::rotate(h->begin(), h->begin() + 1, h->end());
    hL_[kHistory - 1] = low;
    hM_[kHistory - 1] = middle;
    hH_[kHistory - 1] = high;
    ++blocksAnalysed_;
    ++blocksSinceStats_;
    if (blocksSinceStats_ > 15 && blocksAnalysed_ >= kHistory) {
        blocksSinceStats_ = 0;
        FillParams(L_, hL_.data());
        FillParams(M_, hM_.data());
        FillParams(H_, hH_.data());
    }
}

void TIListener::GetEnergy(const std::int16_t* s, float& low, float& middle, float& high) {
    double e0 = 0;
    for (int i = 0; i < kBlock; ++i)
        e0 += double(s[i]) * s[i];
    e0 /= 2480000.0;
    int v[kBlock / 8];
    int previous = s[0];
    for (int g = 0; g < kBlock / 8; ++g) {
        int sum = 0;
        for (int i = 0; i < 8; ++i)
            sum += s[g * 8 + i];
        const int mean = sum / 8;
        v[g] = (mean + previous) / 2;
        previous = mean;
    }
    double e1 = 0;
    for (int x : v)
        e1 += double(x) * x;
    e1 /= 310000.0;
    int w[31];
    for (int g = 0; g < 31; ++g) {
        int sum = 0;
        for (int i = 0; i < 10; ++i)
            sum += v[g * 10 + i];
        w[g] = sum / 10;
    }
    double e2 = 0;
    for (int x : w)
        e2 += double(x) * x;
    e2 /= 31000.0;
    double ha = w[15] / 2, hb = w[15] / 2;
    for (int i = 0; i < 15; ++i)
        ha += w[i];
    for (int i = 16; i < 31; ++i)
        hb += w[i];
    ha /= 15.5;
    hb /= 15.5;
    double h = e0 - e1, m = e1 - e2, l = e2;
    if (0.07 * l < m)
        m -= 0.07 * l;
    else
        m *= 0.05;
    if (0.07 * m < h)
        h -= 0.07 * m;
    else
        h *= 0.08;
    l = (l - (ha * ha + hb * hb) * 0.001) * 0.97;
    low = float(l);
    middle = float(m);
    high = float(h);
}

void TIListener::FillParams(Stats& r, const float* h) {
    double sum = 0;
    for (int i = 0; i < kHistory; ++i)
        sum += h[i];
    const double m = sum / kHistory;
    if (m == 0) return;
    r.m = float(m);
    double dev = 0;
    for (int i = 0; i < kHistory; ++i)
        dev += std::fabs(h[i] - m);
    r.d = float(dev / kHistory);
    // rise[k] lives at index k + 1, so rise[-1] (taken as 0) is index 0.
    double rise[kHistory + 1] = {};
    double prev = double(h[1]) - h[0], total = 0, positive = 0;
    int positives = 0;
    for (int i = 1; i < kHistory; ++i) {
        const double g = 0.9 * (double(h[i]) - h[i - 1]) + 0.1 * prev;
        prev = g;
        if (g > 0) {
            total += g;
            rise[i] = g;
            positive += g;
            ++positives;
        } else {
            total -= g;
            rise[i] = 0;
        }
    }
    r.u = float(Ratio(total, (0.9 * r.d + 0.1 * m) * kHistory));
    const double p = positives > 0 ? positive / positives : 0;
    double strong = 0;
    for (int k = 0; k <= 58; ++k) {
        double& x = rise[k + 1];
        if (x < 0.65 * m && x < 0.94 * p) {
            if (rise[k] == 0) x = 0;
        } else if (x > 1.22 * p) {
            strong += x;
        }
    }
    r.s = float(strong / kHistory);
    int beats = 0;
    for (int k = -1; k <= 57; ++k)
        if (rise[k + 1] == 0 && rise[k + 2] > 0) ++beats;
    r.T = beats > 0 ? float(3300 / beats) : 3300.0f;
}

TIListener::Params TIListener::GetParams() {
    std::lock_guard<std::mutex> hold(lock_);
    Params p;
    p.L = L_;
    p.M = M_;
    p.H = H_;
    p.noMusic = !(playing_ && playing_());
    return p;
}

void TIListener::Listen(Result& out) {
    const Params p = GetParams();
    const double a = p.L.m, b = p.M.m, c = p.H.m;
    out.noMusic = p.noMusic;
    const double abc = a + b + c;
    if (abc < 1) {
        out.wL = out.wM = out.wH = 0.33;
    } else {
        out.wL = a / abc;
        out.wM = b / abc;
        out.wH = c / abc;
    }
    double vL = 0.05 * a, vM = b, vH = 0.98 * c;
    const double v = vL + vM + vH;
    if (v < 1) {
        vL = vM = vH = 0.33;
    } else {
        vL /= v;
        vM /= v;
        vH /= v;
    }
    out.P = out.wL * p.L.T + 0.6 * out.wM * p.M.T + 0.18 * out.wH * p.H.T;
    out.D = Ratio(p.L.d + 0.2 * p.M.d + 0.1 * p.H.d, a + 0.95 * b + 0.86 * c);
    out.U = vL * p.L.u + vM * p.M.u + vH * p.H.u;
    out.S1 = Ratio(0.05 * p.L.s + 0.96 * p.M.s + p.H.s, 0.05 * a + b + 0.98 * c);
    out.S2 = Ratio(p.L.s + 0.13 * p.M.s + 0.04 * p.H.s, a + 0.95 * b + 0.88 * c);
}

void TIListener::Transformation(int& e, int& f, Result& r) {
    Listen(r);
    const double q = SoftCurve(r.wL, 55);
    double T = Ratio(3000 * r.P, (1 - q) * r.P + 3000 * q);
    if (T > 120)
        T -= 75;
    else
        T = 45;
    const double E = SoftCurve(r.wL, 9.5) * 1000 * r.D * (0.55 * r.S2 + 0.035) * 1000 / T;
    const double F = SoftCurve(0.5 * r.wH + r.wM, 9) * 1000 * r.U * r.S1;
    static constexpr double kE[] = {20, 53, 104, 181};
    static constexpr double kF[] = {39, 71, 95};
    e = 4;
    for (int i = 0; i < 4; ++i)
        if (E < kE[i]) {
            e = i;
            break;
        }
    f = 3;
    for (int i = 0; i < 3; ++i)
        if (F < kF[i]) {
            f = i;
            break;
        }
    r.P = T;
}

int TIListener::ListenStyle() {
    std::lock_guard<std::mutex> style(styleLock_);
    if (BlocksAnalysed() < kHistory) return 2;
    int e = 0, f = 0;
    Result r;
    Transformation(e, f, r);
    if (r.noMusic) return 1;
    const float target = kLevelTable[e][f];
    if (level_ != 1.0f) {
        smoothed_ = 0.65f * smoothed_ + 0.35f * target;
    } else {
        smoothed_ = level_ = int(target) >= 1 ? 2.0f : 1.0f;
    }
    if (smoothed_ >= level_ && smoothed_ - level_ >= 0.67f) level_ += 1;
    if (smoothed_ < level_ && level_ - smoothed_ >= 0.67f) level_ -= 1;
    level_ = std::clamp(level_, 1.0f, 5.0f);
    const float tempoTarget = float((r.P + 1) / kTempoDivisor[int(level_) - 1]);
    const float held = std::clamp(tempo_.load(), 0.8f, 1.5f);
    tempo_.store(0.5f * held + 0.5f * tempoTarget);
    return int(level_);
}
