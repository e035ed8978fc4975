// The design-mode site editor. With SiteApp.ini OpenMode 0 no application
// opens: the editor builds one design page and drives it. It chooses which
// page of SiteDesc.ini the design page shows, lists that page's controls, adds
// and deletes pages and controls, moves and resizes a control through a
// selection frame laid over it, changes a control's kind, link page, client
// list and hit regions, and opens the control's parameter dialog and the page
// dialogs. Every change goes to SiteDesc.ini at once through the site's store;
// there is no separate save.
//
// In normal mode the editor only hides itself.
#pragma once

#include "core/shared_windows_win.h"
#include "editor/form_parts_win.h"

#include <memory>
#include <string>

class TIControl;
class TIPagesIniMemoInterface;
template <class Storage> class TSitePage;
using TISitePage = TSitePage<TIPagesIniMemoInterface>;
class TISiteEditor;

// The selection frame: a child of the design page over the edited control. A
// drag with the left button moves it, its sizing border resizes it, and the
// control follows every change and is saved; right clicks enter the points of
// a hit-region polygon, a click near the first point closes it.
class TIControlEdit : public TIWindow {
  public:
    TIControlEdit(TISiteEditor* editor, TISitePage* page);
    ~TIControlEdit() override;
    void SetControl(TIControl* control);
    // Forgets the control without touching it (it is about to be destroyed).
    void DropControl() { control_ = nullptr; }
    [[nodiscard]] TIControl* Edited() const { return control_; }
    void RestoreZOrder();
    // Places the frame around the control's rectangle b pixels outside.
    void PlaceAround(int left, int top, int width, int height);

    int b = 1;
    int editGate = 0;
    bool busy = false;
    int zOrderCountdown = -1;

  protected:
    void CreateParams(vcl::TCreateParams& p) override;
    void CreateWnd() override;
    LRESULT Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) override;

  private:
    [[nodiscard]] RECT PlaceInPage() const;
    void OnPositionChanged();
    void OnRightButton(int x, int y);
    void PaintFrame();

    TISiteEditor* editor_;
    TISitePage* page_;
    TIControl* control_ = nullptr;
    bool dragging_ = false;
    POINT dragCursor_{};
    POINT dragFrom_{};
    POINT first_{-1000, -1000};
    POINT last_{-1000, -1000};
    bool penPhase_ = false;
};

class TISiteEditor : public vcl::TForm {
  public:
    TISiteEditor();
    ~TISiteEditor() override;

    void RefreshControls();
    void RefreshControlProperties();
    void RefreshClientIDs();
    // The design page; null in normal mode and once the site has closed.
    [[nodiscard]] TISitePage* DesignPage() const;
    [[nodiscard]] TIControlEdit* Frame() const { return frame_.get(); }

    // The editor's controls (their names are the form's).
    zul::editor::TComboList* PageComboBox;
    zul::editor::TComboList* ControlsComboBox;
    vcl::TEdit* CustStrParamsEdit;
    vcl::TEdit *XEdit, *YEdit, *WEdit, *HEdit, *IDEdit;
    zul::editor::TComboList* ClientIDComboBox;
    zul::editor::TComboList* SwitchToPageComboBox;
    zul::editor::TComboList* ControlTypeComboBox;

  protected:
    void CreateParams(vcl::TCreateParams& p) override;
    LRESULT Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) override;

  private:
    void StartDesign();
    void AddPage();
    void DeletePage();
    void AddNewControl();
    void DeleteControl();
    void OnPositionEdit(int which);
    void OnCustomParamBtnClick();
    void OnAddClientIDBtnClick();
    void OnDeleteClientIDBtnClick();
    void OnDeleteRegionsBtnClick();
    void OnSwitchToPageChange();
    void OnControlTypeSelChange();
    void OnPageParamsButton();
    void OnPageRegionBtnClick();
    // Builds control n of the page anew from its record and puts the frame on it.
    void RebuildControl(int n);
    void SetPropertiesEnabled(bool on);

    zul::editor::FormParts parts_{*this};
    std::vector<vcl::TWinControl*> properties_;
    std::unique_ptr<TIControlEdit> frame_;
    bool propertiesEnabled_ = true;
};

// The one editor of the process (null before it is made).
extern TISiteEditor* ISiteEditor;
