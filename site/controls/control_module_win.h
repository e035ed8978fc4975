// The site-controls module: the exported factories of the control kinds, the
// module's shared data and its free functions.
//
// Each kind's factory is exported by ZULPlayer as "_Create" followed by the
// kind's name; the page finds it there by name. Built today: the plain control
// (kind 0, "_EmptyWindow"), the analyzer (18, "_SOscillo", oscillo_control_win.h)
// and the effects panel (20, "_SSFXControl", sfx_control_win.h); the page
// makes a plain control in place of every other kind until its factory is
// exported.
#pragma once

#include "site/site_control_win.h"

#include "platform/picture/picture.h"

class TSAPlayer;

extern "C" {
__declspec(dllexport) TIControl* _Create_EmptyWindow(TISitePage* page, TIStringParams& params);
}

// The one player face of the process, while one exists.
extern TSAPlayer* PlayerFace;
// A picture of one pixel, which the kinds use to clear pictures.
[[nodiscard]] const zul::pic::TPicture& EmptyPicture();

// Closes the page "PlayList" (or "SFX") when it is open, else opens it.
void OpenClosePlayListPage();
void OpenCloseSFXPage();
// Whether the control is a button whose off picture is the minimise,
// interface or window-shade button (no button kind is built yet: false).
[[nodiscard]] bool IsSysCommandButton(const TIControl* control);
// A kind's Custom record ended or failed before a required field.
void ReportCorruptCustomRecord(const TIControl& control);

namespace zul::site {
// The exported factories; the program refers to them so that the linker keeps them.
[[nodiscard]] int KeepControlFactories();
} // namespace zul::site
