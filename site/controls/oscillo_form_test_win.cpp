// The analyzer control's options dialog under Wine, shown modally and driven
// through the modal seam: the record it writes when it closes (numbers out of
// range replaced, the colour list following the level count with and without
// Enter), the colour list's same-colour rule and colour dialog, and which
// controls the dialog enables.
#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "site/controls/oscillo_form_win.h"

namespace {

using zul::oscillo::OscilloParams;

OscilloParams Five() {
    OscilloParams p;
    p.levels = 5;
    p.lines = 40;
    p.selfRefresh = true;
    p.colorItems = {"0 : 1.2.3", "1 : 4.5.6", "2 : 7.8.9", "3 : 10.11.12", "4 : 13.14.15"};
    p.peakColor = "255.255.255";
    p.step = "6";
    p.refresh = "50";
    p.peaks = true;
    return p;
}

// Shows the dialog with the values, runs the steps while it is up, closes it
// and answers the record it wrote.
std::string Edit(const OscilloParams& p, const std::function<void(TOsciloOptionsForm&)>& steps,
                 bool fromOptions = false) {
    TOsciloOptionsForm form(nullptr);
    form.SetControl(p, fromOptions);
    std::string delivered;
    form.onRecord = [&](const std::string& r) { delivered = r; };
    vcl::SetModalHook([&](vcl::TForm& f) {
        if (&f != &form) return;
        steps(form);
        form.CloseButton.Click();
    });
    (void)form.ShowModal();
    vcl::SetModalHook(nullptr);
    EXPECT_EQ(delivered, form.Record());
    return form.Record();
}

bool Enabled(vcl::TWinControl& c) {
    return IsWindowEnabled(c.GetHandle()) != 0;
}

} // namespace

TEST(OsciloOptionsForm, WritesTheRecordWithTheDialogsRules) {
    // Unchanged values come back as they went in.
    EXPECT_EQ(Edit(Five(), [](TOsciloOptionsForm&) {}),
              "Custom{5,40,1,0,0,0,0,0,1.2.3,4.5.6,7.8.9,10.11.12,13.14.15,255.255.255,<None>,0,6,50,1,1,0,1,"
              "<None>}");
    struct Case {
        const char* what;
        std::function<void(TOsciloOptionsForm&)> steps;
        const char* part;
    };
    const Case cases[] = {
        {"refresh 10 is stored as 75", [](TOsciloOptionsForm& f) { f.RefreshRateEdit.SetText("10"); },
         ",6,75,"},
        {"lines 300 become 50", [](TOsciloOptionsForm& f) { f.LinesCount.SetText("300"); }, "Custom{5,50,"},
        {"step 0 becomes 1", [](TOsciloOptionsForm& f) { f.StepEdit.SetText("0"); }, ",0,1,50,"},
        {"distance 12 becomes 1", [](TOsciloOptionsForm& f) { f.DistanceEdit.SetText("12"); },
         ",1,1,1,1,<None>}"},
        {"peaks off", [](TOsciloOptionsForm& f) { f.PeakCheck.SetChecked(false); }, ",1,1,0,0,<None>}"},
        {"oscilloscope with colours",
         [](TOsciloOptionsForm& f) {
             f.MainRadioGroup.SetItemIndex(1);
             f.PolyCheckBox.SetChecked(true);
         },
         "Custom{5,40,1,1,0,0,0,1,"},
    };
    for (const Case& c : cases)
        EXPECT_NE(Edit(Five(), c.steps).find(c.part), std::string::npos) << c.what;

    // Max Peak 40 typed and the dialog closed without Enter: 18 levels, 18 colours.
    const std::string big = Edit(Five(), [](TOsciloOptionsForm& f) { f.PeaksCount.SetText("40"); });
    OscilloParams read;
    ASSERT_TRUE(zul::oscillo::ReadRecord(big, read)) << big;
    EXPECT_EQ(read.levels, 18);
    ASSERT_EQ(read.colorItems.size(), 18u);
    EXPECT_EQ(read.colorItems[4], "4 : 13.14.15");
    EXPECT_EQ(read.colorItems[5], "5 : 0.0.0");
}

TEST(OsciloOptionsForm, EnterColoursAndEnabling) {
    std::vector<std::string> afterEnter, afterSame, afterDialog, afterRefused;
    std::vector<COLORREF> asked;
    TOsciloOptionsForm::SetColorDialogAnswer([&](COLORREF shown) -> std::optional<COLORREF> {
        asked.push_back(shown);
        return RGB(200, 100, 50);
    });
    bool extOn = false, listOff = false, oscPoly = false, oscPeak = true, refreshOff = false;
    const std::string record = Edit(Five(), [&](TOsciloOptionsForm& f) {
        // Enter in the level count: the list follows at once.
        f.PeaksCount.SetText("7");
        f.PeaksCount.SetFocus();
        SendMessageA(f.GetHandle(), WM_COMMAND, IDOK, 0);
        afterEnter = f.ColorsListBox.Items();
        // A double click opens the colour dialog with the item's colour.
        f.ColorsListBox.SetItemIndex(1);
        f.ColorsListBoxDblClick();
        afterDialog = f.ColorsListBox.Items();
        // Same colour for all: every item carries item 0's colour; items
        // other than 0 cannot be changed then.
        f.UseCheckBox.SetChecked(true);
        f.UseCheckBoxClick();
        afterSame = f.ColorsListBox.Items();
        f.ColorsListBox.SetItemIndex(3);
        f.ColorsListBoxDblClick();
        afterRefused = f.ColorsListBox.Items();
        // Enabling rules.
        f.ExtCheckBox.SetChecked(true);
        f.ExtCheckBoxClick();
        extOn = Enabled(f.VisButton);
        listOff = !Enabled(f.ColorsListBox) && !Enabled(f.PeakColorButton);
        f.MainRadioGroup.SetItemIndex(1);
        f.MainRadioGroupClick();
        oscPoly = Enabled(f.PolyCheckBox) && Enabled(f.StepEdit);
        oscPeak = Enabled(f.PeakCheck);
        f.SelfRefreshCheck.SetChecked(false);
        f.SelfRefreshCheckClick();
        refreshOff = !Enabled(f.RefreshRateEdit);
    });
    TOsciloOptionsForm::SetColorDialogAnswer(nullptr);
    ASSERT_EQ(afterEnter.size(), 7u);
    EXPECT_EQ(afterEnter[6], "6: 0.0.0");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], RGB(4, 5, 6));
    EXPECT_EQ(afterDialog[1], "1 : 200.100.50");
    for (std::size_t k = 0; k < afterSame.size(); ++k)
        EXPECT_EQ(afterSame[k], std::to_string(k) + " : 1.2.3");
    EXPECT_EQ(afterRefused, afterSame);
    EXPECT_TRUE(extOn);
    EXPECT_TRUE(listOff);
    EXPECT_TRUE(oscPoly);
    EXPECT_FALSE(oscPeak);
    EXPECT_TRUE(refreshOff);
    EXPECT_EQ(record.rfind("Custom{7,40,0,1,0,1,1,0,1.2.3,1.2.3,", 0), 0u) << record;

    // Opened from the Options dialog, what only the site's author sets is off.
    bool levelsOff = false, typesOff = false, widthOn = false;
    (void)Edit(
        Five(),
        [&](TOsciloOptionsForm& f) {
            levelsOff = !Enabled(f.PeaksCount) && !Enabled(f.SelfRefreshCheck) && !Enabled(f.StepEdit);
            typesOff = !Enabled(f.MainRadioGroup) && !Enabled(f.SecondRadioGroup);
            widthOn = Enabled(f.LineWidth) && Enabled(f.LinesCount);
        },
        true);
    EXPECT_TRUE(levelsOff);
    EXPECT_TRUE(typesOff);
    EXPECT_TRUE(widthOn);
}
