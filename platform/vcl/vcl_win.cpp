#include "platform/vcl/vcl_win.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>

namespace vcl {

TApplication* Application = nullptr;

namespace {

HINSTANCE Instance() {
    return GetModuleHandleA(nullptr);
}

void EnsureClass(const std::string& name, WNDPROC proc) {
    static std::set<std::string> registered;
    if (registered.count(name)) return;
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = proc;
    wc.hInstance = Instance();
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.hIcon = LoadIcon(Instance(), MAKEINTRESOURCE(1));
    if (!wc.hIcon) wc.hIcon = LoadIcon(nullptr, IDI_APPLICATION);
    wc.lpszClassName = name.c_str();
    RegisterClassExA(&wc); // a class another module registered stays usable
    registered.insert(name);
}

std::function<void(TForm&)>& ModalHook() {
    static std::function<void(TForm&)> hook;
    return hook;
}

void AppendModalLog(HWND form) {
    const char* path = std::getenv("ZUL_MODAL_LOG");
    if (!path || !*path) return;
    std::string line;
    char buf[2048];
    GetWindowTextA(form, buf, sizeof buf);
    line += "caption=";
    line += buf;
    for (HWND c = GetWindow(form, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        if (!IsWindowVisible(c)) continue;
        GetWindowTextA(c, buf, sizeof buf);
        std::string t = buf;
        for (auto& ch : t)
            if (ch == '\r' || ch == '\n') ch = ' ';
        line += "|";
        line += t;
    }
    line += "|main=";
    line += (Application && GetCurrentThreadId() == Application->MainThreadId()) ? "1" : "0";
    line += "\n";
    if (FILE* f = std::fopen(path, "ab")) {
        std::fwrite(line.data(), 1, line.size(), f);
        std::fclose(f);
    }
}

} // namespace

HFONT DefaultFont() {
    static HFONT font =
        CreateFontA(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                    CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, "MS Sans Serif");
    return font;
}

LRESULT WithReturnKey(LRESULT code, LPARAM lParam) {
    const auto* key = reinterpret_cast<const MSG*>(lParam);
    if (key && (key->message == WM_KEYDOWN || key->message == WM_CHAR) && key->wParam == VK_RETURN)
        return code | DLGC_WANTMESSAGE;
    return code;
}

namespace {
std::map<int, HCURSOR>& Cursors() {
    static std::map<int, HCURSOR> table;
    return table;
}
} // namespace

void SetScreenCursor(int number, HCURSOR cursor) {
    Cursors()[number] = cursor;
}

HCURSOR ScreenCursor(int number) {
    auto it = Cursors().find(number);
    return it == Cursors().end() ? nullptr : it->second;
}

void SetModalHook(std::function<void(TForm&)> hook) {
    ModalHook() = std::move(hook);
}

// ---------------------------------------------------------------- TWinControl

TWinControl::TWinControl(TWinControl* parent) : parent_(parent) {
    if (parent_) parent_->children_.push_back(this);
}

TWinControl::~TWinControl() {
    if (parent_) {
        auto& c = parent_->children_;
        c.erase(std::remove(c.begin(), c.end(), this), c.end());
    }
    for (auto* child : children_)
        child->parent_ = nullptr;
    DestroyHandle();
}

void TWinControl::CreateParams(TCreateParams& p) {
    p.className = "TWinControl";
    p.caption = text_;
    p.style = WS_CHILD | WS_CLIPSIBLINGS;
    p.x = left_;
    p.y = top_;
    p.width = width_;
    p.height = height_;
    p.parent = parent_ ? parent_->GetHandle() : parentWnd_;
    if (!p.parent) p.style = WS_POPUP;
}

HWND TWinControl::GetHandle() {
    if (handle_) return handle_;
    TCreateParams p;
    CreateParams(p);
    // Making the parent's window makes its children's too, this one included.
    if (handle_) return handle_;
    if (visible_) p.style |= WS_VISIBLE;
    if (p.systemClass) {
        handle_ = CreateWindowExA(p.exStyle, p.className.c_str(), p.caption.c_str(), p.style, p.x, p.y,
                                  p.width, p.height, p.parent, nullptr, Instance(), nullptr);
        if (!handle_) return nullptr;
        SetWindowLongPtrA(handle_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        systemProc_ = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(handle_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SubclassProc)));
    } else {
        EnsureClass(p.className, &StaticWndProc);
        HWND h = CreateWindowExA(p.exStyle, p.className.c_str(), p.caption.c_str(), p.style, p.x, p.y,
                                 p.width, p.height, p.parent, nullptr, Instance(), this);
        if (!h) return nullptr;
        handle_ = h;
    }
    SendMessageA(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(DefaultFont()), 0);
    for (auto* child : children_)
        child->GetHandle();
    ApplyTabOrder();
    CreateWnd();
    return handle_;
}

void TWinControl::SetColor(int sysColor) {
    if (color_ == sysColor) return;
    color_ = sysColor;
    Invalidate();
}

void TWinControl::DestroyHandle() {
    if (!handle_) return;
    HWND h = handle_;
    for (auto* child : children_)
        child->handle_ = nullptr; // destroyed with their parent below
    DestroyWindow(h);
    handle_ = nullptr;
}

void TWinControl::RecreateWnd() {
    if (!handle_) return;
    DestroyHandle();
    GetHandle();
}

void TWinControl::SetParentWindow(HWND parent) {
    parentWnd_ = parent;
    if (handle_) ::SetParent(handle_, parent);
}

void TWinControl::SetParent(TWinControl* parent) {
    if (parent == parent_) return;
    if (parent_) {
        auto& c = parent_->children_;
        c.erase(std::remove(c.begin(), c.end(), this), c.end());
    }
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    if (!handle_) return;
    HWND newParent = parent_ ? (parent_->HandleAllocated() ? parent_->GetHandle() : nullptr) : parentWnd_;
    if (parent_ && !newParent) {
        // The new parent has no window yet: this one is made again with it.
        DestroyHandle();
        return;
    }
    ::SetParent(handle_, newParent);
}

void TWinControl::SetBounds(int left, int top, int width, int height) {
    const bool sized = width != width_ || height != height_;
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    if (!handle_) return;
    // The window's notice of the change finds the new size taken over already.
    MoveWindow(handle_, left, top, width, height, TRUE);
    if (sized) Resize();
}

void TWinControl::SetVisible(bool v) {
    visible_ = v;
    if (v) GetHandle();
    if (handle_) ShowWindow(handle_, v ? SW_SHOWNORMAL : SW_HIDE);
}

void TWinControl::SetText(const std::string& text) {
    text_ = text;
    if (handle_) SetWindowTextA(handle_, text.c_str());
}

std::string TWinControl::GetText() const {
    if (!handle_) return text_;
    int n = GetWindowTextLengthA(handle_);
    std::string s(static_cast<size_t>(n) + 1, '\0');
    int got = GetWindowTextA(handle_, s.data(), n + 1);
    s.resize(static_cast<size_t>(std::max(got, 0)));
    return s;
}

void TWinControl::SetTabOrder(int order) {
    tabOrder_ = order;
    if (parent_) parent_->ApplyTabOrder();
}

void TWinControl::ApplyTabOrder() {
    if (!handle_) return;
    std::vector<TWinControl*> ordered;
    for (auto* c : children_)
        if (c->tabOrder_ >= 0 && c->handle_) ordered.push_back(c);
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](auto* a, auto* b) { return a->tabOrder_ < b->tabOrder_; });
    HWND after = HWND_TOP;
    for (auto* c : ordered) {
        SetWindowPos(c->handle_, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        after = c->handle_;
    }
}

void TWinControl::SetFocus() {
    if (GetHandle()) ::SetFocus(handle_);
}

void TWinControl::Invalidate() {
    if (handle_) InvalidateRect(handle_, nullptr, TRUE);
}

TForm* TWinControl::GetParentForm() {
    TWinControl* c = this;
    while (c->parent_)
        c = c->parent_;
    return dynamic_cast<TForm*>(c);
}

LRESULT TWinControl::DefaultHandler(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (systemProc_) return CallWindowProcA(systemProc_, handle_, msg, wParam, lParam);
    return DefWindowProcA(handle_, msg, wParam, lParam);
}

LRESULT TWinControl::Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_COMMAND:
        if (lParam) {
            auto* child = reinterpret_cast<TWinControl*>(
                GetWindowLongPtrA(reinterpret_cast<HWND>(lParam), GWLP_USERDATA));
            if (child && child->parent_ == this) {
                child->Notify(HIWORD(wParam));
                return 0;
            }
        }
        break;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN: {
        auto* child =
            reinterpret_cast<TWinControl*>(GetWindowLongPtrA(reinterpret_cast<HWND>(lParam), GWLP_USERDATA));
        if (!child || child->parent_ != this || child->color_ == kOwnColor) break;
        // The default answer sets the text colours (grey text when disabled);
        // only the background is the control's.
        (void)DefaultHandler(msg, wParam, lParam);
        SetBkColor(reinterpret_cast<HDC>(wParam), GetSysColor(child->color_));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(child->color_));
    }
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        auto* child = header
                          ? reinterpret_cast<TWinControl*>(GetWindowLongPtrA(header->hwndFrom, GWLP_USERDATA))
                          : nullptr;
        LRESULT result = 0;
        if (child && child->parent_ == this && child->handle_ == header->hwndFrom &&
            child->Notified(*header, result))
            return result;
        break;
    }
    case WM_DRAWITEM: {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        // Controls are made without an id, so wParam is 0 for them as for a
        // menu: a menu's item is told apart by its type.
        auto* child = item && item->CtlType != ODT_MENU
                          ? reinterpret_cast<TWinControl*>(GetWindowLongPtrA(item->hwndItem, GWLP_USERDATA))
                          : nullptr;
        if (child && child->parent_ == this) {
            child->DrawItem(*item);
            return TRUE;
        }
        break;
    }
    case WM_WINDOWPOSCHANGED: {
        auto* wp = reinterpret_cast<WINDOWPOS*>(lParam);
        if (!(wp->flags & SWP_NOMOVE)) {
            left_ = wp->x;
            top_ = wp->y;
        }
        if (!(wp->flags & SWP_NOSIZE) && (width_ != wp->cx || height_ != wp->cy)) {
            width_ = wp->cx;
            height_ = wp->cy;
            LRESULT r = DefaultHandler(msg, wParam, lParam);
            Resize();
            return r;
        }
        break;
    }
    default:
        break;
    }
    return DefaultHandler(msg, wParam, lParam);
}

LRESULT TWinControl::SafeDispatch(UINT msg, WPARAM wParam, LPARAM lParam) {
    try {
        LRESULT r = Dispatch(msg, wParam, lParam);
        if (msg == WM_NCDESTROY) {
            if (systemProc_)
                SetWindowLongPtrA(handle_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(systemProc_));
            SetWindowLongPtrA(handle_, GWLP_USERDATA, 0);
            handle_ = nullptr;
            systemProc_ = nullptr;
        }
        return r;
    } catch (...) {
        bool handled = false;
        try {
            handled = HandleDispatchException();
        } catch (...) {
        }
        if (!handled && Application) Application->NoteHandlerException(this);
        return 0;
    }
}

LRESULT CALLBACK TWinControl::StaticWndProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NCCREATE) {
        auto* cs = reinterpret_cast<CREATESTRUCTA*>(lParam);
        auto* self = static_cast<TWinControl*>(cs->lpCreateParams);
        SetWindowLongPtrA(h, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        if (self) self->handle_ = h;
    }
    auto* self = reinterpret_cast<TWinControl*>(GetWindowLongPtrA(h, GWLP_USERDATA));
    if (!self) return DefWindowProcA(h, msg, wParam, lParam);
    return self->SafeDispatch(msg, wParam, lParam);
}

LRESULT CALLBACK TWinControl::SubclassProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<TWinControl*>(GetWindowLongPtrA(h, GWLP_USERDATA));
    if (!self) return DefWindowProcA(h, msg, wParam, lParam);
    return self->SafeDispatch(msg, wParam, lParam);
}

// ---------------------------------------------------------------- controls

TLabel::TLabel(TWinControl* parent) : TWinControl(parent) {
    visible_ = true;
}

void TLabel::CreateParams(TCreateParams& p) {
    TWinControl::CreateParams(p);
    p.className = "STATIC";
    p.systemClass = true;
    p.style = WS_CHILD | SS_LEFT | SS_NOPREFIX;
}

void TLabel::Adjust() {
    if (!autoSize_) return;
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, DefaultFont());
    RECT r{0, 0, wordWrap_ ? width_ : 0, 0};
    UINT flags = DT_CALCRECT | DT_NOPREFIX | (wordWrap_ ? DT_WORDBREAK : 0);
    DrawTextA(dc, text_.c_str(), static_cast<int>(text_.size()), &r, flags);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    if (wordWrap_)
        SetBounds(left_, top_, width_, r.bottom - r.top);
    else
        SetBounds(left_, top_, r.right - r.left, r.bottom - r.top);
}

TButton::TButton(TWinControl* parent) : TWinControl(parent) {}

void TButton::CreateParams(TCreateParams& p) {
    TWinControl::CreateParams(p);
    p.className = "BUTTON";
    p.systemClass = true;
    p.style = WS_CHILD | WS_TABSTOP | (isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
}

void TButton::Click() {
    if (onClick) onClick();
    if (modalResult != 0)
        if (TForm* f = GetParentForm()) f->SetModalResult(modalResult);
}

void TButton::Notify(WORD code) {
    if (code == BN_CLICKED) Click();
}

TCheckBox::TCheckBox(TWinControl* parent) : TWinControl(parent) {}

void TCheckBox::CreateParams(TCreateParams& p) {
    TWinControl::CreateParams(p);
    p.className = "BUTTON";
    p.systemClass = true;
    p.style = WS_CHILD | WS_TABSTOP | BS_AUTOCHECKBOX;
}

bool TCheckBox::Checked() const {
    if (handle_) return SendMessageA(handle_, BM_GETCHECK, 0, 0) == BST_CHECKED;
    return checked_;
}

void TCheckBox::SetChecked(bool v) {
    checked_ = v;
    if (handle_) SendMessageA(handle_, BM_SETCHECK, v ? BST_CHECKED : BST_UNCHECKED, 0);
}

void TCheckBox::CreateWnd() {
    if (checked_) SendMessageA(handle_, BM_SETCHECK, BST_CHECKED, 0);
}

void TCheckBox::Notify(WORD code) {
    if (code == BN_CLICKED) checked_ = Checked();
}

TEdit::TEdit(TWinControl* parent) : TWinControl(parent) {
    visible_ = true;
}

void TEdit::CreateParams(TCreateParams& p) {
    TWinControl::CreateParams(p);
    p.className = "EDIT";
    p.systemClass = true;
    p.style = WS_CHILD | WS_TABSTOP | ES_AUTOHSCROLL | (password_ ? ES_PASSWORD : 0);
    p.exStyle = WS_EX_CLIENTEDGE;
}

void TEdit::Notify(WORD code) {
    if (code == EN_CHANGE && onChange) onChange();
}

bool TClickButton::Checked() const {
    if (handle_) return SendMessageA(handle_, BM_GETCHECK, 0, 0) == BST_CHECKED;
    return checked_;
}

void TClickButton::SetChecked(bool v) {
    checked_ = v;
    if (handle_) SendMessageA(handle_, BM_SETCHECK, v ? BST_CHECKED : BST_UNCHECKED, 0);
}

void TClickButton::CreateParams(TCreateParams& p) {
    TWinControl::CreateParams(p);
    p.className = "BUTTON";
    p.systemClass = true;
    p.style = WS_CHILD | WS_TABSTOP | style_;
}

void TClickButton::CreateWnd() {
    if (checked_) SendMessageA(handle_, BM_SETCHECK, BST_CHECKED, 0);
}

void TClickButton::Notify(WORD code) {
    if (code != BN_CLICKED) return;
    checked_ = Checked();
    if (onClick) onClick();
}

namespace {
// A choice of a radio group: shown with the group, its window made with the
// group's (making it earlier would make the group a window of its own before
// it has its parent).
class TGroupChoice : public TClickButton {
  public:
    TGroupChoice(TWinControl* parent, DWORD style) : TClickButton(parent, style) { visible_ = true; }
    // The group's choice, kept for the window made later.
    void Choose(bool on) {
        chosen_ = on;
        SetChecked(on);
    }

  protected:
    void CreateWnd() override {
        TClickButton::CreateWnd();
        if (chosen_) SendMessageA(GetHandle(), BM_SETCHECK, BST_CHECKED, 0);
    }

  private:
    bool chosen_ = false;
};
} // namespace

TRadioGroup::TRadioGroup(TWinControl* parent, std::vector<std::string> items, int columns)
    : TWinControl(parent), columns_(std::max(columns, 1)) {
    for (std::size_t i = 0; i < items.size(); ++i) {
        auto b = std::make_unique<TGroupChoice>(this, BS_AUTORADIOBUTTON | (i == 0 ? WS_GROUP : 0));
        b->SetText(items[i]);
        b->onClick = [this] {
            if (onClick) onClick();
        };
        buttons_.push_back(std::move(b));
    }
}

void TRadioGroup::CreateWnd() {
    // Bounds set before the window existed laid nothing out.
    Resize();
}

void TRadioGroup::CreateParams(TCreateParams& p) {
    TWinControl::CreateParams(p);
    p.className = "TRadioGroup";
    p.style = WS_CHILD | WS_CLIPSIBLINGS;
}

void TRadioGroup::Resize() {
    const int rows = (static_cast<int>(buttons_.size()) + columns_ - 1) / columns_;
    const int columnWidth = (Width() - 16) / columns_;
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        const int col = static_cast<int>(i) / std::max(rows, 1);
        const int row = static_cast<int>(i) % std::max(rows, 1);
        buttons_[i]->SetBounds(8 + col * columnWidth, 4 + row * 18, columnWidth - 4, 17);
    }
}

int TRadioGroup::ItemIndex() const {
    for (std::size_t i = 0; i < buttons_.size(); ++i)
        if (buttons_[i]->Checked()) return static_cast<int>(i);
    return -1;
}

void TRadioGroup::SetItemIndex(int index) {
    for (std::size_t i = 0; i < buttons_.size(); ++i)
        static_cast<TGroupChoice*>(buttons_[i].get())->Choose(static_cast<int>(i) == index);
}

void TRadioGroup::SetEnabled(bool on) {
    EnableWindow(GetHandle(), on ? TRUE : FALSE);
    for (auto& b : buttons_)
        EnableWindow(b->GetHandle(), on ? TRUE : FALSE);
}

void TEdit::SetPassword(bool on) {
    password_ = on;
    // A window made already changes its mask in place (the style bit follows).
    if (HandleAllocated()) {
        ::SendMessageA(GetHandle(), EM_SETPASSWORDCHAR, on ? '*' : 0, 0);
        ::InvalidateRect(GetHandle(), nullptr, TRUE);
    }
}

// ---------------------------------------------------------------- scrolling, painting

void TScrollingWinControl::CreateParams(TCreateParams& p) {
    TWinControl::CreateParams(p);
    p.className = "TScrollingWinControl";
}

void TScrollingWinControl::ScrollTo(int x, int y) {
    int dx = x - scrollX_, dy = y - scrollY_;
    scrollX_ = x;
    scrollY_ = y;
    if (dx == 0 && dy == 0) return;
    for (auto* c : children_)
        c->SetBounds(c->Left() - dx, c->Top() - dy, c->Width(), c->Height());
}

void TCustomControl::CreateParams(TCreateParams& p) {
    TWinControl::CreateParams(p);
    p.className = "TCustomControl";
}

LRESULT TCustomControl::Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(handle_, &ps);
        Paint(dc);
        EndPaint(handle_, &ps);
        return 0;
    }
    return TWinControl::Dispatch(msg, wParam, lParam);
}

void TPanel::CreateParams(TCreateParams& p) {
    TCustomControl::CreateParams(p);
    p.className = "TPanel";
}

void TPanel::Paint(HDC dc) {
    RECT r;
    GetClientRect(handle_, &r);
    FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    for (TBevelCut cut : {bevelOuter, bevelInner}) {
        if (cut == TBevelCut::None) continue;
        DrawEdge(dc, &r, cut == TBevelCut::Raised ? BDR_RAISEDINNER : BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
    }
    if (text_.empty()) return;
    SetBkMode(dc, TRANSPARENT);
    HGDIOBJ old = SelectObject(dc, DefaultFont());
    DrawTextA(dc, text_.c_str(), -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, old);
}

HWND AttachToolTip(HWND owner, HWND tool, const std::string& text) {
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_WIN95_CLASSES};
    InitCommonControlsEx(&icc);
    HWND tip = CreateWindowExA(
        WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
        CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr, GetModuleHandleA(nullptr), nullptr);
    if (!tip) return nullptr;
    // The first version's size: older common controls refuse the longer record.
    TOOLINFOA ti{};
    ti.cbSize = TTTOOLINFOA_V1_SIZE;
    ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    ti.hwnd = owner;
    ti.uId = reinterpret_cast<UINT_PTR>(tool);
    ti.lpszText = const_cast<char*>(text.c_str()); // copied by the tip
    SendMessageA(tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&ti));
    return tip;
}

TPageControl::TPageControl(TWinControl* parent) : TWinControl(parent) {
    static const bool registered = [] {
        INITCOMMONCONTROLSEX icc{sizeof icc, ICC_TAB_CLASSES};
        return InitCommonControlsEx(&icc) != FALSE;
    }();
    (void)registered;
    visible_ = true;
}

void TPageControl::CreateParams(TCreateParams& p) {
    TWinControl::CreateParams(p);
    p.className = WC_TABCONTROLA;
    p.systemClass = true;
    // The pages lie over the strip as its siblings: it must not paint over them.
    p.style = WS_CHILD | WS_TABSTOP | WS_CLIPSIBLINGS;
}

void TPageControl::AddPage(TWinControl& page, const std::string& caption) {
    pages_.push_back(&page);
    captions_.push_back(caption);
    // A strip made already takes the tab at once; otherwise making it shows
    // the active page (showing it here would make the windows around it, the
    // form's included, before their owners are built).
    if (handle_) {
        TCITEMA item{};
        item.mask = TCIF_TEXT;
        item.pszText = captions_.back().data();
        (void)TabCtrl_InsertItem(handle_, PageCount() - 1, &item);
        page.SetVisible(pages_.size() == 1);
    } else if (pages_.size() > 1) {
        page.SetVisible(false);
    }
}

void TPageControl::CreateWnd() {
    for (std::size_t i = 0; i < captions_.size(); ++i) {
        TCITEMA item{};
        item.mask = TCIF_TEXT;
        item.pszText = const_cast<char*>(captions_[i].c_str());
        (void)TabCtrl_InsertItem(handle_, static_cast<int>(i), &item);
    }
    SetActivePage(active_);
}

RECT TPageControl::PageArea() {
    RECT r{Left(), Top(), Left() + Width(), Top() + Height()};
    if (HandleAllocated()) TabCtrl_AdjustRect(handle_, FALSE, &r);
    return r;
}

void TPageControl::SetActivePage(int index) {
    if (index < 0 || index >= PageCount()) return;
    active_ = index;
    if (HandleAllocated()) (void)TabCtrl_SetCurSel(handle_, index);
    const RECT area = PageArea();
    for (int i = 0; i < PageCount(); ++i) {
        pages_[static_cast<std::size_t>(i)]->SetBounds(area.left, area.top, area.right - area.left,
                                                       area.bottom - area.top);
        pages_[static_cast<std::size_t>(i)]->SetVisible(i == index);
    }
    // The pages are the strip's siblings: the shown one must lie above it in
    // the z-order, or the strip paints over it.
    TWinControl* page = pages_[static_cast<std::size_t>(index)];
    if (page->HandleAllocated())
        SetWindowPos(page->GetHandle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void TPageControl::SelectionChanged() {
    SetActivePage(TabCtrl_GetCurSel(handle_));
    if (onChange) onChange();
}

void DrawPixels(HDC dc, const zul::pic::Bitmap& pixels, int x, int y, int w, int h) {
    if (pixels.Empty()) return;
    struct {
        BITMAPINFOHEADER h;
        RGBQUAD colors[256];
    } bi{};
    bi.h.biSize = sizeof(bi.h);
    bi.h.biWidth = pixels.Width();
    bi.h.biHeight = -pixels.Height();
    bi.h.biPlanes = 1;
    if (pixels.Format() == zul::pic::PixelFormat::Indexed8) {
        bi.h.biBitCount = 8;
        for (int i = 0; i < 256; ++i) {
            const auto& c = pixels.Palette()[static_cast<size_t>(i)];
            bi.colors[i] = RGBQUAD{c.b, c.g, c.r, 0};
        }
    } else {
        bi.h.biBitCount = 24;
    }
    int oldMode = SetStretchBltMode(dc, COLORONCOLOR);
    StretchDIBits(dc, x, y, w, h, 0, 0, pixels.Width(), pixels.Height(), pixels.Bits(),
                  reinterpret_cast<BITMAPINFO*>(&bi), DIB_RGB_COLORS, SRCCOPY);
    SetStretchBltMode(dc, oldMode);
}

TImage::TImage(TWinControl* parent) : TWinControl(parent) {
    visible_ = true;
}

void TImage::CreateParams(TCreateParams& p) {
    TWinControl::CreateParams(p);
    p.className = "TImage";
}

void TImage::SetPicture(const zul::pic::TPicture& picture) {
    picture_ = picture;
    Changed();
}

void TImage::SetStretch(bool v) {
    stretch_ = v;
    Changed();
}

void TImage::SetCenter(bool v) {
    center_ = v;
    Changed();
}

void TImage::SetTransparent(bool v) {
    transparent_ = v;
    Changed();
}

void TImage::SetAutoSize(bool v) {
    autoSize_ = v;
    Changed();
}

void TImage::Changed() {
    if (autoSize_ && !stretch_ && picture_.HasGraphic())
        SetBounds(left_, top_, picture_.Width(), picture_.Height());
    Invalidate();
}

LRESULT TImage::Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg != WM_PAINT) return TWinControl::Dispatch(msg, wParam, lParam);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(handle_, &ps);
    const zul::pic::Bitmap& b = picture_.Pixels();
    if (!b.Empty()) {
        RECT r;
        GetClientRect(handle_, &r);
        int w = stretch_ ? r.right : b.Width(), h = stretch_ ? r.bottom : b.Height();
        int x = (center_ && !stretch_) ? (r.right - w) / 2 : 0;
        int y = (center_ && !stretch_) ? (r.bottom - h) / 2 : 0;
        if (!transparent_) {
            DrawPixels(dc, b, x, y, w, h);
        } else {
            // The key colour is left out: the picture goes through a memory
            // bitmap and is copied with that colour transparent.
            HDC mem = CreateCompatibleDC(dc);
            HBITMAP bmp = CreateCompatibleBitmap(dc, w, h);
            HGDIOBJ old = SelectObject(mem, bmp);
            DrawPixels(mem, b, 0, 0, w, h);
            zul::pic::Rgb key = b.Pixel(0, b.Height() - 1);
            TransparentBlt(dc, x, y, w, h, mem, 0, 0, w, h, RGB(key.r, key.g, key.b));
            SelectObject(mem, old);
            DeleteObject(bmp);
            DeleteDC(mem);
        }
    }
    EndPaint(handle_, &ps);
    return 0;
}

TListBox::TListBox(TWinControl* parent) : TWinControl(parent) {
    visible_ = true;
}

void TListBox::CreateParams(TCreateParams& p) {
    TWinControl::CreateParams(p);
    p.className = "LISTBOX";
    p.systemClass = true;
    p.style = WS_CHILD | WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT |
              (multiSelect ? LBS_EXTENDEDSEL : 0);
    p.exStyle = WS_EX_CLIENTEDGE;
}

void TListBox::CreateWnd() {
    for (std::size_t i = 0; i < items_.size(); ++i) {
        SendMessageA(handle_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(items_[i].c_str()));
        if (selected_[i]) SetSelected(static_cast<int>(i), true);
    }
}

void TListBox::AddItem(const std::string& text) {
    items_.push_back(text);
    selected_.push_back(false);
    if (handle_) SendMessageA(handle_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

void TListBox::Clear() {
    items_.clear();
    selected_.clear();
    if (handle_) SendMessageA(handle_, LB_RESETCONTENT, 0, 0);
}

bool TListBox::Selected(int i) const {
    if (i < 0 || i >= Count()) return false;
    if (!handle_) return selected_[static_cast<std::size_t>(i)];
    if (multiSelect) return SendMessageA(handle_, LB_GETSEL, static_cast<WPARAM>(i), 0) > 0;
    return SendMessageA(handle_, LB_GETCURSEL, 0, 0) == i;
}

void TListBox::SetSelected(int i, bool on) {
    if (i < 0 || i >= Count()) return;
    selected_[static_cast<std::size_t>(i)] = on;
    if (!handle_) return;
    if (multiSelect)
        SendMessageA(handle_, LB_SETSEL, on ? TRUE : FALSE, static_cast<LPARAM>(i));
    else
        SendMessageA(handle_, LB_SETCURSEL, on ? static_cast<WPARAM>(i) : static_cast<WPARAM>(-1), 0);
}

int TListBox::SelCount() const {
    int n = 0;
    for (int i = 0; i < Count(); ++i)
        n += Selected(i) ? 1 : 0;
    return n;
}

void TListBox::Notify(WORD code) {
    if (code == LBN_SELCHANGE && onClick) onClick();
}

TCheckListBox::TCheckListBox(TWinControl* parent) : TListBox(parent) {}

void TCheckListBox::CreateParams(TCreateParams& p) {
    TListBox::CreateParams(p);
    p.style |= LBS_OWNERDRAWFIXED | LBS_HASSTRINGS;
}

void TCheckListBox::SetChecked(int i, bool on) {
    if (i < 0 || i >= Count()) return;
    checked_[static_cast<std::size_t>(i)] = on;
    Invalidate();
}

void TCheckListBox::ToggleChecked(int i) {
    if (i < 0 || i >= Count()) return;
    SetChecked(i, !Checked(i));
    if (onClickCheck) onClickCheck();
}

LRESULT TCheckListBox::Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_LBUTTONDOWN) {
        const LRESULT hit = SendMessageA(handle_, LB_ITEMFROMPOINT, 0, lParam);
        const int height = static_cast<int>(SendMessageA(handle_, LB_GETITEMHEIGHT, 0, 0));
        const LRESULT r = TListBox::Dispatch(msg, wParam, lParam);
        // A click on the box (the item's first square) turns it over.
        if (!HIWORD(hit) && static_cast<short>(LOWORD(lParam)) < height) ToggleChecked(LOWORD(hit));
        return r;
    }
    if (msg == WM_KEYDOWN && wParam == VK_SPACE) {
        const LRESULT caret = SendMessageA(handle_, LB_GETCARETINDEX, 0, 0);
        if (caret >= 0) ToggleChecked(static_cast<int>(caret));
        return 0;
    }
    return TListBox::Dispatch(msg, wParam, lParam);
}

void TCheckListBox::DrawItem(const DRAWITEMSTRUCT& item) {
    if (item.itemID == static_cast<UINT>(-1)) return;
    const int i = static_cast<int>(item.itemID);
    RECT r = item.rcItem;
    const bool selected = (item.itemState & ODS_SELECTED) != 0;
    FillRect(item.hDC, &r, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    const int side = r.bottom - r.top;
    RECT box{r.left + 1, r.top + 1, r.left + side - 1, r.bottom - 1};
    DrawFrameControl(item.hDC, &box, DFC_BUTTON,
                     DFCS_BUTTONCHECK | DFCS_FLAT | (i < Count() && Checked(i) ? DFCS_CHECKED : 0));
    RECT text{r.left + side + 2, r.top, r.right, r.bottom};
    SetBkMode(item.hDC, TRANSPARENT);
    SetTextColor(item.hDC, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    HGDIOBJ old = SelectObject(item.hDC, DefaultFont());
    if (i < Count())
        DrawTextA(item.hDC, Item(i).c_str(), -1, &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    SelectObject(item.hDC, old);
    if (item.itemState & ODS_FOCUS) DrawFocusRect(item.hDC, &r);
}

TProgressBar::TProgressBar(TWinControl* parent) : TWinControl(parent) {
    visible_ = true;
    static const bool registered = [] {
        INITCOMMONCONTROLSEX icc{sizeof icc, ICC_PROGRESS_CLASS};
        return InitCommonControlsEx(&icc) != FALSE;
    }();
    (void)registered;
}

void TProgressBar::CreateParams(TCreateParams& p) {
    TWinControl::CreateParams(p);
    p.className = PROGRESS_CLASSA;
    p.systemClass = true;
    p.style = WS_CHILD;
}

void TProgressBar::CreateWnd() {
    SendMessageA(handle_, PBM_SETRANGE32, static_cast<WPARAM>(min_), static_cast<LPARAM>(max_));
    SendMessageA(handle_, PBM_SETPOS, static_cast<WPARAM>(position_), 0);
}

void TProgressBar::SetRange(int min, int max) {
    min_ = min;
    max_ = max;
    if (handle_) SendMessageA(handle_, PBM_SETRANGE32, static_cast<WPARAM>(min), static_cast<LPARAM>(max));
}

void TProgressBar::SetPosition(int position) {
    position_ = position;
    if (handle_) SendMessageA(handle_, PBM_SETPOS, static_cast<WPARAM>(position), 0);
}

// ---------------------------------------------------------------- TSplitter

void TSplitter::CreateParams(TCreateParams& p) {
    TCustomControl::CreateParams(p);
    p.className = "TSplitter";
}

void TSplitter::Paint(HDC dc) {
    RECT r;
    GetClientRect(handle_, &r);
    FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    if (beveled) DrawEdge(dc, &r, BDR_RAISEDINNER, BF_RECT);
}

void TSplitter::MouseDown(int screenPos) {
    dragging_ = true;
    grabbedAt_ = screenPos;
    startPos_ = vertical ? left_ : top_;
    startSize_ = resizeControl ? (vertical ? resizeControl->Width() : resizeControl->Height()) : 0;
    SetCapture(handle_);
}

void TSplitter::MouseMove(int screenPos) {
    if (!dragging_) return;
    int delta = screenPos - grabbedAt_;
    if (resizeControl) {
        int size = std::max(startSize_ + delta, minSize);
        delta = size - startSize_;
        if (vertical)
            resizeControl->SetWidth(size);
        else
            resizeControl->SetHeight(size);
    }
    if (vertical)
        SetLeft(startPos_ + delta);
    else
        SetTop(startPos_ + delta);
}

void TSplitter::MouseUp() {
    if (!dragging_) return;
    dragging_ = false;
    ReleaseCapture();
}

LRESULT TSplitter::Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_MOUSEMOVE: {
        POINT pt{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        ClientToScreen(handle_, &pt);
        int pos = vertical ? pt.x : pt.y;
        if (msg == WM_LBUTTONDOWN)
            MouseDown(pos);
        else
            MouseMove(pos);
        return 0;
    }
    case WM_LBUTTONUP:
        MouseUp();
        return 0;
    case WM_SETCURSOR:
        SetCursor(LoadCursor(nullptr, vertical ? IDC_SIZEWE : IDC_SIZENS));
        return TRUE;
    default:
        return TCustomControl::Dispatch(msg, wParam, lParam);
    }
}

// ---------------------------------------------------------------- TForm

TForm::TForm(TForm* owner) : TScrollingWinControl(nullptr), owner_(owner) {
    if (Application) Application->Register(this);
}

TForm::~TForm() {
    if (Application) Application->Unregister(this);
    DestroyHandle();
}

void TForm::CreateParams(TCreateParams& p) {
    p.className = windowClassName;
    p.caption = text_;
    p.x = left_;
    p.y = top_;
    p.width = width_;
    p.height = height_;
    if (owner_)
        p.parent = owner_->GetHandle();
    else if (parentWnd_)
        p.parent = parentWnd_;
    else if (Application)
        p.parent = Application->Handle();
    switch (borderStyle) {
    case TBorderStyle::None:
        p.style = WS_POPUP | WS_CLIPCHILDREN;
        break;
    case TBorderStyle::Dialog:
        p.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
        p.exStyle = WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE;
        break;
    case TBorderStyle::Sizeable:
        p.style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
        p.exStyle = WS_EX_WINDOWEDGE;
        break;
    }
}

void TForm::SetClientSize(int width, int height) {
    TCreateParams p;
    CreateParams(p);
    RECT r{0, 0, width, height};
    AdjustWindowRectEx(&r, p.style, FALSE, p.exStyle);
    SetBounds(left_, top_, r.right - r.left, r.bottom - r.top);
}

void TForm::SetActiveControl(TWinControl* c) {
    activeControl_ = c;
    if (auto* b = dynamic_cast<TButton*>(c); b && handle_)
        SendMessageA(handle_, DM_SETDEFID, static_cast<WPARAM>(GetDlgCtrlID(b->GetHandle())), 0);
    if (c && handle_ && IsWindowVisible(handle_)) c->SetFocus();
}

void TForm::Close() {
    DoClose();
    if (inModal_) {
        if (modalResult_ == 0) modalResult_ = 2;
    } else {
        Hide();
    }
}

namespace {

// A form that holds a button of the system's kind (shown or not) is a dialog:
// its keys go to the dialog manager whether it runs modally or not.
bool HasDialogButtons(const TWinControl& form) {
    std::vector<TWinControl*> stack(form.Controls().begin(), form.Controls().end());
    while (!stack.empty()) {
        TWinControl* c = stack.back();
        stack.pop_back();
        if (dynamic_cast<TButton*>(c)) return true;
        stack.insert(stack.end(), c->Controls().begin(), c->Controls().end());
    }
    return false;
}

// Where a top-level form stands when it is shown: centred on the screen when
// it asks for that, else where its bounds say.
void ApplyPlacement(TForm& form) {
    if (!form.centerOnScreen || !form.HandleAllocated()) return;
    if ((GetWindowLongPtrA(form.GetHandle(), GWL_STYLE) & WS_CHILD) != 0) return;
    const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    form.SetBounds((sw - form.Width()) / 2, (sh - form.Height()) / 2, form.Width(), form.Height());
}

} // namespace

TButton* TForm::FindButton(bool wantCancel) {
    std::vector<TWinControl*> stack(children_.begin(), children_.end());
    while (!stack.empty()) {
        auto* c = stack.back();
        stack.pop_back();
        if (auto* b = dynamic_cast<TButton*>(c); b && b->Visible()) {
            if (wantCancel ? b->isCancel : b->isDefault) return b;
        }
        stack.insert(stack.end(), c->children_.begin(), c->children_.end());
    }
    return nullptr;
}

LRESULT TForm::Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_COMMAND:
        if (lParam == 0 && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
            // Enter and Esc from the dialog navigation: the focused button, else
            // the default one for Enter; the cancel button for Esc.
            if (LOWORD(wParam) == IDCANCEL) {
                if (auto* b = FindButton(true))
                    b->Click();
                else if (inModal_)
                    modalResult_ = 2;
            } else {
                auto* focus = reinterpret_cast<TWinControl*>(GetWindowLongPtrA(GetFocus(), GWLP_USERDATA));
                auto* b = dynamic_cast<TButton*>(focus);
                if (!b || b->GetParentForm() != this) b = dynamic_cast<TButton*>(activeControl_);
                if (!b) b = FindButton(false);
                // A disabled button does not answer Enter.
                if (b && (!b->HandleAllocated() || IsWindowEnabled(b->GetHandle()))) b->Click();
            }
            return 0;
        }
        break;
    case WM_CLOSE:
        Close();
        return 0;
    case WM_SHOWWINDOW:
        // Shown by the program (not restored with its owner), modally or not:
        // the form takes its place before it appears.
        if (wParam && lParam == 0) ApplyPlacement(*this);
        break;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(handle_, &ps);
        Paint(dc);
        EndPaint(handle_, &ps);
        return 0;
    }
    default:
        break;
    }
    return TScrollingWinControl::Dispatch(msg, wParam, lParam);
}

namespace {
BOOL CALLBACK CollectEnabled(HWND w, LPARAM lp) {
    auto* s = reinterpret_cast<std::pair<HWND, std::vector<HWND>*>*>(lp);
    if (w != s->first && IsWindowEnabled(w) && IsWindowVisible(w)) s->second->push_back(w);
    return TRUE;
}
} // namespace

int TForm::ShowModal() {
    HWND h = GetHandle();
    if (!h) return 0;
    // A form still on screen from a modeless show takes its place here too.
    if (IsWindowVisible(h)) ApplyPlacement(*this);
    // Every other window of this thread is disabled while the form is up.
    std::vector<HWND> disabled;
    std::pair<HWND, std::vector<HWND>*> search(h, &disabled);
    EnumThreadWindows(GetCurrentThreadId(), &CollectEnabled, reinterpret_cast<LPARAM>(&search));
    for (HWND w : disabled)
        EnableWindow(w, FALSE);

    modalResult_ = 0;
    inModal_ = true;
    DoShow();
    Show();
    SetForegroundWindow(h);
    if (activeControl_) SetActiveControl(activeControl_);

    const char* answer = std::getenv("ZUL_MODAL_ANSWER");
    const char* delayText = std::getenv("ZUL_MODAL_DELAY_MS");
    DWORD delay = delayText ? static_cast<DWORD>(std::min(std::atol(delayText), 60000L)) : 0;
    DWORD shownAt = GetTickCount();
    bool logged = false, hooked = false, pressed = false;

    auto restore = [&] {
        inModal_ = false;
        for (HWND w : disabled)
            if (IsWindow(w)) EnableWindow(w, TRUE);
        if (handle_) Hide();
    };
    try {
        while (modalResult_ == 0) {
            MSG msg;
            if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
                if (msg.message == WM_QUIT) {
                    PostQuitMessage(static_cast<int>(msg.wParam));
                    modalResult_ = 2;
                    break;
                }
                if (Application && Application->onMessage) {
                    bool handled = false;
                    Application->onMessage(msg, handled);
                    if (handled) continue;
                }
                if (!IsDialogMessageA(h, &msg)) {
                    TranslateMessage(&msg);
                    DispatchMessageA(&msg);
                }
                if (Application) Application->RethrowPending();
                continue;
            }
            if (!logged) {
                // The form has painted once: record what it shows.
                AppendModalLog(h);
                logged = true;
            }
            if (!hooked && ModalHook()) {
                hooked = true;
                ModalHook()(*this);
                continue;
            }
            if (!ModalHook() && answer && *answer && GetTickCount() - shownAt >= delay) {
                if (std::string(answer) == "press") {
                    // Pressed once; the form goes on until its work closes it.
                    if (!pressed) {
                        pressed = true;
                        auto* b = dynamic_cast<TButton*>(activeControl_);
                        if (!b) b = FindButton(false);
                        if (b && (!b->HandleAllocated() || IsWindowEnabled(b->GetHandle()))) b->Click();
                    }
                    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
                    continue;
                }
                if (std::string(answer) == "default") {
                    auto* b = dynamic_cast<TButton*>(activeControl_);
                    if (!b) b = FindButton(false);
                    if (b) b->Click();
                    if (modalResult_ == 0) modalResult_ = 2;
                } else {
                    modalResult_ = std::atoi(answer);
                    if (modalResult_ == 0) modalResult_ = 2;
                }
                break;
            }
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        }
    } catch (...) {
        restore();
        throw;
    }
    DoClose();
    restore();
    return modalResult_;
}

// ---------------------------------------------------------------- TTimer

namespace {
HWND TimerWindow();
std::vector<TTimer*>& LiveTimers() {
    static std::vector<TTimer*> t;
    return t;
}
} // namespace

LRESULT CALLBACK TimerWndProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_TIMER) {
        auto& live = LiveTimers();
        for (TTimer* t : live) {
            if (t->id_ == wParam) {
                try {
                    if (t->enabled_ && t->onTimer) t->onTimer();
                } catch (...) {
                    if (Application) Application->NoteHandlerException(t);
                }
                break;
            }
        }
        return 0;
    }
    return DefWindowProcA(h, msg, wParam, lParam);
}

namespace {
HWND TimerWindow() {
    static HWND w = [] {
        EnsureClass("TPUtilWindow", &TimerWndProc);
        return CreateWindowExA(0, "TPUtilWindow", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, Instance(),
                               nullptr);
    }();
    return w;
}
UINT_PTR NextTimerId() {
    static UINT_PTR next = 1000;
    return ++next;
}
} // namespace

TTimer::TTimer() : id_(NextTimerId()) {
    LiveTimers().push_back(this);
}

TTimer::~TTimer() {
    KillTimer(TimerWindow(), id_);
    auto& live = LiveTimers();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

void TTimer::SetEnabled(bool v) {
    enabled_ = v;
    Update();
}

void TTimer::SetInterval(unsigned ms) {
    interval_ = ms;
    Update();
}

void TTimer::Update() {
    KillTimer(TimerWindow(), id_);
    if (enabled_ && interval_ > 0) SetTimer(TimerWindow(), id_, interval_, nullptr);
}

// ---------------------------------------------------------------- TApplication

namespace {
LRESULT CALLBACK AppWndProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_ACTIVATEAPP && wParam && Application && Application->onActivate) {
        try {
            Application->onActivate();
        } catch (...) {
            Application->NoteHandlerException(Application);
        }
    }
    return DefWindowProcA(h, msg, wParam, lParam);
}
} // namespace

TApplication::TApplication() {
    Application = this;
    mainThreadId_ = GetCurrentThreadId();
}

TApplication::~TApplication() {
    DestroyForms();
    if (handle_) DestroyWindow(handle_);
    if (Application == this) Application = nullptr;
}

void TApplication::Initialize() {
    if (handle_) return;
    EnsureClass("TApplication", &AppWndProc);
    handle_ = CreateWindowExA(0, "TApplication", title_.c_str(), WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 0,
                              0, nullptr, nullptr, Instance(), nullptr);
}

void TApplication::SetTitle(const std::string& title) {
    title_ = title;
    if (handle_) SetWindowTextA(handle_, title.c_str());
}

void TApplication::DestroyForms() {
    while (!owned_.empty()) {
        auto f = std::move(owned_.back());
        owned_.pop_back();
        if (mainForm_ == f.get()) mainForm_ = nullptr;
        f.reset();
    }
}

void TApplication::Unregister(TForm* f) {
    forms_.erase(std::remove(forms_.begin(), forms_.end(), f), forms_.end());
    if (mainForm_ == f) mainForm_ = nullptr;
}

void TApplication::NoteHandlerException(void* sender) noexcept {
    try {
        HandleException(sender);
    } catch (int e) {
        if (!hasPending_) {
            hasPending_ = true;
            pending_ = e;
        }
    } catch (...) {
        hasPending_ = true;
        pending_ = -1;
    }
}

void TApplication::HandleException(void* /*sender*/) {
    throw -1;
}

void TApplication::RethrowPending() {
    if (!hasPending_) return;
    hasPending_ = false;
    throw pending_;
}

namespace {
// A key for a dialog form that runs modelessly goes to the dialog manager
// (default and cancel buttons, accelerators, Tab and the arrows), as the
// modal loop hands over those of its form; true when it was handled there.
bool IsModelessDialogMessage(const std::vector<TForm*>& forms, MSG& msg) {
    if (msg.message < WM_KEYFIRST || msg.message > WM_KEYLAST || !msg.hwnd) return false;
    const HWND root = GetAncestor(msg.hwnd, GA_ROOT);
    for (TForm* f : forms) {
        if (!f->HandleAllocated() || f->GetHandle() != root) continue;
        // A modal form's own loop hands its keys over.
        if (f->InModal() || !HasDialogButtons(*f)) return false;
        return IsDialogMessageA(root, &msg) != FALSE;
    }
    return false;
}
} // namespace

bool TApplication::HandleMessage(MSG& msg) {
    if (msg.message == WM_QUIT) {
        terminated_ = true;
        return false;
    }
    bool handled = false;
    if (onMessage) onMessage(msg, handled);
    RethrowPending();
    if (!handled && !IsModelessDialogMessage(forms_, msg)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    RethrowPending();
    return true;
}

void TApplication::Run() {
    while (!terminated_) {
        MSG msg;
        BOOL r = GetMessageA(&msg, nullptr, 0, 0);
        if (r == -1) break;
        if (r == 0) {
            terminated_ = true;
            break;
        }
        HandleMessage(msg);
    }
}

void TApplication::ProcessMessages() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (!HandleMessage(msg)) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
    }
}

void TApplication::Terminate() {
    terminated_ = true;
    PostQuitMessage(0);
}

void TApplication::BringToFront() {
    for (auto it = forms_.rbegin(); it != forms_.rend(); ++it) {
        TForm* f = *it;
        if (f->HandleAllocated() && IsWindowVisible(f->GetHandle())) {
            SetForegroundWindow(f->GetHandle());
            return;
        }
    }
}

} // namespace vcl
