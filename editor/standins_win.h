// The least of the site editor that the rest of the program makes, under the
// name the editor gives it; replaced when the editor lands.
#pragma once

#include "platform/vcl/vcl_win.h"

// The site editor: in design mode (SiteApp.ini OpenMode 0) the one window of
// the program, which shows itself when it is made.
class TISiteEditor : public vcl::TForm {
  public:
    TISiteEditor();

  protected:
    LRESULT Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void Paint(HDC dc) override;
};
