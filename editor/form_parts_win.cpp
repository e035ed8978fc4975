#include "editor/form_parts_win.h"

#include "editor/param_layouts.h"

namespace zul::editor {

TComboList::TComboList(vcl::TWinControl* parent, bool editable)
    : vcl::TWinControl(parent), editable_(editable) {
    visible_ = true;
}

void TComboList::SetItems(std::vector<std::string> items) {
    items_ = std::move(items);
    index_ = -1;
    if (!handle_) return;
    SendMessageA(handle_, CB_RESETCONTENT, 0, 0);
    for (const std::string& item : items_)
        SendMessageA(handle_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
}

void TComboList::AddItem(const std::string& item) {
    items_.push_back(item);
    if (handle_) SendMessageA(handle_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
}

void TComboList::DeleteItem(int index) {
    if (index < 0 || index >= Count()) return;
    items_.erase(items_.begin() + index);
    if (handle_) SendMessageA(handle_, CB_DELETESTRING, static_cast<WPARAM>(index), 0);
    index_ = -1;
}

void TComboList::SetItemText(int index, const std::string& text) {
    if (index < 0 || index >= Count()) return;
    const int selected = ItemIndex();
    items_[static_cast<std::size_t>(index)] = text;
    if (handle_) {
        SendMessageA(handle_, CB_DELETESTRING, static_cast<WPARAM>(index), 0);
        SendMessageA(handle_, CB_INSERTSTRING, static_cast<WPARAM>(index),
                     reinterpret_cast<LPARAM>(text.c_str()));
    }
    SetItemIndex(selected);
}

int TComboList::ItemIndex() const {
    if (handle_) return static_cast<int>(SendMessageA(handle_, CB_GETCURSEL, 0, 0));
    return index_;
}

void TComboList::SetItemIndex(int index) {
    index_ = index >= 0 && index < Count() ? index : -1;
    if (handle_) SendMessageA(handle_, CB_SETCURSEL, static_cast<WPARAM>(index_), 0);
    if (index_ >= 0) typed_ = items_[static_cast<std::size_t>(index_)];
}

std::string TComboList::Text() const {
    if (editable_) {
        if (!handle_) return typed_;
        char buf[1024] = "";
        GetWindowTextA(handle_, buf, sizeof buf);
        return buf;
    }
    const int i = ItemIndex();
    return i >= 0 && i < Count() ? items_[static_cast<std::size_t>(i)] : std::string();
}

void TComboList::SetEditText(const std::string& text) {
    typed_ = text;
    if (handle_) SetWindowTextA(handle_, text.c_str());
}

void TComboList::CreateParams(vcl::TCreateParams& p) {
    vcl::TWinControl::CreateParams(p);
    p.className = "COMBOBOX";
    p.systemClass = true;
    p.style =
        WS_CHILD | WS_TABSTOP | WS_VSCROLL | (editable_ ? CBS_DROPDOWN | CBS_AUTOHSCROLL : CBS_DROPDOWNLIST);
    p.height = 220; // the dropped list's height
}

void TComboList::CreateWnd() {
    const int index = index_;
    const std::string typed = typed_;
    SetItems(items_);
    SetItemIndex(index);
    if (editable_) SetEditText(typed);
}

void TComboList::Notify(WORD code) {
    if (code != CBN_SELCHANGE) return;
    index_ = ItemIndex();
    if (onChange) onChange();
}

vcl::TLabel& FormParts::Label(const std::string& text, int x, int y) {
    auto c = std::make_unique<vcl::TLabel>(&form_);
    c->SetCaption(text);
    c->SetBounds(x, y, 0, 0);
    c->SetCaption(text);
    c->Show();
    if (form_.HandleAllocated()) c->HandleNeeded();
    vcl::TLabel& raw = *c;
    owned_.push_back(std::move(c));
    return raw;
}

vcl::TButton& FormParts::Button(const std::string& text, int x, int y, int w, int h,
                                std::function<void()> onClick) {
    auto c = std::make_unique<vcl::TButton>(&form_);
    c->SetText(text);
    c->onClick = std::move(onClick);
    return Keep(std::move(c), x, y, w, h);
}

namespace {
class TReadOnlyEdit : public vcl::TEdit {
  public:
    using vcl::TEdit::TEdit;

  protected:
    void CreateParams(vcl::TCreateParams& p) override {
        vcl::TEdit::CreateParams(p);
        p.style |= ES_READONLY;
    }
};
} // namespace

vcl::TEdit& FormParts::Edit(int x, int y, int w, bool readOnly) {
    if (readOnly) return Keep<vcl::TEdit>(std::make_unique<TReadOnlyEdit>(&form_), x, y, w, 21);
    return Keep(std::make_unique<vcl::TEdit>(&form_), x, y, w, 21);
}

vcl::TCheckBox& FormParts::Check(const std::string& text, int x, int y, int w) {
    auto c = std::make_unique<vcl::TCheckBox>(&form_);
    c->SetText(text);
    return Keep(std::move(c), x, y, w, 18);
}

vcl::TClickButton& FormParts::ClickCheck(const std::string& text, int x, int y, int w,
                                         std::function<void()> onClick) {
    auto c = std::make_unique<vcl::TClickButton>(&form_, static_cast<DWORD>(BS_AUTOCHECKBOX));
    c->SetText(text);
    c->onClick = std::move(onClick);
    return Keep(std::move(c), x, y, w, 18);
}

TComboList& FormParts::Combo(int x, int y, int w, bool editable) {
    auto c = std::make_unique<TComboList>(&form_, editable);
    TComboList& raw = *c;
    c->SetBounds(x, y, w, 220);
    if (form_.HandleAllocated()) c->HandleNeeded();
    owned_.push_back(std::move(c));
    return raw;
}

vcl::TListBox& FormParts::List(int x, int y, int w, int h) {
    return Keep(std::make_unique<vcl::TListBox>(&form_), x, y, w, h);
}

vcl::TRadioGroup& FormParts::Radios(const std::string& caption, std::vector<std::string> items, int x, int y,
                                    int w, int h) {
    auto c = std::make_unique<vcl::TRadioGroup>(&form_, std::move(items), 1);
    c->SetText(caption);
    return Keep(std::move(c), x, y, w, h);
}

void Enable(vcl::TWinControl& control, bool on) {
    if (control.HandleAllocated()) EnableWindow(control.GetHandle(), on ? TRUE : FALSE);
}

int LeadingInt(const std::string& text) {
    return LeadingNumber(text);
}

} // namespace zul::editor
