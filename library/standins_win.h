// The least of the library views that the rest of the program makes, under the
// names the views give them; replaced when the views land.
#pragma once

#include "platform/vcl/vcl_win.h"

// The playlist pane: until the views land, an empty window of its class.
class TPTreeListView : public vcl::TWinControl {
  public:
    explicit TPTreeListView(HWND parent);

  protected:
    void CreateParams(vcl::TCreateParams& p) override;
};
