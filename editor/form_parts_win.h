// The pieces the editor's forms are laid out from: a drop-down list (plain or
// editable), and a bag that owns a form's controls and places them.
#pragma once

#include "platform/vcl/vcl_win.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zul::editor {

// A drop-down list; editable, its text may also be typed.
class TComboList : public vcl::TWinControl {
  public:
    TComboList(vcl::TWinControl* parent, bool editable);
    void SetItems(std::vector<std::string> items);
    void AddItem(const std::string& item);
    void DeleteItem(int index);
    void Clear() { SetItems({}); }
    void SetItemText(int index, const std::string& text);
    [[nodiscard]] int Count() const { return static_cast<int>(items_.size()); }
    [[nodiscard]] const std::string& Item(int i) const { return items_.at(static_cast<std::size_t>(i)); }
    [[nodiscard]] int ItemIndex() const;
    // Selects without calling onChange (-1: none).
    void SetItemIndex(int index);
    // The selected item's text (editable: the typed text).
    [[nodiscard]] std::string Text() const;
    void SetEditText(const std::string& text);
    // The user chose another item.
    std::function<void()> onChange;

  protected:
    void CreateParams(vcl::TCreateParams& p) override;
    void CreateWnd() override;
    void Notify(WORD code) override;

  private:
    std::vector<std::string> items_;
    int index_ = -1;
    bool editable_;
    std::string typed_;
};

// Owns the controls of one form and places them on it.
class FormParts {
  public:
    explicit FormParts(vcl::TWinControl& form) : form_(form) {}
    vcl::TLabel& Label(const std::string& text, int x, int y);
    vcl::TButton& Button(const std::string& text, int x, int y, int w, int h, std::function<void()> onClick);
    vcl::TEdit& Edit(int x, int y, int w, bool readOnly = false);
    vcl::TCheckBox& Check(const std::string& text, int x, int y, int w);
    // A check box that reports its clicks.
    vcl::TClickButton& ClickCheck(const std::string& text, int x, int y, int w,
                                  std::function<void()> onClick);
    TComboList& Combo(int x, int y, int w, bool editable = false);
    vcl::TListBox& List(int x, int y, int w, int h);
    vcl::TRadioGroup& Radios(const std::string& caption, std::vector<std::string> items, int x, int y, int w,
                             int h);

  private:
    template <class T> T& Keep(std::unique_ptr<T> c, int x, int y, int w, int h) {
        c->SetBounds(x, y, w, h);
        c->Show();
        // A form whose window exists makes only the children it had then.
        if (form_.HandleAllocated()) c->HandleNeeded();
        T& raw = *c;
        owned_.push_back(std::move(c));
        return raw;
    }
    vcl::TWinControl& form_;
    std::vector<std::unique_ptr<vcl::TWinControl>> owned_;
};

// Enables or disables a control's window (nothing while it has none).
void Enable(vcl::TWinControl& control, bool on);
// The leading digits of the text (with a sign), 0 when there are none.
[[nodiscard]] int LeadingInt(const std::string& text);

} // namespace zul::editor
