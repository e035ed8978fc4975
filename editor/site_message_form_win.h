// The site-message editor: one outgoing message list of a control, edited on a
// working copy that goes back to the caller's list only on Ok. Each entry is a
// site message of the table and its lParam, a number (also shown as its high
// and low words) or a text template that may quote the control's published
// parameters as #Name#.
#pragma once

#include "editor/form_parts_win.h"
#include "editor/param_layouts.h"
#include "site/site_messages.h"

#include <vector>

class TIControl;

class TSendSiteMessageForm : public vcl::TForm {
  public:
    TSendSiteMessageForm();
    // Edits a copy of *target for the control (whose published parameters the
    // templates may quote); Ok writes the copy back.
    void SetMessages(TIControl* control, std::vector<zul::editor::MessageEntry>* target);
    [[nodiscard]] const std::vector<zul::editor::MessageEntry>& Working() const { return working_; }

  private:
    void ShowCurrentMessage();
    void OnChangeMessage();
    void OnAddMessage();
    void OnDeleteMessage();
    void OnLParamEditChange();
    void OnWordEditChange();
    void PutFieldInLParam();
    void SplitLParam();
    void JoinLParam();
    void OnOkClick();
    [[nodiscard]] zul::editor::MessageEntry* Current();

    zul::editor::FormParts parts_{*this};
    zul::editor::TComboList* MessageListComboBox;
    vcl::TEdit* MessageDescriptionEdit;
    zul::editor::TComboList* MessageComboBox;
    vcl::TEdit* LParamEdit;
    vcl::TClickButton* LParamIsStringCheckBox;
    vcl::TEdit* LParamHiEdit;
    vcl::TEdit* LParamLoEdit;
    vcl::TListBox* ControlFieldsListBox;
    vcl::TButton* AddFieldInCursorPosButton;
    vcl::TEdit* PublishedFieldDescriptionEdit;

    TIControl* control_ = nullptr;
    std::vector<zul::editor::MessageEntry>* target_ = nullptr;
    std::vector<zul::editor::MessageEntry> working_;
    bool busy_ = false;
    bool guard_ = false;
};

// The one editor of the run, made on first use.
[[nodiscard]] TSendSiteMessageForm& SendSiteMessageForm();
void FreeSendSiteMessageForm();
// The editor on one of the control's own lists under the caption (the kinds
// that have no parameter dialog): true when Ok wrote the list back.
bool EditSiteMessages(TIControl& control, const std::string& caption, zul::site::TIArraySiteMsgs& list);
