// The desktop figure's page of the Options dialog (P16): the figure on or
// off, walking and help, and the pen colour of the first figure control on
// the open site pages.
#include "options/preferences_win.h"

#include <commdlg.h>

#include <optional>

#include "core/options.h"
#include "site/controls/figure_control_win.h"
#include "site/site_app_win.h"

namespace {

// The parking panel's left while the picker is closed, and while it is open.
constexpr int kParked = -200, kShown = 47;

TSManCtrl* FirstFigureControl() {
    for (TSiteMainPage* page : OpenSitePages())
        for (int i = 0; i < page->ControlCount(); ++i)
            if (auto* figure = dynamic_cast<TSManCtrl*>(page->Control(i))) return figure;
    return nullptr;
}

void WriteYesNo(const char* key, bool value) {
    try {
        TIOption("MiscellaneousSheet", key).SetBool(value);
    } catch (const zul::OptionsWriteError&) {
        // The options file could not be saved: the value stays unwritten.
    }
}

} // namespace

std::function<std::optional<COLORREF>(COLORREF initial)>& TIPrefRes::ColorAnswer() {
    static std::function<std::optional<COLORREF>(COLORREF)> answer;
    return answer;
}

std::optional<COLORREF> TIPrefRes::AskColor(COLORREF initial, HWND owner) {
    if (const auto& answer = ColorAnswer()) return answer(initial);
    static COLORREF custom[16] = {};
    CHOOSECOLORA cc{};
    cc.lStructSize = sizeof cc;
    cc.hwndOwner = owner;
    cc.rgbResult = initial;
    cc.lpCustColors = custom;
    cc.Flags = CC_FULLOPEN | CC_ANYCOLOR | CC_RGBINIT;
    if (!ChooseColorA(&cc)) return std::nullopt;
    return cc.rgbResult;
}

void TIPrefRes::MakeFigurePage() {
    vcl::TWinControl* page = Panel(16);
    Place(ZULManEnabled, page, 8, 8, 200, 17);
    ZULManEnabled.SetText("&Enabled");
    Place(ZULManWalking, page, 24, 30, 200, 17);
    ZULManWalking.SetText("&Walking");
    Place(ZULManHelp, page, 24, 50, 200, 17);
    ZULManHelp.SetText("Hel&p");
    Label3 = PageLabel(page, "Color", 8, 80);
    Place(ColorButton1, page, 48, 74, 28, 26);
    ColorButton1.SetText("\x95");
    Label6 = PageLabel(page, "( interface specific ) ", 84, 80);
    named_.emplace_back("ZULManEnabled", &ZULManEnabled);
    named_.emplace_back("ZULManWalking", &ZULManWalking);
    named_.emplace_back("ZULManHelp", &ZULManHelp);
    named_.emplace_back("ColorButton1", &ColorButton1);
    ZULManEnabled.onClick = Guard([this] { ZULManEnabledClick(); });
    auto walkingClick = Guard([this] { Mark(ZULManEnabledTag); });
    ZULManWalking.onClick = walkingClick;
    ZULManHelp.onClick = walkingClick;
    ColorButton1.onClick = Guard([this] { ColorButton1Click(); });
    // The picker's parking panel, put away while the picker is closed.
    Place(ColorsPanel1, page, kParked, 100, 79, 122);
    ColorsPanel1.bevelOuter = vcl::TBevelCut::None;
    ColorEnter1 = std::make_unique<TIColorEnterPanel>(&ColorsPanel1);
    ColorEnter1->onColorChosen = [this](COLORREF color) {
        ParkColors();
        FigureColorChosen(color);
    };
    ColorEnter1->onOther = [this] {
        ParkColors();
        if (const std::optional<COLORREF> color =
                AskColor(ColorButton1.FontColor(), ColorButton1.GetHandle()))
            FigureColorChosen(*color);
    };
    ColorEnter1->onClosed = [this] { ParkColors(); };
}

bool TIPrefRes::LoadFigurePage() {
    if (Destroying) return true;
    ZULManEnabled.SetChecked(TIOption("MiscellaneousSheet", "ZulManEnabled").GetBool());
    ZULManWalking.SetChecked(TIOption("MiscellaneousSheet", "Walking").GetBool());
    ZULManHelp.SetChecked(TIOption("MiscellaneousSheet", "Help").GetBool());
    figureControl = FirstFigureControl();
    ParkColors();
    if (figureControl) ColorButton1.SetFontColor(figureControl->Color());
    const bool enabled = ZULManEnabled.Checked();
    EnableWindow(ZULManWalking.GetHandle(), enabled);
    EnableWindow(ZULManHelp.GetHandle(), enabled);
    EnableColour(enabled && figureControl);
    return true;
}

void TIPrefRes::ZULManEnabledClick() {
    if (Switching || Applying) return;
    Mark(ZULManEnabledTag);
    const bool enabled = ZULManEnabled.Checked();
    EnableWindow(ZULManWalking.GetHandle(), enabled);
    EnableWindow(ZULManHelp.GetHandle(), enabled);
    if (figureControl) EnableColour(enabled);
}

void TIPrefRes::EnableColour(bool enabled) {
    for (vcl::TWinControl* c :
         {static_cast<vcl::TWinControl*>(&ColorButton1), static_cast<vcl::TWinControl*>(Label3),
          static_cast<vcl::TWinControl*>(Label6)})
        EnableWindow(c->GetHandle(), enabled);
}

void TIPrefRes::OpenColorPicker(vcl::TPanel& parking, TIColorEnterPanel& picker, int left, COLORREF color) {
    parking.SetBounds(left, parking.Top(), parking.Width(), parking.Height());
    SetWindowPos(parking.GetHandle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    picker.SetCurrentColor(color);
    SetCapture(picker.GetHandle());
}

void TIPrefRes::ParkColorPicker(vcl::TPanel& parking) {
    parking.SetBounds(kParked, parking.Top(), parking.Width(), parking.Height());
}

void TIPrefRes::ColorChosen(TColorBulletButton& button, int& tag, COLORREF color) {
    if (color != button.FontColor()) Mark(tag);
    button.SetFontColor(color);
}

void TIPrefRes::ColorButton1Click() {
    OpenColorPicker(ColorsPanel1, *ColorEnter1, kShown, ColorButton1.FontColor());
}

void TIPrefRes::ParkColors() {
    ParkColorPicker(ColorsPanel1);
}

void TIPrefRes::FigureColorChosen(COLORREF color) {
    ColorChosen(ColorButton1, ColorButton1Tag, color);
}

bool TIPrefRes::ApplyFigurePage() {
    if (!ZULManEnabledTag && !ColorButton1Tag) return true;
    WriteYesNo("ZulManEnabled", ZULManEnabled.Checked());
    WriteYesNo("Walking", ZULManWalking.Checked());
    WriteYesNo("Help", ZULManHelp.Checked());
    // The control may have gone with its page since the page was shown.
    if (figureControl && figureControl != FirstFigureControl()) figureControl = nullptr;
    if (figureControl && ColorButton1Tag) {
        figureControl->SetColor(ColorButton1.FontColor());
        figureControl->SaveCustomParams();
    }
    ReloadFigureOptions();
    ZULManEnabledTag = 0;
    ColorButton1Tag = 0;
    return true;
}
