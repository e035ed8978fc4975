// The effect presets dialog: the named settings records of siteapp.ini
// [Presets] in a list, activated (sent to the effects panel's window), saved
// under a name, deleted, imported from and exported to preset files. The
// rules live in zul::sfx::SfxPresetList; this is the window over it. One
// dialog per process, made at start-up, shown modally by the effects panel.
#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/vcl/vcl_win.h"
#include "site/controls/sfx_presets.h"

// The list of presets: a system list view in list style, several items
// selectable, no in-place editing.
class TPresetsListView : public vcl::TWinControl {
  public:
    explicit TPresetsListView(vcl::TWinControl* parent);
    void Fill(const std::vector<zul::sfx::PresetItem>& items);
    [[nodiscard]] int Count();
    // The selected items in list order.
    [[nodiscard]] std::vector<int> Selected();
    void Select(int index, bool on);

  protected:
    void CreateParams(vcl::TCreateParams& p) override;
};

// A frame drawn as an etched line.
class TPresetsBevel : public vcl::TWinControl {
  public:
    explicit TPresetsBevel(vcl::TWinControl* parent) : vcl::TWinControl(parent) {}

  protected:
    void CreateParams(vcl::TCreateParams& p) override;
};

class TPresetsForm : public vcl::TForm {
  public:
    // presetsFile: siteapp.ini of the program folder.
    TPresetsForm(vcl::TForm* owner, std::string presetsFile);
    ~TPresetsForm() override;

    // Refills the list from siteapp.ini and keeps the record (the current
    // settings) as the one "&Save" stores; target gets the activated presets.
    void SetCurrentParams(const std::string& record, HWND target);
    void SetTargetWindow(HWND target) { target_ = target; }

    TPresetsBevel Bevel1;
    TPresetsListView PresetsList;
    vcl::TButton ActivateBtn, StoreBtn, DeleteBtn, ImportBtn, ExportBtn, CloseBtn;

    void ActivateBtnClick();
    void StoreBtnClick();
    void DeleteBtnClick();
    void ImportBtnClick();
    void ExportBtnClick();
    void CloseBtnClick() { Close(); }

    [[nodiscard]] const zul::sfx::SfxPresetList& Presets() const noexcept { return list_; }

    // Whether wParam is the record (0 for "<none>") that a dialog of this
    // process is sending with WM_SFX_PRESET_ACTIVATED right now: only then is
    // it the address of a record.
    [[nodiscard]] static bool IsActivating(WPARAM wParam);

    // Test seam for the open and save dialogs: answers with the chosen file
    // (none: cancelled) in place of the user.
    static void SetFileDialogAnswer(std::function<std::optional<std::string>(bool save)> answer);

  protected:
    LRESULT Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void DoShow() override;
    void DoClose() override;

  private:
    void Refill();
    [[nodiscard]] std::optional<std::string> AskFile(bool save);

    zul::sfx::SfxPresetList list_;
    HWND target_ = nullptr;
};

// The dialog the program made at start-up, while it exists (the first one made).
extern TPresetsForm* PresetsForm;
