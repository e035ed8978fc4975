// A plain window of the class an application window of a subsystem not built
// yet uses: it says so in its client area, and when it goes it leaves the
// applications registry (whoever opens it registers it under its kind). The
// subsystems' stand-ins for their application windows are made of it.
#pragma once

#include "platform/vcl/vcl_win.h"

class TStandInAppForm : public vcl::TForm {
  public:
    TStandInAppForm(const char* className, const char* caption, int kind);
    ~TStandInAppForm() override;

  protected:
    LRESULT Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void Paint(HDC dc) override;

  private:
    int kind_;
};
