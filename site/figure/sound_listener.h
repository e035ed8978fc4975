// TIListener: the desktop figure's ears. The sound-effects engine hands it the
// 16-bit stereo samples it processes; the listener keeps the first channel,
// cuts it into blocks of 2,480 samples (56 ms at 44.1 kHz), measures a low, a
// middle and a high band energy per block, keeps the last 60 values of each
// (about 3.3 s) and every 16 blocks turns them into statistics: mean,
// deviation, roughness, strength and period (3,300 ms over the beats counted
// in the history). From those it answers whether music plays, how lively it is
// (1 to 5) and how fast the figure should move (a factor on every move's step
// time).
//
// Threads: SetBuffer and the analysis run on the sound-effects thread; Listen,
// ListenStyle and the tempo factor on the figure thread; Reset on the main
// thread. The statistics are copied under one lock, and the single values the
// figure reads (tempo factor) are atomic. Reset clears the histories under the
// same lock as the analysis, so a block analysed while a song starts never
// sees half-cleared histories.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>

// A curve from 0 to 1 over x from 0 to 1, bent upwards for k > 1 and downwards
// for k < 1 (k is raised to 0.0001 when smaller).
[[nodiscard]] double SoftCurve(double x, double k);

class TIListener {
  public:
    static constexpr int kBlock = 2480;
    static constexpr int kHistory = 60;

    struct Stats {
        float m = 0, d = 0, u = 0, s = 0, T = 0; // mean, deviation, roughness, strength, period ms
    };
    struct Params {
        Stats L, M, H;
        bool noMusic = true;
    };
    struct Result {
        bool noMusic = true;
        double P = 0; // period in ms (after Transformation: the bent period T)
        double D = 0, U = 0, S1 = 0, S2 = 0;
        double wL = 0, wM = 0, wH = 0;
    };

    TIListener();

    // Whether music plays (the player plays and the hook driver's sound is
    // not active); without a source there is no music.
    void SetMusicSource(std::function<bool()> playing);
    // Whether the figure is stopped: SetBuffer then takes nothing. Without a
    // source the listener always listens.
    void SetStoppedSource(std::function<bool()> stopped);

    void Reset();
    // count 16-bit values of interleaved stereo sound.
    void SetBuffer(const std::int16_t* samples, std::size_t count);
    // 1 (no music) to 5; updates the level and the tempo factor.
    [[nodiscard]] int ListenStyle();
    void Listen(Result& result);
    [[nodiscard]] Params GetParams();

    [[nodiscard]] float TempoFactor() const { return tempo_.load(); }
    void SetTempoFactor(float f) { tempo_.store(f); }
    [[nodiscard]] int BlocksAnalysed();

    // One block's band energies (low, middle, high).
    static void GetEnergy(const std::int16_t* s, float& low, float& middle, float& high);
    // One statistics record from a history; a history of mean 0 leaves it.
    static void FillParams(Stats& r, const float* h);

  private:
    void GetCurrentData();
    void Transformation(int& e, int& f, Result& result);

    // The level and its running target: ListenStyle's on the figure thread,
    // reset by Reset on the main thread. Taken before lock_ when both are.
    std::mutex styleLock_;
    std::function<bool()> playing_;
    std::function<bool()> stopped_;
    std::atomic<float> tempo_{1.0f};
    float level_ = 1.0f;
    float smoothed_ = 1.0f;
    std::array<std::int16_t, kBlock> buffer_{};
    int writePos_ = 0;
    // Guards what the analysis and the figure share: statistics, histories
    // and the block counts.
    std::mutex lock_;
    Stats L_{100, 0.2f, 0.03f, 0.01f, 700}, M_{100, 0.3f, 0.3f, 0.01f, 700}, H_{100, 0.3f, 0.3f, 0.01f, 700};
    std::array<float, kHistory> hL_{}, hM_{}, hH_{};
    int blocksSinceStats_ = 0;
    int blocksAnalysed_ = 0;
};

// The process's one listener (made at start-up, owned by the program's
// assembly); null until then.
extern TIListener* SoundListener;
