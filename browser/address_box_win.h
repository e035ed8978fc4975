// The web pane's address box: a combo box whose drop-down list is the
// history of typed addresses (kept in the browser settings file), which
// completes what the user types from that history; and the panel that holds
// it and reports when its drop-down list closes.
#pragma once

#include <windows.h>

#include "browser/source_tabs.h"
#include "platform/vcl/vcl_win.h"

#include <functional>
#include <string>

class TWebBrowseComboBox : public vcl::TWinControl {
  public:
    explicit TWebBrowseComboBox(vcl::TWinControl* parent) : vcl::TWinControl(parent) {}
    ~TWebBrowseComboBox() override;

    // The next text change is not completed (set before the owner sets the
    // text itself, and on Delete and Backspace).
    bool skip = false;

    // The owner's own text: never completed. (The box reports a change made
    // by the program at once or not at all, so the skip ends with the call.)
    void SetAddress(const std::string& text);

    void LoadHistory(const std::string& file, const std::string& section);
    // Into the image of the settings file its owner writes.
    void SaveHistory(IniImage& image, const std::string& section) const;
    void AddToHistory(const std::string& text);
    [[nodiscard]] zul::browser::AddressHistory::Completion FindCompletion(const std::string& text) const {
        return history_.FindCompletion(text);
    }
    [[nodiscard]] const std::vector<std::string>& History() const { return history_.Entries(); }
    // The drop-down list's items, as the window holds them.
    [[nodiscard]] std::vector<std::string> Items();

    // Enter in the box.
    std::function<void()> onEnter;

  protected:
    void CreateParams(vcl::TCreateParams& p) override;
    void CreateWnd() override;
    void Notify(WORD code) override;

  private:
    static LRESULT CALLBACK EditProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
    void Complete();
    void FillItems();
    zul::browser::AddressHistory history_;
    HWND edit_ = nullptr;
};

class TWCBPanel : public vcl::TPanel {
  public:
    explicit TWCBPanel(vcl::TWinControl* parent) : vcl::TPanel(parent) {}
    std::function<void(void* sender)> OnCloseUp;

  protected:
    LRESULT Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) override;
};
