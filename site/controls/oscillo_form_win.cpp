#include "site/controls/oscillo_form_win.h"

#include <commctrl.h>
#include <commdlg.h>

#include <cstdlib>

#include "core/app_frame_win.h"
#include "core/util/ipath.h"

namespace zul::oscillo {

namespace {

std::function<std::optional<COLORREF>(COLORREF)>& ColorAnswer() {
    static std::function<std::optional<COLORREF>(COLORREF)> answer;
    return answer;
}

std::function<std::optional<std::string>()>& OpenAnswer() {
    static std::function<std::optional<std::string>()> answer;
    return answer;
}

void Enable(vcl::TWinControl& c, bool on) {
    EnableWindow(c.GetHandle(), on ? TRUE : FALSE);
}

std::string ColorText(COLORREF c) {
    return std::to_string(GetRValue(c)) + "." + std::to_string(GetGValue(c)) + "." +
           std::to_string(GetBValue(c));
}

COLORREF ToColorRef(const std::string& text) {
    const Rgb c = ParseColor(text);
    return RGB(c.r, c.g, c.b);
}

int NumberOf(const std::string& text, int fallback) {
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    return end == text.c_str() ? fallback : static_cast<int>(v);
}

} // namespace

// ------------------------------------------------------------- small controls

void TTextList::CreateParams(vcl::TCreateParams& p) {
    vcl::TWinControl::CreateParams(p);
    p.className = "LISTBOX";
    p.systemClass = true;
    p.style = WS_CHILD | WS_TABSTOP | WS_VSCROLL | WS_BORDER | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT;
}

void TTextList::SetItems(const std::vector<std::string>& items) {
    HWND h = GetHandle();
    const int at = ItemIndex();
    SendMessageA(h, LB_RESETCONTENT, 0, 0);
    for (const std::string& item : items)
        SendMessageA(h, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
    SetItemIndex(at);
}

std::vector<std::string> TTextList::Items() {
    HWND h = GetHandle();
    std::vector<std::string> out;
    const int n = static_cast<int>(SendMessageA(h, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
        std::string text(static_cast<std::size_t>(SendMessageA(h, LB_GETTEXTLEN, i, 0)), '\0');
        SendMessageA(h, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text.data()));
        out.push_back(text);
    }
    return out;
}

int TTextList::ItemIndex() {
    return static_cast<int>(SendMessageA(GetHandle(), LB_GETCURSEL, 0, 0));
}

void TTextList::SetItemIndex(int index) {
    SendMessageA(GetHandle(), LB_SETCURSEL, index, 0);
}

void TTextList::Notify(WORD code) {
    if (code == LBN_DBLCLK && onDblClick) onDblClick();
}

TUpDown::TUpDown(vcl::TWinControl* parent, vcl::TEdit& buddy, int low, int high)
    : vcl::TWinControl(parent), buddy_(buddy), low_(low), high_(high) {
    INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_UPDOWN_CLASS};
    InitCommonControlsEx(&icc);
}

void TUpDown::CreateParams(vcl::TCreateParams& p) {
    vcl::TWinControl::CreateParams(p);
    p.className = UPDOWN_CLASSA;
    p.systemClass = true;
    p.style = WS_CHILD | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS | UDS_NOTHOUSANDS;
}

void TUpDown::CreateWnd() {
    SendMessageA(handle_, UDM_SETBUDDY, reinterpret_cast<WPARAM>(buddy_.GetHandle()), 0);
    SendMessageA(handle_, UDM_SETRANGE32, static_cast<WPARAM>(low_), static_cast<LPARAM>(high_));
}

} // namespace zul::oscillo

// --------------------------------------------------------------------- dialog

using zul::oscillo::OscilloParams;

void TOsciloOptionsForm::SetColorDialogAnswer(std::function<std::optional<COLORREF>(COLORREF)> answer) {
    zul::oscillo::ColorAnswer() = std::move(answer);
}

void TOsciloOptionsForm::SetOpenDialogAnswer(std::function<std::optional<std::string>()> answer) {
    zul::oscillo::OpenAnswer() = std::move(answer);
}

TOsciloOptionsForm::TOsciloOptionsForm(vcl::TForm* owner)
    : vcl::TForm(owner), LinesCount(this), PeaksCount(this), Label1(this), Label2(this),
      MainRadioGroup(this, {"&Spectrum analyzer", "&Osciloscope"}, 2),
      SecondRadioGroup(this, {"&Vertical", "&Horizontal "}, 2), ExtCheckBox(this, BS_AUTOCHECKBOX),
      ColorsListBox(this), VisButton(this), PolyCheckBox(this, BS_AUTOCHECKBOX),
      UseCheckBox(this, BS_AUTOCHECKBOX), Label3(this), PeakColorButton(this), Label4(this),
      CloseButton(this), Label5(this), StepEdit(this), SelfRefreshCheck(this, BS_AUTOCHECKBOX),
      RefreshRateEdit(this), Label6(this), Label7(this), VisCheckBox(this, BS_AUTOCHECKBOX), Label8(this),
      Label9(this), DistanceEdit(this), LineWidth(this), UpDown1(this, LineWidth, 1, 100),
      UpDown2(this, DistanceEdit, 0, 10), PeakCheck(this, BS_AUTOCHECKBOX), BackBitmap(this), Label10(this) {
    windowClassName = "TOsciloOptionsForm";
    borderStyle = vcl::TBorderStyle::Dialog;
    centerOnScreen = true;
    SetCaption("Osciloscope Options");
    SetClientSize(275, 462);

    struct Place {
        vcl::TWinControl& c;
        int x, y, w, h;
        const char* text;
    };
    const Place places[] = {
        {Label1, 8, 12, 0, 13, "&Lines Count:"},
        {LinesCount, 110, 8, 60, 21, "75"},
        {Label2, 8, 38, 0, 13, "&Max Peak:"},
        {PeaksCount, 110, 34, 60, 21, "16"},
        {MainRadioGroup, 8, 62, 259, 26, "Visualisation Type"},
        {SecondRadioGroup, 8, 92, 259, 26, "Specrum Type"},
        {ExtCheckBox, 8, 126, 150, 17, "Use external Colors"},
        {VisButton, 160, 123, 107, 23, "<None>"},
        {ColorsListBox, 8, 150, 150, 140, nullptr},
        {UseCheckBox, 166, 150, 100, 17, "Use same "},
        {Label3, 166, 170, 0, 13, "colors for all items"},
        {PeakColorButton, 166, 196, 100, 23, "255,255,255"},
        {Label4, 166, 222, 0, 13, "Peak color"},
        {PolyCheckBox, 166, 248, 100, 17, "&Use Colors"},
        {Label5, 8, 302, 0, 13, "&Step Value:"},
        {StepEdit, 110, 298, 60, 21, "0"},
        {SelfRefreshCheck, 8, 328, 92, 17, "Sel&f refresh:"},
        {Label6, 104, 330, 0, 13, "Refresh &rate:"},
        {RefreshRateEdit, 180, 326, 50, 21, "25"},
        {Label7, 236, 330, 0, 13, "ms."},
        {VisCheckBox, 8, 354, 259, 17, "Exec vis plugins on double click"},
        {Label8, 8, 382, 0, 13, "Line &width"},
        {LineWidth, 110, 378, 44, 21, "1"},
        {Label9, 8, 408, 0, 13, "Distance between lines"},
        {DistanceEdit, 150, 404, 44, 21, "0"},
        {PeakCheck, 200, 406, 70, 17, "&Peak Enabled"},
        {Label10, 8, 438, 0, 13, "Background &bitmap:"},
        {BackBitmap, 112, 434, 90, 23, "<None>"},
        {CloseButton, 208, 432, 60, 25, "&Close"},
    };
    int order = 0;
    for (const Place& p : places) {
        p.c.SetBounds(p.x, p.y, p.w, p.h);
        if (p.text) p.c.SetText(p.text);
        p.c.SetTabOrder(order++);
        p.c.Show();
    }
    UpDown1.Show();
    UpDown2.Show();
    SelfRefreshCheck.SetChecked(true);
    PeakCheck.SetChecked(true);
    CloseButton.isCancel = true;
    CloseButton.onClick = [this] { Close(); };
    PeakColorButton.onClick = [this] { PeakColorButtonClick(); };
    VisButton.onClick = [this] { VisButtonClick(); };
    BackBitmap.onClick = [this] { BackBitmapClick(); };
    ColorsListBox.onDblClick = [this] { ColorsListBoxDblClick(); };
    UseCheckBox.onClick = [this] { UseCheckBoxClick(); };
    ExtCheckBox.onClick = [this] { ExtCheckBoxClick(); };
    MainRadioGroup.onClick = [this] { MainRadioGroupClick(); };
    SelfRefreshCheck.onClick = [this] { SelfRefreshCheckClick(); };
}

void TOsciloOptionsForm::SetControl(const OscilloParams& p, bool openedFromOptions) {
    params_ = p;
    fromOptions_ = openedFromOptions;
    if (openedFromOptions) {
        for (vcl::TWinControl* c :
             {static_cast<vcl::TWinControl*>(&PeaksCount), static_cast<vcl::TWinControl*>(&Label2),
              static_cast<vcl::TWinControl*>(&SelfRefreshCheck), static_cast<vcl::TWinControl*>(&VisCheckBox),
              static_cast<vcl::TWinControl*>(&PeakCheck), static_cast<vcl::TWinControl*>(&PolyCheckBox),
              static_cast<vcl::TWinControl*>(&StepEdit), static_cast<vcl::TWinControl*>(&Label5)})
            zul::oscillo::Enable(*c, false);
        MainRadioGroup.SetEnabled(false);
        SecondRadioGroup.SetEnabled(false);
    }
    PeaksCount.SetText(std::to_string(p.levels));
    LinesCount.SetText(std::to_string(p.lines));
    SelfRefreshCheck.SetChecked(p.selfRefresh);
    MainRadioGroup.SetItemIndex(p.visType);
    SecondRadioGroup.SetItemIndex(p.spectrumType);
    ExtCheckBox.SetChecked(p.useExternal);
    UseCheckBox.SetChecked(p.sameColor);
    PolyCheckBox.SetChecked(p.useColors2);
    ColorsListBox.SetItems(p.colorItems);
    PeakColorButton.SetText(p.peakColor);
    VisButton.SetText(p.colorsFile);
    StepEdit.SetText(p.step);
    RefreshRateEdit.SetText(p.refresh);
    VisCheckBox.SetChecked(p.visOnDoubleClick);
    LineWidth.SetText(std::to_string(p.lineWidth));
    DistanceEdit.SetText(std::to_string(p.distance));
    PeakCheck.SetChecked(p.peaks);
    BackBitmap.SetText(p.background);
}

int TOsciloOptionsForm::Levels() {
    const int levels = zul::oscillo::NumberOf(PeaksCount.GetText(), 0);
    return levels < 5 || levels > 30 ? 18 : levels;
}

void TOsciloOptionsForm::PeaksCountKeyDown() {
    std::vector<std::string> items = ColorsListBox.Items();
    zul::oscillo::ResizeColors(items, Levels());
    ColorsListBox.SetItems(items);
}

std::optional<COLORREF> TOsciloOptionsForm::AskColor(COLORREF shown) {
    if (zul::oscillo::ColorAnswer()) return zul::oscillo::ColorAnswer()(shown);
    static COLORREF custom[16] = {};
    CHOOSECOLORA cc{};
    cc.lStructSize = sizeof(cc);
    cc.hwndOwner = GetHandle();
    cc.rgbResult = shown;
    cc.lpCustColors = custom;
    cc.Flags = CC_FULLOPEN | CC_RGBINIT;
    if (!ChooseColorA(&cc)) return std::nullopt;
    return cc.rgbResult;
}

std::optional<std::string> TOsciloOptionsForm::AskFile() {
    if (zul::oscillo::OpenAnswer()) return zul::oscillo::OpenAnswer()();
    char file[MAX_PATH] = "";
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof(ofn);
    ofn.hwndOwner = GetHandle();
    ofn.lpstrFilter = "All Files (*.*)\0*.*\0";
    ofn.lpstrFile = file;
    ofn.nMaxFile = MAX_PATH;
    ofn.Flags = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
    if (!GetOpenFileNameA(&ofn)) return std::nullopt;
    return std::string(file);
}

void TOsciloOptionsForm::PeakColorButtonClick() {
    if (const auto c = AskColor(zul::oscillo::ToColorRef(PeakColorButton.GetText())))
        PeakColorButton.SetText(zul::oscillo::ColorText(*c));
}

void TOsciloOptionsForm::ColorsListBoxDblClick() {
    const int at = ColorsListBox.ItemIndex();
    std::vector<std::string> items = ColorsListBox.Items();
    if (at < 0 || at >= static_cast<int>(items.size())) return;
    if (!UseCheckBox.Checked() || at == 0) {
        const std::string& item = items[static_cast<std::size_t>(at)];
        const auto c = AskColor(zul::oscillo::ToColorRef(zul::oscillo::ItemColor(item)));
        if (c) items[static_cast<std::size_t>(at)] = std::to_string(at) + " : " + zul::oscillo::ColorText(*c);
    }
    if (UseCheckBox.Checked()) zul::oscillo::SameColorForAll(items);
    ColorsListBox.SetItems(items);
}

void TOsciloOptionsForm::UseCheckBoxClick() {
    if (!UseCheckBox.Checked()) return;
    std::vector<std::string> items = ColorsListBox.Items();
    zul::oscillo::SameColorForAll(items);
    ColorsListBox.SetItems(items);
}

void TOsciloOptionsForm::ExtCheckBoxClick() {
    const bool ext = ExtCheckBox.Checked();
    zul::oscillo::Enable(VisButton, ext);
    for (vcl::TWinControl* c :
         {static_cast<vcl::TWinControl*>(&ColorsListBox), static_cast<vcl::TWinControl*>(&PeakColorButton),
          static_cast<vcl::TWinControl*>(&UseCheckBox), static_cast<vcl::TWinControl*>(&Label3),
          static_cast<vcl::TWinControl*>(&Label4)})
        zul::oscillo::Enable(*c, !ext);
}

void TOsciloOptionsForm::MainRadioGroupClick() {
    const bool osc = MainRadioGroup.ItemIndex() == 1;
    zul::oscillo::Enable(PolyCheckBox, osc);
    zul::oscillo::Enable(StepEdit, osc);
    zul::oscillo::Enable(PeakCheck, !osc);
    SecondRadioGroup.SetEnabled(!osc);
}

void TOsciloOptionsForm::SelfRefreshCheckClick() {
    const bool on = SelfRefreshCheck.Checked();
    zul::oscillo::Enable(RefreshRateEdit, on);
    zul::oscillo::Enable(Label6, on);
    zul::oscillo::Enable(Label7, on);
}

void TOsciloOptionsForm::VisButtonClick() {
    if (const auto file = AskFile()) VisButton.SetText(ipath(*file).relative());
}

void TOsciloOptionsForm::BackBitmapClick() {
    const auto file = AskFile();
    BackBitmap.SetText(file ? ipath(*file).relative() : std::string("<None>"));
}

OscilloParams TOsciloOptionsForm::Collect() {
    OscilloParams p = params_;
    p.levels = Levels();
    PeaksCountKeyDown(); // the colour list follows the levels
    p.lines = zul::oscillo::NumberOf(LinesCount.GetText(), 0);
    if (p.lines < 10 || p.lines > 200) {
        p.lines = 50;
        LinesCount.SetText("50");
    }
    p.selfRefresh = SelfRefreshCheck.Checked();
    p.visType = MainRadioGroup.ItemIndex();
    p.spectrumType = SecondRadioGroup.ItemIndex();
    p.useExternal = ExtCheckBox.Checked();
    p.sameColor = UseCheckBox.Checked();
    p.useColors = PolyCheckBox.Checked();
    p.colorItems = ColorsListBox.Items();
    p.peakColor = PeakColorButton.GetText();
    p.colorsFile = VisButton.GetText();
    p.step = StepEdit.GetText();
    p.refresh = RefreshRateEdit.GetText();
    p.visOnDoubleClick = VisCheckBox.Checked();
    p.lineWidth = zul::oscillo::NumberOf(LineWidth.GetText(), 0);
    p.distance = zul::oscillo::NumberOf(DistanceEdit.GetText(), -1);
    p.peaks = PeakCheck.Checked();
    p.background = BackBitmap.GetText();
    return p;
}

void TOsciloOptionsForm::DoShow() {
    if (IAppRegistry* r = zul::AppRegistry()) r->AddDialogWindow(GetHandle());
}

void TOsciloOptionsForm::DoClose() {
    record_ = zul::oscillo::BuildRecord(Collect());
    if (onRecord) onRecord(record_);
    if (IAppRegistry* r = zul::AppRegistry()) r->RemoveDialogWindow(GetHandle());
}

LRESULT TOsciloOptionsForm::Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_COMMAND && lParam == 0 && LOWORD(wParam) == IDOK) {
        // Enter in the level count, the step or the line width: the colour
        // list follows the level count.
        HWND focus = GetFocus();
        for (vcl::TEdit* e : {&PeaksCount, &StepEdit, &LineWidth})
            if (e->HandleAllocated() && focus == e->GetHandle()) {
                PeaksCountKeyDown();
                return 0;
            }
    }
    return vcl::TForm::Dispatch(msg, wParam, lParam);
}
