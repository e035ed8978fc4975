// The analyzer control (kind "_SOscillo"): the spectrum analyzer window
// (TiAnalizer) on a site page. Its Custom record holds the analyzer's
// parameters (zul::oscillo::OscilloParams); the control makes the analyzer
// with its window, sets it up from them, gives it the part of the page's
// background that lies under the control, and hands it the bar values that
// other controls send with SM_OSCILO_REFRESH.
#pragma once

#include <windows.h>

#include <array>
#include <cstdint>
#include <memory>

#include "audio/analyzer_win.h"
#include "platform/picture/bitmap.h"
#include "platform/picture/picture.h"
#include "site/controls/oscillo_params.h"
#include "site/site_control_win.h"

// The bar values a control sends with SM_OSCILO_REFRESH: one signed byte per
// bar, as many as the largest analyzer has bars (values past the sender's own
// bars are 0), so the analyzer never reads past the sender's frame.
inline constexpr int kOscilloFrameBars = TiAnalizer::kMaxBars;
using TOscilloFrame = std::array<std::int8_t, kOscilloFrameBars>;

class TSOscillo : public TIControl {
  public:
    TSOscillo(TISitePage* page, TIStringParams& params);
    ~TSOscillo() override;

    // The part of the page's picture under the control becomes the
    // analyzer's background.
    void ShowImage() override;
    // The options dialog on the control's Custom record; the new values reach
    // the analyzer at the next making of the window.
    void EditCustomParams() override;
    // The same from the Options dialog: the values the site's author alone
    // sets are locked, and the new values take effect at once.
    void EditCustomParamsFromOptions();
    void ProcessSiteMessage() override;

    // The Custom record into the parameters (a damaged record is reported;
    // what was read stays).
    void ReadCustomParams();
    // Makes the analyzer when there is none and sets it up from the parameters.
    void ApplyParams();

    [[nodiscard]] const zul::oscillo::OscilloParams& Params() const noexcept { return params_; }
    [[nodiscard]] TiAnalizer* Analyzer() const noexcept { return analyzer_.get(); }
    [[nodiscard]] const zul::pic::Bitmap& Snapshot() const noexcept { return snapshot_; }

  protected:
    void CreateWnd() override;
    LRESULT Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) override;

  private:
    void DrawPushed();
    // Analyzer type 2: the equaliser's graph, drawn by the control itself
    // over the record's background picture, the curve through the ten band
    // values coloured row by row from the colours file (a one-pixel-wide
    // strip, one colour per row). A background one row taller than the
    // control holds the preamplifier's line in that last row; it is drawn
    // across the row of the preamplifier's level, under the curve.
    [[nodiscard]] bool IsGraph() const noexcept { return params_.visType == kEqualizerGraph; }
    void LoadGraphPictures();
    void DrawGraph();
    static constexpr int kEqualizerGraph = 2;

    zul::pic::Bitmap snapshot_;
    zul::oscillo::OscilloParams params_;
    bool beingDestroyed_ = false;
    bool openedFromOptions_ = false;
    std::unique_ptr<TiAnalizer> analyzer_;
    zul::pic::Bitmap graphBack_, graphColors_;
    std::array<std::int8_t, 10> curve_{};
    std::int8_t preamp_ = 0;
    zul::pic::TPicture graph_;
};

extern "C" {
__declspec(dllexport) TIControl* _Create_SOscillo(TISitePage* page, TIStringParams& params);
}
