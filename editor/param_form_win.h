// The parameter dialog of a control kind, laid out from the kind's record
// layout (editor/param_layouts.h): one field per parameter of its Custom
// record, a file button beside each picture, a button per message list that
// opens the site-message editor on the dialog's working copy, and for the
// player and the sound-effects panel one list per linked control of the page.
// Ok checks the typed values, then builds the whole record anew; Cancel leaves
// the control's record as it is.
#pragma once

#include "editor/form_parts_win.h"
#include "editor/param_layouts.h"

#include <string>
#include <vector>

class TIControl;

class TCustomParamsForm : public vcl::TForm {
  public:
    explicit TCustomParamsForm(const zul::editor::KindLayout& layout);
    // Fills the fields from the control's record; false when the record cannot
    // be read (the reason is reported and the dialog is not to be shown).
    bool SetControl(TIControl* control);
    // The record that Ok built (empty until then).
    [[nodiscard]] const std::string& Record() const { return record_; }

  private:
    struct Field {
        const zul::editor::FieldSpec* spec = nullptr;
        vcl::TEdit* edit = nullptr;
        vcl::TCheckBox* check = nullptr;
        zul::editor::TComboList* combo = nullptr;
        vcl::TRadioGroup* radio = nullptr;
        zul::editor::FieldValue value; // kept values and working message copies
    };
    void PickFile(Field& f);
    void EditMessages(Field& f);
    // The system's font dialog on the label's font fields.
    void PickFont();
    void ShowFont();
    void CreateThumbPath();
    void OnOkClick();

    const zul::editor::KindLayout& layout_;
    zul::editor::FormParts parts_{*this};
    std::vector<Field> fields_;
    std::vector<std::size_t> fontFields_; // name, size, colour, style
    vcl::TEdit* fontEdit_ = nullptr;      // what the font fields hold, shown
    TIControl* control_ = nullptr;
    std::string record_;
};

// The dialog of the kind, made on first use and kept for the run.
[[nodiscard]] TCustomParamsForm& CustomParamsForm(const zul::editor::KindLayout& layout);
// Frees the dialogs made so far (the editor's end).
void FreeCustomParamsForms();
// The dialog of the control's kind, modal over it: true when Ok wrote a new
// Custom record into the control; false on Cancel, for a kind without a
// dialog and for a record the dialog cannot read (reported).
bool EditKindParams(TIControl& control);
