// The spectrum analyzer window: bars with falling peaks, a level meter of two
// bars, or the line graph, drawn from the effects engine's spectra on a timer
// of its own (self refresh) or from bar values another control pushes. It
// follows the front player's notifications as one of its listener windows,
// starts and stops the chosen visualisation plug-in on a double click, and
// offers a menu of the plug-ins and of its Options page. The drawing itself is
// zul::audio::AnalyzerBars; this class is the window, the timer and the input.
//
// Main thread only: the timer, the notifications, pushed values and the mouse
// all arrive through the window. The only wait is inside the engine's
// spectrum read (its buffer lock, bounded).
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "audio/analyzer.h"
#include "platform/picture/bitmap.h"
#include "platform/vcl/vcl_win.h"

class TiAnalizer : public vcl::TCustomControl {
  public:
    explicit TiAnalizer(vcl::TWinControl* owner);
    ~TiAnalizer() override;

    static constexpr int kTimerId = 100;
    static constexpr unsigned kSlowPeriodMs = 400;

    // Configures and restarts the analyzer. The colour table holds levels + 1
    // colours: the peak colour first, then the level colours. A colours file
    // (null: none) replaces the table; the background file ("<None>" or a
    // missing file: a black background) lies under the drawing.
    void Setup(int lines, int levels, bool oscilloscope, int style, const std::string* colorsFile,
               const std::vector<zul::pic::Rgb>& colorTable, int step, int refreshPeriod, bool selfRefresh,
               int barWidth, int gap, bool peaks, bool visOnDoubleClick, const std::string& backgroundFile);
    // Options.ini [Oscillo]; a key with an empty value leaves its setting.
    void ReadOptions();
    // The picture under the control (null: none); kept as the background.
    void SetBackground(const zul::pic::Bitmap* bitmap);
    // Draws pushed bar values (one signed byte per bar), unless the analyzer
    // refreshes itself.
    void DrawExternal(const std::int8_t* values);
    // Pushes bar values to an analyzer window with WM_ANALYZER_VALUES; bars
    // past the values get 0. The window reads the message's address only
    // while this send is under way: a message of that number from anywhere
    // else is ignored.
    static void SendValues(HWND analyzer, const std::vector<std::int8_t>& values);
    // The most bars an analyzer draws.
    static constexpr int kMaxBars = 200;

    [[nodiscard]] bool Enabled() const noexcept { return enabled_; }
    [[nodiscard]] bool Playing() const noexcept { return playing_; }
    [[nodiscard]] bool SlowMode() const noexcept { return slowMode_; }
    [[nodiscard]] bool TimerRunning() const noexcept { return timerNumber_ >= 0; }
    [[nodiscard]] const zul::audio::AnalyzerBars& Bars() const noexcept { return bars_; }
    [[nodiscard]] int Frames() const noexcept { return frames_; }

    // The Options dialog's page of the analyzer ("Miscellaneous\Spectrum
    // analyzer"): what opens it, until the dialog is part of the program.
    static void SetOptionsOpener(std::function<void(const std::string& category)> opener);
    // Test seam for the popup menu: answers the menu with a command id (0:
    // none) in place of the user; the menu's item texts are handed over.
    static void SetMenuAnswer(std::function<int(const std::vector<std::string>& items)> answer);
    // The command ids of the popup menu.
    static constexpr int kMenuOptions = 1;
    static constexpr int kMenuFirstModule = 100;

  protected:
    void CreateParams(vcl::TCreateParams& p) override;
    LRESULT Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void CreateWnd() override;
    void Paint(HDC dc) override;

  private:
    void OnTimer();
    void OnPlayerNotify(WPARAM code);
    void IdleStep();
    void Draw(std::vector<std::int8_t> values);
    void ShowPicture(HDC dc);
    void LoadColors(const std::string& file);
    void ReadFormat();
    void StartTimer(unsigned period);
    void StopTimer();
    void Leave();
    void ShowMenu(int x, int y);
    void OnClick();
    void OnDoubleClickUp();
    [[nodiscard]] bool VisRunning() const;

    zul::audio::AnalyzerBars bars_;
    zul::pic::Bitmap background_; // the control's size
    bool selfRefresh_ = false;
    bool enabled_ = true;
    unsigned refreshPeriod_ = 75;
    bool oscilloscope_ = false;
    bool playing_ = false, stopped_ = true;
    bool visOnDoubleClick_ = false;
    bool sluggishness_ = true, upsideDown_ = false, maxOfChannels_ = true;
    bool peaks_ = false, linesOn_ = true;
    bool clicked_ = false, doubleClickPending_ = false;
    int channels_ = 0, sampleRate_ = 0;
    int timerNumber_ = -1;
    bool slowMode_ = false;
    bool configuring_ = false;
    bool listening_ = false;
    int frames_ = 0;
};
