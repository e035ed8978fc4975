// The analyzer control's options dialog: edits the control's Custom{...}
// record (levels and lines, the kind of drawing, colours, refresh, line width
// and distance, peaks, background). It has no cancel: closing it always
// writes the record, with out-of-range numbers replaced. The record's rules
// are zul::oscillo's; this is the window over them.
#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/vcl/vcl_win.h"
#include "site/controls/oscillo_params.h"

namespace zul::oscillo {

using vcl::TClickButton;
using vcl::TRadioGroup;

// A list of texts; a double click reports the item under the cursor.
class TTextList : public vcl::TWinControl {
  public:
    explicit TTextList(vcl::TWinControl* parent) : vcl::TWinControl(parent) {}
    void SetItems(const std::vector<std::string>& items);
    [[nodiscard]] std::vector<std::string> Items();
    [[nodiscard]] int ItemIndex();
    void SetItemIndex(int index);
    std::function<void()> onDblClick;

  protected:
    void CreateParams(vcl::TCreateParams& p) override;
    void Notify(WORD code) override;
};

// The arrows beside an edit that step its number.
class TUpDown : public vcl::TWinControl {
  public:
    TUpDown(vcl::TWinControl* parent, vcl::TEdit& buddy, int low, int high);

  protected:
    void CreateParams(vcl::TCreateParams& p) override;
    void CreateWnd() override;

  private:
    vcl::TEdit& buddy_;
    int low_, high_;
};

} // namespace zul::oscillo

class TOsciloOptionsForm : public vcl::TForm {
  public:
    explicit TOsciloOptionsForm(vcl::TForm* owner);

    // Shows the control's values; opened from the Options dialog, the values
    // that only the site's author sets are disabled.
    void SetControl(const zul::oscillo::OscilloParams& params, bool openedFromOptions);
    // The record written when the dialog closed (empty before).
    [[nodiscard]] const std::string& Record() const noexcept { return record_; }
    // Called with the record when the dialog closes (the control keeps it).
    std::function<void(const std::string&)> onRecord;

    vcl::TEdit LinesCount, PeaksCount;
    vcl::TLabel Label1, Label2;
    zul::oscillo::TRadioGroup MainRadioGroup, SecondRadioGroup;
    zul::oscillo::TClickButton ExtCheckBox;
    zul::oscillo::TTextList ColorsListBox;
    vcl::TButton VisButton;
    zul::oscillo::TClickButton PolyCheckBox, UseCheckBox;
    vcl::TLabel Label3;
    vcl::TButton PeakColorButton;
    vcl::TLabel Label4;
    vcl::TButton CloseButton;
    vcl::TLabel Label5;
    vcl::TEdit StepEdit;
    zul::oscillo::TClickButton SelfRefreshCheck;
    vcl::TEdit RefreshRateEdit;
    vcl::TLabel Label6, Label7;
    zul::oscillo::TClickButton VisCheckBox;
    vcl::TLabel Label8, Label9;
    vcl::TEdit DistanceEdit, LineWidth;
    zul::oscillo::TUpDown UpDown1, UpDown2;
    zul::oscillo::TClickButton PeakCheck;
    vcl::TButton BackBitmap;
    vcl::TLabel Label10;

    // The handlers of the dialog's controls.
    void PeaksCountKeyDown(); // Enter in PeaksCount, StepEdit or LineWidth
    void PeakColorButtonClick();
    void ColorsListBoxDblClick();
    void UseCheckBoxClick();
    void ExtCheckBoxClick();
    void MainRadioGroupClick();
    void SelfRefreshCheckClick();
    void VisButtonClick();
    void BackBitmapClick();

    // Test seams for the colour dialog (the colour shown, answered with the
    // chosen one or none) and the open dialog (the chosen file or none).
    static void SetColorDialogAnswer(std::function<std::optional<COLORREF>(COLORREF shown)> answer);
    static void SetOpenDialogAnswer(std::function<std::optional<std::string>()> answer);

  protected:
    LRESULT Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void DoShow() override;
    void DoClose() override;

  private:
    [[nodiscard]] std::optional<COLORREF> AskColor(COLORREF shown);
    [[nodiscard]] std::optional<std::string> AskFile();
    [[nodiscard]] int Levels();
    [[nodiscard]] zul::oscillo::OscilloParams Collect();

    zul::oscillo::OscilloParams params_;
    bool fromOptions_ = false;
    std::string record_;
};
