// The site-controls module: the exported factories of the control kinds, the
// module's shared data and its free functions.
//
// Each kind's factory is exported by ZULPlayer as "_Create" followed by the
// kind's name; the page finds it there by name. Built today: the plain control
// (kind 0, "_EmptyWindow"), the simple button (1, simple_button_win.h), the
// system-menu receiver (4) and the label (6, label_win.h), the player face (10,
// player_face_win.h), the face button (17, face_button_win.h), the analyzer
// (18, "_SOscillo", oscillo_control_win.h), the effects panel (20,
// "_SSFXControl", sfx_control_win.h), the small kinds 2, 3, 7, 8, 9 and 19
// (simple_kinds_win.h), the page-acting kinds 12 to 15 (page_kinds_win.h),
// the scroll control (16, scroll_control_win.h) and the border, caption and
// bitmap label (21, 22, 23, edge_kinds_win.h); the page makes a plain control
// in place of every other kind until its factory is exported.
#pragma once

#include "site/site_control_win.h"

#include "core/util/pic_groups.h"
#include "platform/picture/picture.h"

#include <optional>
#include <string>

class TSAPlayer;

extern "C" {
__declspec(dllexport) TIControl* _Create_EmptyWindow(TISitePage* page, TIStringParams& params);
__declspec(dllexport) TIControl* _Create_SimpleButton(TISitePage* page, TIStringParams& params);
__declspec(dllexport) TIControl* _Create_SysMenuSiteApp(TISitePage* page, TIStringParams& params);
__declspec(dllexport) TIControl* _Create_Label(TISitePage* page, TIStringParams& params);
__declspec(dllexport) TIControl* _Create_APlayer(TISitePage* page, TIStringParams& params);
__declspec(dllexport) TIControl* _Create_SFButton(TISitePage* page, TIStringParams& params);
__declspec(dllexport) TIControl* _Create_ImagesList(TISitePage* page, TIStringParams& params);
__declspec(dllexport) TIControl* _Create_Animation(TISitePage* page, TIStringParams& params);
__declspec(dllexport) TIControl* _Create_CheckBox(TISitePage* page, TIStringParams& params);
__declspec(dllexport) TIControl* _Create_Slider(TISitePage* page, TIStringParams& params);
__declspec(dllexport) TIControl* _Create_TrackBar(TISitePage* page, TIStringParams& params);
__declspec(dllexport) TIControl* _Create_SSfxLabelControl(TISitePage* page, TIStringParams& params);
__declspec(dllexport) TIControl* _Create_SBorderCtrl(TISitePage* page, TIStringParams& params);
__declspec(dllexport) TIControl* _Create_SCaptionCtrl(TISitePage* page, TIStringParams& params);
__declspec(dllexport) TIControl* _Create_SBmpLabel(TISitePage* page, TIStringParams& params);
__declspec(dllexport) TIControl* _Create_SUniScroll(TISitePage* page, TIStringParams& params);
}

// The one player face of the process, while one exists.
extern TSAPlayer* PlayerFace;
// A picture of one pixel, which the kinds use to clear pictures.
[[nodiscard]] const zul::pic::TPicture& EmptyPicture();

// Closes the page "PlayList" (or "SFX") when it is open, else opens it.
void OpenClosePlayListPage();
void OpenCloseSFXPage();
// Whether the control is a simple or face button whose off picture is the
// minimise, interface or window-shade button.
[[nodiscard]] bool IsSysCommandButton(const TIControl* control);
// Loads a control's picture into the picture group when the file exists;
// false (the picture left empty) when it does not or cannot be read.
bool LoadControlPicture(TIPictureLG& picture, const std::string& group, const std::string& path);
// WM_PAINT of a control that shows one picture at its top-left corner.
void PaintControlFace(HWND window, const zul::pic::TPicture& face);
// The first polygon of a control's bounds as a region (winding fill), in the
// control's coordinates; null when the bounds hold no polygon.
[[nodiscard]] HRGN FirstPolygonRegion(const TIBounds& bounds);
// A kind's Custom record ended or failed before a required field.
void ReportCorruptCustomRecord(const TIControl& control);

// Design-mode editing. The site editor's parameter dialog of the control's
// kind, shown modally with the page's editing flag up: true when its Ok wrote
// a new Custom record into the control; false on Cancel and while there is no
// editor.
bool RunParamsDialog(TIControl& control);
// The site editor's site-message editor on one list of the control, under the
// caption; true when its Ok wrote the list back.
bool RunMessagesDialog(TIControl& control, const std::string& caption, zul::site::TIArraySiteMsgs& list);
// The system's open-file dialog over the control's page, with the title and a
// filter of "name\0pattern\0" pairs (null: none); the chosen file, none when
// cancelled.
[[nodiscard]] std::optional<std::string> AskOpenFile(TIControl& control, const char* title,
                                                     const char* filter);
// A question with Yes and No and the question icon over the control's page;
// true for Yes.
[[nodiscard]] bool AskYesNo(TIControl& control, const std::string& text, const std::string& caption);
// Raises the page's editing flag for the life of the guard, then puts back
// what it was (guards nest).
class PageEditing {
  public:
    explicit PageEditing(TIControl& control);
    ~PageEditing();
    PageEditing(const PageEditing&) = delete;
    PageEditing& operator=(const PageEditing&) = delete;

  private:
    TISitePage* page_;
    bool was_ = false;
};

namespace zul::site {
// The exported factories; the program refers to them so that the linker keeps them.
[[nodiscard]] int KeepControlFactories();
} // namespace zul::site
