// The desktop figure's page of the Options dialog (P16): the figure on or
// off, walking and help, and the pen colour of the first figure control on
// the open site pages.
#include "options/preferences_win.h"

#include <commdlg.h>

#include "core/options.h"
#include "site/controls/figure_control_win.h"
#include "site/site_app_win.h"

namespace {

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
    ColorButton1.onClick = Guard([this] {
        static COLORREF custom[16] = {};
        CHOOSECOLORA cc{};
        cc.lStructSize = sizeof cc;
        cc.hwndOwner = ColorButton1.GetHandle();
        cc.rgbResult = figureColor;
        cc.lpCustColors = custom;
        cc.Flags = CC_FULLOPEN | CC_ANYCOLOR | CC_RGBINIT;
        if (ChooseColorA(&cc)) FigureColorChosen(cc.rgbResult);
    });
}

bool TIPrefRes::LoadFigurePage() {
    if (Destroying) return true;
    ZULManEnabled.SetChecked(TIOption("MiscellaneousSheet", "ZulManEnabled").GetBool());
    ZULManWalking.SetChecked(TIOption("MiscellaneousSheet", "Walking").GetBool());
    ZULManHelp.SetChecked(TIOption("MiscellaneousSheet", "Help").GetBool());
    figureControl = FirstFigureControl();
    if (figureControl) figureColor = figureControl->Color();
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

void TIPrefRes::FigureColorChosen(COLORREF color) {
    if (color != figureColor && !Switching && !Applying) Mark(ColorButton1Tag);
    figureColor = color;
}

bool TIPrefRes::ApplyFigurePage() {
    if (!ZULManEnabledTag && !ColorButton1Tag) return true;
    WriteYesNo("ZulManEnabled", ZULManEnabled.Checked());
    WriteYesNo("Walking", ZULManWalking.Checked());
    WriteYesNo("Help", ZULManHelp.Checked());
    // The control may have gone with its page since the page was shown.
    if (figureControl && figureControl != FirstFigureControl()) figureControl = nullptr;
    if (figureControl && ColorButton1Tag) {
        figureControl->SetColor(figureColor);
        figureControl->SaveCustomParams();
    }
    ReloadFigureOptions();
    ZULManEnabledTag = 0;
    ColorButton1Tag = 0;
    return true;
}
