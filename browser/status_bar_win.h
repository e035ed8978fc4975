// TIStatusBar: the browser window's status bar: three panels (20, 80 and 180
// pixels), the busy indicator over the second one, and panel texts that any
// thread may post (WM_STATUS_PANEL_TEXT); the bar sets them on its own thread.
#pragma once

#include "core/undef_progress_win.h"
#include "platform/vcl/vcl_win.h"

#include <string>
#include <vector>

class TIStatusBar : public vcl::TWinControl {
  public:
    explicit TIStatusBar(vcl::TWinControl* parent);
    ~TIStatusBar() override;

    // A size grip in the bar's right corner (before the window is made).
    bool sizeGrip = false;
    // Appends a panel of that width; its index.
    int AddPanel(int width);
    // Gives an existing panel another width.
    void SetPanelWidth(int index, int width);
    // Any thread. A text for a panel that does not exist is dropped.
    void PostPanelText(const std::string& text, int index);
    // Panel 2.
    void PostStatusText(const std::string& text) { PostPanelText(text, 2); }
    void StartProgress() { progress_.Start(); }
    void PauseProgress() { progress_.Pause(); }

    [[nodiscard]] int PanelCount() const { return static_cast<int>(widths_.size()); }
    [[nodiscard]] std::string PanelText(int index);
    [[nodiscard]] TUndefProgress& Progress() { return progress_; }

  protected:
    void CreateParams(vcl::TCreateParams& p) override;
    void CreateWnd() override;
    LRESULT Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) override;

  private:
    void OnPanelTextMessage(WPARAM index, LPARAM text);
    void ApplyParts();

    TUndefProgress progress_;
    std::vector<int> widths_{20, 80, 180};
};
