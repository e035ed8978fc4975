#include "editor/site_message_form_win.h"

#include "core/message_form_win.h"
#include "site/site_control_win.h"
#include "site/site_messages.h"

#include <memory>

using zul::editor::MessageEntry;

namespace {

std::string MessageName(int index) {
    return zul::site::IsSiteMessageIndex(index) ? zul::site::SiteMessageEntry(index).name : "??";
}

bool IsChecked(const vcl::TClickButton& box) {
    return box.Checked();
}

} // namespace

TSendSiteMessageForm::TSendSiteMessageForm() : vcl::TForm(nullptr) {
    windowClassName = "TSendSiteMessageForm";
    borderStyle = vcl::TBorderStyle::Dialog;
    SetCaption("Send Site Message Form");
    SetBounds(180, 160, 430, 400);
    SetClientSize(420, 362);
    auto& p = parts_;
    p.Label("Message List:", 8, 8);
    MessageListComboBox = &p.Combo(8, 26, 250);
    MessageListComboBox->onChange = [this] { ShowCurrentMessage(); };
    p.Button("Add", 266, 25, 60, 23, [this] { OnAddMessage(); });
    p.Button("Delete", 332, 25, 60, 23, [this] { OnDeleteMessage(); });
    p.Label("Message Description:", 8, 56);
    MessageDescriptionEdit = &p.Edit(8, 74, 400, true);
    p.Label("Send Site Message:", 8, 104);
    MessageComboBox = &p.Combo(8, 122, 400);
    std::vector<std::string> names;
    for (int i = 0; i < zul::site::kSiteMessagesCount; ++i)
        names.push_back(MessageName(i));
    MessageComboBox->SetItems(names);
    MessageComboBox->SetItemIndex(0);
    MessageComboBox->onChange = [this] { OnChangeMessage(); };
    p.Label("LParam", 8, 152);
    LParamEdit = &p.Edit(8, 170, 250);
    LParamEdit->onChange = [this] { OnLParamEditChange(); };
    LParamIsStringCheckBox = &p.ClickCheck("Is LParam String", 266, 171, 140, [this] { SplitLParam(); });
    p.Label("Hi Word", 8, 202);
    LParamHiEdit = &p.Edit(60, 200, 80);
    LParamHiEdit->onChange = [this] { OnWordEditChange(); };
    p.Label("Lo Word", 150, 202);
    LParamLoEdit = &p.Edit(200, 200, 80);
    LParamLoEdit->onChange = [this] { OnWordEditChange(); };
    p.Label("Control's Published Fields", 8, 232);
    ControlFieldsListBox = &p.List(8, 250, 200, 74);
    ControlFieldsListBox->onClick = [this] {
        if (!control_) return;
        const auto& d = control_->published.Descriptors();
        for (int i = 0; i < ControlFieldsListBox->Count(); ++i)
            if (ControlFieldsListBox->Selected(i) && i < static_cast<int>(d.size()))
                PublishedFieldDescriptionEdit->SetText(d[static_cast<std::size_t>(i)].Description);
    };
    AddFieldInCursorPosButton = &p.Button("<<", 214, 250, 40, 23, [this] { PutFieldInLParam(); });
    p.Label("Published Field's Description", 262, 232);
    PublishedFieldDescriptionEdit = &p.Edit(262, 250, 148, true);
    vcl::TButton& ok = p.Button("Ok", 250, 332, 75, 23, [this] { OnOkClick(); });
    ok.isDefault = true;
    vcl::TButton& cancel = p.Button("Cancel", 335, 332, 75, 23, nullptr);
    cancel.isCancel = true;
    cancel.modalResult = 2;
    HandleNeeded();
}

MessageEntry* TSendSiteMessageForm::Current() {
    const int i = MessageListComboBox->ItemIndex();
    return i >= 0 && i < static_cast<int>(working_.size()) ? &working_[static_cast<std::size_t>(i)] : nullptr;
}

void TSendSiteMessageForm::SetMessages(TIControl* control, std::vector<MessageEntry>* target) {
    control_ = control;
    target_ = target;
    working_ = target ? *target : std::vector<MessageEntry>{};
    std::vector<std::string> rows;
    for (const MessageEntry& e : working_)
        rows.push_back(MessageName(e.index));
    MessageListComboBox->SetItems(rows);
    MessageListComboBox->SetItemIndex(0);
    ShowCurrentMessage();
}

void TSendSiteMessageForm::ShowCurrentMessage() {
    if (busy_) return;
    const bool any = MessageListComboBox->Count() > 0;
    for (vcl::TWinControl* c : std::initializer_list<vcl::TWinControl*>{
             MessageDescriptionEdit, MessageComboBox, LParamIsStringCheckBox, LParamEdit,
             AddFieldInCursorPosButton, LParamHiEdit, LParamLoEdit, ControlFieldsListBox,
             PublishedFieldDescriptionEdit})
        zul::editor::Enable(*c, any);
    if (!any) return;
    if (MessageListComboBox->ItemIndex() < 0) MessageListComboBox->SetItemIndex(0);
    ControlFieldsListBox->Clear();
    PublishedFieldDescriptionEdit->SetText("");
    if (control_) {
        const auto& d = control_->published.Descriptors();
        for (const auto& field : d)
            ControlFieldsListBox->AddItem(field.Name);
        if (!d.empty()) {
            ControlFieldsListBox->SetSelected(0, true);
            PublishedFieldDescriptionEdit->SetText(d.front().Description);
        }
    }
    MessageEntry* e = Current();
    if (!e) return;
    MessageComboBox->SetItemIndex(e->index);
    OnChangeMessage();
    LParamIsStringCheckBox->SetChecked(e->isText);
    guard_ = true;
    LParamEdit->SetText(e->templ);
    guard_ = false;
    SplitLParam();
}

void TSendSiteMessageForm::OnChangeMessage() {
    const int chosen = MessageComboBox->ItemIndex();
    const int row = MessageListComboBox->ItemIndex();
    if (chosen < 0 || row < 0) return;
    busy_ = true;
    MessageListComboBox->SetItemText(row, MessageName(chosen));
    MessageListComboBox->SetItemIndex(row);
    busy_ = false;
    if (MessageEntry* e = Current()) e->index = chosen;
    MessageDescriptionEdit->SetText(zul::site::SiteMessageEntry(chosen).description);
}

void TSendSiteMessageForm::OnAddMessage() {
    working_.push_back(MessageEntry{});
    MessageListComboBox->AddItem(MessageName(0));
    MessageListComboBox->SetItemIndex(MessageListComboBox->Count() - 1);
    ShowCurrentMessage();
}

void TSendSiteMessageForm::OnDeleteMessage() {
    const int i = MessageListComboBox->ItemIndex();
    if (i < 0 || i >= static_cast<int>(working_.size())) return;
    working_.erase(working_.begin() + i);
    MessageListComboBox->DeleteItem(i);
    // The entry that took the deleted one's place, or the new last one.
    MessageListComboBox->SetItemIndex(std::min(i, MessageListComboBox->Count() - 1));
    ShowCurrentMessage();
}

void TSendSiteMessageForm::OnLParamEditChange() {
    if (guard_) return;
    SplitLParam();
    if (MessageEntry* e = Current()) e->templ = LParamEdit->GetText();
}

void TSendSiteMessageForm::OnWordEditChange() {
    if (guard_) return;
    JoinLParam();
    if (MessageEntry* e = Current()) e->templ = LParamEdit->GetText();
}

void TSendSiteMessageForm::SplitLParam() {
    guard_ = true;
    if (MessageEntry* e = Current()) e->isText = IsChecked(*LParamIsStringCheckBox);
    if (IsChecked(*LParamIsStringCheckBox)) {
        LParamHiEdit->SetText("");
        LParamLoEdit->SetText("");
    } else {
        const auto [hi, lo] = zul::editor::SplitLParam(LParamEdit->GetText());
        LParamHiEdit->SetText(std::to_string(hi));
        LParamLoEdit->SetText(std::to_string(lo));
    }
    guard_ = false;
}

void TSendSiteMessageForm::JoinLParam() {
    guard_ = true;
    if (IsChecked(*LParamIsStringCheckBox)) {
        LParamHiEdit->SetText("");
        LParamLoEdit->SetText("");
    } else {
        LParamEdit->SetText(
            std::to_string(zul::editor::JoinLParam(LParamHiEdit->GetText(), LParamLoEdit->GetText())));
    }
    guard_ = false;
}

void TSendSiteMessageForm::PutFieldInLParam() {
    if (!control_ || control_->published.Descriptors().empty()) return;
    const auto& d = control_->published.Descriptors();
    int chosen = 0;
    for (int i = 0; i < ControlFieldsListBox->Count(); ++i)
        if (ControlFieldsListBox->Selected(i)) chosen = i;
    if (chosen >= static_cast<int>(d.size())) return;
    const std::string field = "#" + d[static_cast<std::size_t>(chosen)].Name + "#";
    HWND edit = LParamEdit->GetHandle();
    DWORD start = 0, end = 0;
    SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    std::string text = LParamEdit->GetText();
    start = std::min<DWORD>(start, static_cast<DWORD>(text.size()));
    text.insert(start, field);
    guard_ = true;
    LParamEdit->SetText(text);
    guard_ = false;
    const auto caret = static_cast<WPARAM>(start + field.size());
    SendMessageA(edit, EM_SETSEL, caret, static_cast<LPARAM>(caret));
    if (MessageEntry* e = Current()) e->templ = text;
    SplitLParam();
}

void TSendSiteMessageForm::OnOkClick() {
    // The check box may have changed without a text change since.
    if (MessageEntry* e = Current()) e->isText = IsChecked(*LParamIsStringCheckBox);
    for (const MessageEntry& e : working_) {
        if (const std::string why = zul::editor::CheckTemplate(e.templ); !why.empty()) {
            TMessageForm box(this);
            (void)box.ShowText("Send Site Message Form", why, MB_OK | MB_ICONERROR);
            return;
        }
    }
    if (target_) *target_ = working_;
    SetModalResult(1);
}

namespace {
std::unique_ptr<TSendSiteMessageForm>& TheForm() {
    static std::unique_ptr<TSendSiteMessageForm> form;
    return form;
}
} // namespace

TSendSiteMessageForm& SendSiteMessageForm() {
    auto& form = TheForm();
    if (!form) form = std::make_unique<TSendSiteMessageForm>();
    return *form;
}

void FreeSendSiteMessageForm() {
    TheForm().reset();
}

bool EditSiteMessages(TIControl& control, const std::string& caption, zul::site::TIArraySiteMsgs& list) {
    std::vector<MessageEntry> entries;
    for (std::int32_t i = 0; i < list.GetCount(); ++i)
        entries.push_back(MessageEntry{list[i]->index, list[i]->lParamIsText, list[i]->templ});
    TSendSiteMessageForm& form = SendSiteMessageForm();
    form.SetCaption(caption);
    form.SetMessages(&control, &entries);
    if (form.ShowModal() != 1) return false;
    list.Clear(true);
    for (const MessageEntry& e : entries) {
        auto* m = new zul::site::TISiteSendMessage(e.index, e.templ);
        m->lParamIsText = e.isText;
        list.Add(m);
    }
    return true;
}
