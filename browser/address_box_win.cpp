#include "browser/address_box_win.h"

#include "core/util/ini_image.h"

#include <commctrl.h>

namespace {
// One completion at a time in the whole process: the text a completion sets
// changes the box again, and that change must not be completed.
bool completing = false;
constexpr UINT_PTR kEditSubclass = 1;
} // namespace

TWebBrowseComboBox::~TWebBrowseComboBox() {
    if (edit_) RemoveWindowSubclass(edit_, &EditProc, kEditSubclass);
}

void TWebBrowseComboBox::CreateParams(vcl::TCreateParams& p) {
    vcl::TWinControl::CreateParams(p);
    p.className = "COMBOBOX";
    p.systemClass = true;
    p.style = WS_CHILD | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL;
}

void TWebBrowseComboBox::CreateWnd() {
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    if (GetComboBoxInfo(handle_, &info)) edit_ = info.hwndItem;
    if (edit_) SetWindowSubclass(edit_, &EditProc, kEditSubclass, reinterpret_cast<DWORD_PTR>(this));
    FillItems();
}

LRESULT CALLBACK TWebBrowseComboBox::EditProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                              DWORD_PTR data) {
    auto* box = reinterpret_cast<TWebBrowseComboBox*>(data);
    // The box takes Enter itself: a window that hands its keys to the dialog
    // manager (IsDialogMessage) would press its default button with it.
    if (msg == WM_GETDLGCODE) return vcl::WithReturnKey(DefSubclassProc(wnd, msg, wParam, lParam), lParam);
    if (msg == WM_KEYDOWN && (wParam == VK_DELETE || wParam == VK_BACK)) box->skip = true;
    if (msg == WM_CHAR && wParam == VK_BACK) box->skip = true;
    // With the list dropped down Enter only closes it; the close-up opens
    // the entry chosen.
    if (msg == WM_KEYDOWN && wParam == VK_RETURN && box->handle_ &&
        SendMessageA(box->handle_, CB_GETDROPPEDSTATE, 0, 0)) {
        SendMessageA(box->handle_, CB_SHOWDROPDOWN, FALSE, 0);
        return 0;
    }
    if (msg == WM_KEYDOWN && wParam == VK_RETURN && box->onEnter) {
        // The handler may free the box with its window: nothing after it.
        std::function<void()> enter = box->onEnter;
        enter();
        return 0;
    }
    if (msg == WM_CHAR && (wParam == '\r' || wParam == '\n')) return 0; // no beep for the Enter handled above
    return DefSubclassProc(wnd, msg, wParam, lParam);
}

void TWebBrowseComboBox::FillItems() {
    if (!handle_) return;
    SendMessageA(handle_, CB_RESETCONTENT, 0, 0);
    for (const std::string& e : history_.Entries())
        SendMessageA(handle_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(e.c_str()));
}

std::vector<std::string> TWebBrowseComboBox::Items() {
    std::vector<std::string> out;
    const int n = static_cast<int>(SendMessageA(GetHandle(), CB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
        const int len = static_cast<int>(SendMessageA(handle_, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0));
        std::string s(static_cast<std::size_t>(std::max(len, 0)) + 1, '\0');
        SendMessageA(handle_, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(s.data()));
        s.resize(static_cast<std::size_t>(std::max(len, 0)));
        out.push_back(s);
    }
    return out;
}

void TWebBrowseComboBox::LoadHistory(const std::string& file, const std::string& section) {
    IniImage image;
    (void)image.LoadFromFile(file);
    history_.Load(image, section);
    // Clearing the list clears the edit too: the text stays the owner's.
    const std::string text = GetText();
    FillItems();
    SetAddress(text);
}

void TWebBrowseComboBox::SetAddress(const std::string& text) {
    skip = true;
    SetText(text);
    skip = false;
}

void TWebBrowseComboBox::SaveHistory(IniImage& image, const std::string& section) const {
    history_.Save(image, section);
}

void TWebBrowseComboBox::AddToHistory(const std::string& text) {
    const std::size_t before = history_.Entries().size();
    const bool added = history_.Add(text);
    if (!handle_) return;
    if (added)
        SendMessageA(handle_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(history_.Entries().back().c_str()));
    if (history_.Entries().size() < before + (added ? 1 : 0)) SendMessageA(handle_, CB_DELETESTRING, 0, 0);
}

void TWebBrowseComboBox::Notify(WORD code) {
    if (code == CBN_EDITCHANGE) Complete();
}

void TWebBrowseComboBox::Complete() {
    if (completing) return;
    if (skip) {
        skip = false;
        return;
    }
    const std::string typed = GetText();
    const auto found = history_.FindCompletion(typed);
    if (found.index < 0) return;
    completing = true;
    SendMessageA(handle_, CB_SETCURSEL, static_cast<WPARAM>(found.index), 0);
    SendMessageA(handle_, CB_SETEDITSEL, 0, MAKELPARAM(typed.size(), -1));
    completing = false;
}

LRESULT TWCBPanel::Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) {
    const LRESULT r = vcl::TPanel::Dispatch(msg, wParam, lParam);
    if (msg == WM_COMMAND && HIWORD(wParam) == CBN_CLOSEUP && OnCloseUp) OnCloseUp(this);
    return r;
}
