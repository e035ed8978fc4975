// The least of the playback engine's Winamp plug-in host that the rest of the
// program makes, under the names the host gives it; replaced when it lands.
// (The effects engine, the front player and its thread are the real ones.)
#pragma once

#include "platform/vcl/vcl_win.h"

#include <string>

// The window that plays the Winamp main window for plug-ins.
class TPluginsManagerWindow : public vcl::TWinControl {
  public:
    TPluginsManagerWindow(vcl::TWinControl* owner, const std::string& name);
    void SetTitle(const std::string& t) { SetText(t); }

  protected:
    void CreateParams(vcl::TCreateParams& p) override;
};
