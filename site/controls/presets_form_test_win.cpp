// The presets dialog under Wine: the list as siteapp.ini holds it, activating
// (the record sent to the panel's window), saving with the name box and the
// overwrite question answered through the modal seam, the Delete key in the
// list, import and export through preset files.
#include <gtest/gtest.h>

#include <windows.h>

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/input_box_win.h"
#include "core/message_form_win.h"
#include "core/util/ini_image.h"
#include "site/controls/presets_form_win.h"
#include "site/sfx_messages.h"
#include "testkit/files.h"

namespace {

const std::string kRock = "SFXPar{Rock,1,20,30,0,0,0,1,60,55,50,50,50,50,55,60,65,70,1,40,0,0,0,1}";
const std::string kCurrent = "SFXPar{none,0,10,10,1,5,0,0,50,50,50,50,50,50,50,50,50,50,0,0,1,9,1,1}";

// The effects panel's window: what each activation handed over (none for "<none>").
std::vector<std::optional<std::string>> g_activated;
LRESULT CALLBACK PanelProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_SFX_PRESET_ACTIVATED) {
        g_activated.push_back(wp ? std::optional<std::string>(*reinterpret_cast<const std::string*>(wp))
                                 : std::nullopt);
        return 0;
    }
    return DefWindowProcA(h, msg, wp, lp);
}

std::string Stored(const std::string& file, const std::string& key) {
    return TMemIniFile(file).ReadString("Presets", key, "<missing>");
}

class PresetsDialog : public ::testing::Test {
  protected:
    void SetUp() override {
        g_activated.clear();
        zul::testkit::WriteFile(dir_ / "siteapp.ini", "[Presets]\r\n<none>=" + kRock + "\r\nEmpty=\r\nRock=" +
                                                          kRock + "\r\n[Other]\r\nx=1\r\n");
        WNDCLASSA wc{};
        wc.lpfnWndProc = &PanelProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "PresetsTestPanel";
        RegisterClassA(&wc);
        panel_ = CreateWindowExA(0, wc.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance,
                                 nullptr);
        form_ = std::make_unique<TPresetsForm>(nullptr, ini_);
        form_->SetCurrentParams(kCurrent, panel_);
        form_->Show();
        // The name box and the overwrite question take their answers from the queues.
        vcl::SetModalHook([this](vcl::TForm& f) {
            if (auto* in = dynamic_cast<TZULInputForm*>(&f)) {
                ++asked_;
                proposed_.push_back(in->Edit1.GetText());
                in->Edit1.SetText(names_.front());
                names_.pop_front();
                in->OkBtn.Click();
            } else if (auto* box = dynamic_cast<TMessageForm*>(&f)) {
                questions_.push_back(box->MessageLbl.GetText());
                (overwrite_ ? box->OkBtn : box->CancelBtn).Click();
            }
        });
    }
    void TearDown() override {
        vcl::SetModalHook(nullptr);
        TPresetsForm::SetFileDialogAnswer(nullptr);
        form_.reset();
        DestroyWindow(panel_);
    }
    void SelectOnly(std::initializer_list<int> items) {
        for (int i = 0; i < form_->PresetsList.Count(); ++i)
            form_->PresetsList.Select(i, false);
        for (int i : items)
            form_->PresetsList.Select(i, true);
    }
    std::vector<std::string> Captions() const {
        std::vector<std::string> out;
        for (const auto& item : form_->Presets().Items())
            out.push_back(item.caption);
        return out;
    }

    zul::testkit::ScratchDir dir_{"presets"};
    std::string ini_ = dir_.file("siteapp.ini");
    HWND panel_ = nullptr;
    std::unique_ptr<TPresetsForm> form_;
    std::deque<std::string> names_;
    std::vector<std::string> proposed_, questions_;
    int asked_ = 0;
    bool overwrite_ = false;
};

} // namespace

TEST_F(PresetsDialog, ActivateAndSave) {
    // "<none>" first; the stored "<none>" key and the empty value are not loaded.
    ASSERT_EQ(Captions(), (std::vector<std::string>{"<none>", "Rock"}));
    ASSERT_EQ(form_->PresetsList.Count(), 2);

    SelectOnly({1});
    form_->ActivateBtnClick();
    ASSERT_EQ(g_activated.size(), 1u);
    EXPECT_EQ(g_activated[0], kRock);

    // Saving after an activation stores the activated values under the new name.
    names_ = {"Rock2"};
    form_->StoreBtnClick();
    EXPECT_EQ(proposed_.back(), "Rock"); // the selected item's caption is proposed
    EXPECT_EQ(Stored(ini_, "Rock2"),
              "SFXPar{Rock2,1,20,30,0,0,0,1,60,55,50,50,50,50,55,60,65,70,1,40,0,0,0,1}");

    // An existing name asks first; Cancel leaves the list and the file alone.
    form_->SetCurrentParams(kCurrent, panel_);
    names_ = {"Rock"};
    overwrite_ = false;
    form_->StoreBtnClick();
    EXPECT_EQ(questions_, std::vector<std::string>{"Overwrite existing present?"});
    EXPECT_EQ(Stored(ini_, "Rock"), kRock);
    EXPECT_EQ(Captions(), (std::vector<std::string>{"<none>", "Rock", "Rock2"}));
    // OK overwrites it with the current settings.
    names_ = {"Rock"};
    overwrite_ = true;
    form_->StoreBtnClick();
    EXPECT_EQ(Stored(ini_, "Rock"), "SFXPar{Rock,0,10,10,1,5,0,0,50,50,50,50,50,50,50,50,50,50,0,0,1,9,1,1}");
    EXPECT_EQ(Captions().size(), 3u);

    // Names that cannot be read back are refused: siteapp.ini stays as it was.
    const std::string iniBefore = zul::testkit::ReadAll(ini_);
    const char* refused[] = {"a,b", "x{", "y}", "<none>", ""};
    for (const char* name : refused) {
        names_ = {name};
        form_->StoreBtnClick();
        EXPECT_EQ(zul::testkit::ReadAll(ini_), iniBefore) << name;
    }
    EXPECT_EQ(Captions().size(), 3u);

    // After "<none>" is activated there is nothing to save: the name box stays away.
    SelectOnly({0});
    form_->ActivateBtnClick();
    ASSERT_EQ(g_activated.size(), 2u);
    EXPECT_FALSE(g_activated[1]);
    const int before = asked_;
    form_->StoreBtnClick();
    EXPECT_EQ(asked_, before);

    // Without a target window nothing is sent.
    form_->SetTargetWindow(nullptr);
    SelectOnly({1});
    form_->ActivateBtnClick();
    EXPECT_EQ(g_activated.size(), 2u);
}

TEST_F(PresetsDialog, DeleteKeyImportAndExport) {
    // The Delete key in the list removes the selected presets from siteapp.ini.
    SelectOnly({1});
    SendMessageA(form_->PresetsList.GetHandle(), WM_KEYDOWN, VK_DELETE, 0);
    EXPECT_EQ(Captions(), std::vector<std::string>{"<none>"});
    EXPECT_EQ(Stored(ini_, "Rock"), "<missing>");
    EXPECT_EQ(TMemIniFile(ini_).ReadString("Other", "x", ""), "1");

    // Import: the keys of the file's [Presets] with a value and a name other than "<none>".
    const std::string jazz = "SFXPar{Jazz,1,1,1,1,1,1,1,50,50,50,50,50,50,50,50,50,50,1,1,1,1,1,1}";
    const std::string pop = "SFXPar{Pop,0,0,0,0,0,0,0,50,50,50,50,50,50,50,50,50,50,0,0,0,0,0,1}";
    const std::string source = dir_.file("in.prs");
    zul::testkit::WriteFile(source, "[Presets]\r\nJazz=" + jazz + "\r\n<none>=" + pop +
                                        "\r\nBlank=\r\nPop=" + pop + "\r\n");
    TPresetsForm::SetFileDialogAnswer([&](bool save) -> std::optional<std::string> {
        if (save) return dir_.file("out.prs");
        return source;
    });
    form_->ImportBtnClick();
    EXPECT_EQ(Captions(), (std::vector<std::string>{"<none>", "Jazz", "Pop"}));
    EXPECT_EQ(Stored(ini_, "Jazz"), jazz);
    EXPECT_EQ(Stored(ini_, "Blank"), "<missing>");

    // Export of "<none>" and two presets writes two keys, keeping what the file held.
    zul::testkit::WriteFile(dir_.file("out.prs"), "[Presets]\r\nOld=SFXPar{Old}\r\n");
    SelectOnly({0, 1, 2});
    form_->ExportBtnClick();
    const TMemIniFile out(dir_.file("out.prs"));
    EXPECT_EQ(out.ReadSection("Presets"), (std::vector<std::string>{"Old", "Jazz", "Pop"}));
    EXPECT_EQ(out.ReadString("Presets", "Pop", ""), pop);

    // A cancelled open dialog imports nothing.
    TPresetsForm::SetFileDialogAnswer([](bool) { return std::nullopt; });
    form_->ImportBtnClick();
    EXPECT_EQ(Captions().size(), 3u);
}
