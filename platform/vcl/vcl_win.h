// A small forms-and-controls layer on real Win32 windows.
//
// The program's windows are written as classes with overridable window
// parameters and a message map, as forms that own their controls, and with an
// application object that runs the message loop. This layer supplies exactly
// that and no more: top-level forms (modal or not), labels, buttons, check
// boxes, edits, list boxes (also with check boxes), progress bars, timers,
// and the application object with its message hook.
//
// Exceptions never cross a window procedure: the procedure catches them and
// hands them to TApplication::HandleException, which turns every one into the
// int -1; the message loops rethrow it once the system has returned from the
// dispatch, so it reaches whoever runs the loop (the entry, or a ShowModal
// caller).
#pragma once

#include <windows.h>

#include "platform/picture/picture.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vcl {

struct TCreateParams {
    std::string className; // window class; registered on first use unless a system class
    bool systemClass = false;
    std::string caption;
    DWORD style = 0;
    DWORD exStyle = 0;
    int x = 0, y = 0, width = 0, height = 0;
    HWND parent = nullptr; // parent window (child) or owner window (top-level)
};

class TForm;

class TWinControl {
  public:
    explicit TWinControl(TWinControl* parent = nullptr);
    virtual ~TWinControl();
    TWinControl(const TWinControl&) = delete;
    TWinControl& operator=(const TWinControl&) = delete;

    // The window, made on first use.
    HWND GetHandle();
    [[nodiscard]] bool HandleAllocated() const { return handle_ != nullptr; }
    void HandleNeeded() { (void)GetHandle(); }
    void DestroyHandle();
    // Makes the window anew with the current parameters (keeps bounds, text, visibility).
    void RecreateWnd();

    void SetParentWindow(HWND parent);
    [[nodiscard]] HWND GetParentWindow() const { return parentWnd_; }
    [[nodiscard]] TWinControl* GetParentControl() const { return parent_; }
    // Moves the control into another parent (null: none); a window made already
    // follows at once, one not made yet is made under the new parent.
    void SetParent(TWinControl* parent);
    [[nodiscard]] const std::vector<TWinControl*>& Controls() const { return children_; }

    // Hands a message to the control's message map directly, as if its window
    // had received it (no window needed, no exception guard).
    LRESULT Perform(UINT msg, WPARAM wParam, LPARAM lParam) { return Dispatch(msg, wParam, lParam); }

    void SetBounds(int left, int top, int width, int height);
    void SetLeft(int v) { SetBounds(v, top_, width_, height_); }
    void SetTop(int v) { SetBounds(left_, v, width_, height_); }
    void SetWidth(int v) { SetBounds(left_, top_, v, height_); }
    void SetHeight(int v) { SetBounds(left_, top_, width_, v); }
    [[nodiscard]] int Left() const { return left_; }
    [[nodiscard]] int Top() const { return top_; }
    [[nodiscard]] int Width() const { return width_; }
    [[nodiscard]] int Height() const { return height_; }

    void SetVisible(bool v);
    [[nodiscard]] bool Visible() const { return visible_; }
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }

    void SetText(const std::string& text);
    [[nodiscard]] std::string GetText() const;
    void SetTabOrder(int order);
    void SetFocus();
    void Invalidate();

    // The background the control's system window paints (an edit, a list, a
    // label), as a system colour index such as COLOR_WINDOW or COLOR_BTNFACE;
    // kOwnColor leaves the window's own choice. The parent answers the
    // window's colour request with it.
    static constexpr int kOwnColor = -1;
    void SetColor(int sysColor);
    [[nodiscard]] int Color() const { return color_; }

    // The form this control sits on (itself for a form).
    [[nodiscard]] TForm* GetParentForm();

  protected:
    virtual void CreateParams(TCreateParams& params);
    // The message map. Unhandled messages go to DefaultHandler.
    virtual LRESULT Dispatch(UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT DefaultHandler(UINT msg, WPARAM wParam, LPARAM lParam);
    // Called after the window was made.
    virtual void CreateWnd() {}
    // A WM_COMMAND notification that the parent reflected back to this control.
    virtual void Notify(WORD /*code*/) {}
    // A WM_NOTIFY of this control's window that the parent reflected back:
    // true with the answer when the control handled it.
    virtual bool Notified(const NMHDR& /*header*/, LRESULT& /*result*/) { return false; }
    // The window's size changed (after the bounds were taken over).
    virtual void Resize() {}
    // An owner-drawn control's item, reflected back by the parent.
    virtual void DrawItem(const DRAWITEMSTRUCT& /*item*/) {}
    // Called inside the catch of an exception that left this control's message
    // map: true when the control dealt with it (the message then gives 0);
    // false hands it to the application, which ends the loop with it.
    virtual bool HandleDispatchException() { return false; }

    TWinControl* parent_;
    HWND parentWnd_ = nullptr;
    HWND handle_ = nullptr;
    WNDPROC systemProc_ = nullptr;
    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    bool visible_ = false;
    std::string text_;
    int tabOrder_ = -1;
    int color_ = kOwnColor;
    std::vector<TWinControl*> children_;

  private:
    static LRESULT CALLBACK StaticWndProc(HWND, UINT, WPARAM, LPARAM);
    static LRESULT CALLBACK SubclassProc(HWND, UINT, WPARAM, LPARAM);
    LRESULT SafeDispatch(UINT msg, WPARAM wParam, LPARAM lParam);
    void ApplyTabOrder();
    friend class TForm;
};

// The shared dialog font ("MS Sans Serif", height -11).
HFONT DefaultFont();

// A control's answer to WM_GETDLGCODE (code: what it answers otherwise; the
// lParam of the message, the key's MSG or null) when it acts on Enter itself:
// it asks for the Enter key, which the dialog manager of a window with
// buttons (IsDialogMessage) would otherwise take for its default button.
[[nodiscard]] LRESULT WithReturnKey(LRESULT code, LPARAM lParam);

class TLabel : public TWinControl {
  public:
    explicit TLabel(TWinControl* parent);
    void SetAutoSize(bool v) {
        autoSize_ = v;
        Adjust();
    }
    void SetWordWrap(bool v) {
        wordWrap_ = v;
        Adjust();
    }
    void SetCaption(const std::string& text) {
        SetText(text);
        Adjust();
    }
    [[nodiscard]] bool WordWrap() const { return wordWrap_; }

  protected:
    void CreateParams(TCreateParams& p) override;

  private:
    void Adjust();
    bool autoSize_ = true;
    bool wordWrap_ = false;
};

class TButton : public TWinControl {
  public:
    explicit TButton(TWinControl* parent);
    int modalResult = 0;
    bool isDefault = false;
    bool isCancel = false;
    std::function<void()> onClick;
    void Click();

  protected:
    void CreateParams(TCreateParams& p) override;
    void Notify(WORD code) override;
};

class TCheckBox : public TWinControl {
  public:
    explicit TCheckBox(TWinControl* parent);
    [[nodiscard]] bool Checked() const;
    void SetChecked(bool v);

  protected:
    void CreateParams(TCreateParams& p) override;
    // A state set before the window was made is given to it.
    void CreateWnd() override;
    void Notify(WORD code) override;

  private:
    bool checked_ = false;
};

class TEdit : public TWinControl {
  public:
    explicit TEdit(TWinControl* parent);
    // Password style: the field shows a mask character for every typed one and
    // does not let its text be copied out.
    void SetPassword(bool on);
    [[nodiscard]] bool Password() const { return password_; }
    // Called when the user or the program changed the text.
    std::function<void()> onChange;

  protected:
    void CreateParams(TCreateParams& p) override;
    void Notify(WORD code) override;

  private:
    bool password_ = false;
};

// A check box or radio button that reports its clicks.
class TClickButton : public TWinControl {
  public:
    TClickButton(TWinControl* parent, DWORD style) : TWinControl(parent), style_(style) {}
    [[nodiscard]] bool Checked() const;
    void SetChecked(bool v);
    std::function<void()> onClick;

  protected:
    void CreateParams(TCreateParams& p) override;
    // A state set before the window was made is given to it.
    void CreateWnd() override;
    void Notify(WORD code) override;

  private:
    DWORD style_;
    bool checked_ = false;
};

// A frame with a caption and radio buttons in columns; ItemIndex is the
// checked one (-1 none).
class TRadioGroup : public TWinControl {
  public:
    TRadioGroup(TWinControl* parent, std::vector<std::string> items, int columns);
    [[nodiscard]] int ItemIndex() const;
    void SetItemIndex(int index);
    void SetEnabled(bool on);
    std::function<void()> onClick;

  protected:
    void CreateParams(TCreateParams& p) override;
    void CreateWnd() override;
    void Resize() override;

  private:
    std::vector<std::unique_ptr<TClickButton>> buttons_;
    int columns_;
};

// A control that scrolls its children: a scroll moves every child window by
// the difference, and the positions say how far the contents are scrolled.
// Automatic scrolling is off: only ScrollTo moves anything.
class TScrollingWinControl : public TWinControl {
  public:
    explicit TScrollingWinControl(TWinControl* parent = nullptr) : TWinControl(parent) {}
    [[nodiscard]] int HorzScrollPosition() const { return scrollX_; }
    [[nodiscard]] int VertScrollPosition() const { return scrollY_; }
    void ScrollTo(int x, int y);

  protected:
    void CreateParams(TCreateParams& p) override;

  private:
    int scrollX_ = 0, scrollY_ = 0;
};

// A windowed control that paints itself.
class TCustomControl : public TWinControl {
  public:
    explicit TCustomControl(TWinControl* parent = nullptr) : TWinControl(parent) {}

  protected:
    void CreateParams(TCreateParams& p) override;
    LRESULT Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) override;
    virtual void Paint(HDC /*dc*/) {}
};

enum class TBevelCut { None, Lowered, Raised };

// A panel: the button-face colour, an outer and an inner bevel, its caption centred.
class TPanel : public TCustomControl {
  public:
    explicit TPanel(TWinControl* parent = nullptr) : TCustomControl(parent) {}
    TBevelCut bevelOuter = TBevelCut::Raised;
    TBevelCut bevelInner = TBevelCut::None;

  protected:
    void CreateParams(TCreateParams& p) override;
    void Paint(HDC dc) override;
};

// Draws the pixels at (x, y) in w x h (stretched when the sizes differ);
// indexed pixels go through their palette.
void DrawPixels(HDC dc, const zul::pic::Bitmap& pixels, int x, int y, int w, int h);

// A tool tip with the text for the window tool, shown while the pointer rests
// on it; the tip window belongs to owner and goes with it. Null when it
// cannot be made.
HWND AttachToolTip(HWND owner, HWND tool, const std::string& text);

// A picture in a window of its own. Stretched it fills the window; otherwise
// it stands at the top-left corner (or centred), and with autoSize the window
// takes the picture's size. Transparent leaves out the pixels of the colour
// of the picture's bottom-left pixel (the window's own background shows).
class TImage : public TWinControl {
  public:
    explicit TImage(TWinControl* parent = nullptr);
    void SetPicture(const zul::pic::TPicture& picture);
    [[nodiscard]] const zul::pic::TPicture& Picture() const { return picture_; }
    void SetStretch(bool v);
    void SetCenter(bool v);
    void SetTransparent(bool v);
    void SetAutoSize(bool v);
    [[nodiscard]] bool Stretch() const { return stretch_; }
    [[nodiscard]] bool Transparent() const { return transparent_; }

  protected:
    void CreateParams(TCreateParams& p) override;
    LRESULT Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) override;

  private:
    void Changed();
    zul::pic::TPicture picture_;
    bool stretch_ = false, center_ = false, transparent_ = false, autoSize_ = false;
};

// A list of texts; with multiSelect set before the window is made, any
// number of items can be selected (Shift and Ctrl extend the selection).
class TListBox : public TWinControl {
  public:
    explicit TListBox(TWinControl* parent);
    bool multiSelect = false;
    std::function<void()> onClick; // the selection changed by the user

    virtual void AddItem(const std::string& text);
    virtual void Clear();
    [[nodiscard]] int Count() const { return static_cast<int>(items_.size()); }
    [[nodiscard]] const std::string& Item(int i) const { return items_.at(static_cast<std::size_t>(i)); }
    [[nodiscard]] bool Selected(int i) const;
    void SetSelected(int i, bool on);
    [[nodiscard]] int SelCount() const;

  protected:
    void CreateParams(TCreateParams& p) override;
    void CreateWnd() override;
    void Notify(WORD code) override;
    std::vector<std::string> items_;
    std::vector<bool> selected_; // while there is no window
};

// A list box whose items carry check boxes: a click on an item's box, or the
// space bar on the focused item, turns it over and calls onClickCheck.
class TCheckListBox : public TListBox {
  public:
    explicit TCheckListBox(TWinControl* parent);
    std::function<void()> onClickCheck;
    [[nodiscard]] bool Checked(int i) const {
        return i >= 0 && static_cast<std::size_t>(i) < checked_.size() &&
               checked_[static_cast<std::size_t>(i)];
    }
    void SetChecked(int i, bool on);
    // What a click on the item's box does (also for tests).
    void ToggleChecked(int i);
    void AddItem(const std::string& text) override {
        TListBox::AddItem(text);
        checked_.push_back(false);
    }
    void Clear() override {
        TListBox::Clear();
        checked_.clear();
    }

  protected:
    void CreateParams(TCreateParams& p) override;
    LRESULT Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void DrawItem(const DRAWITEMSTRUCT& item) override;

  private:
    std::vector<bool> checked_;
};

class TProgressBar : public TWinControl {
  public:
    explicit TProgressBar(TWinControl* parent);
    void SetRange(int min, int max);
    void SetPosition(int position);
    [[nodiscard]] int Min() const { return min_; }
    [[nodiscard]] int Max() const { return max_; }
    [[nodiscard]] int Position() const { return position_; }

  protected:
    void CreateParams(TCreateParams& p) override;
    void CreateWnd() override;

  private:
    int min_ = 0, max_ = 100, position_ = 0;
};

// A bar that the user drags to resize the control beside it: a vertical bar
// (between controls side by side) changes the control's width, a horizontal
// one its height. The control never gets smaller than minSize.
class TSplitter : public TCustomControl {
  public:
    explicit TSplitter(TWinControl* parent = nullptr) : TCustomControl(parent) { visible_ = true; }
    TWinControl* resizeControl = nullptr;
    bool vertical = true;
    int minSize = 30;
    bool beveled = false;
    bool autoSnap = true;

  protected:
    void CreateParams(TCreateParams& p) override;
    LRESULT Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void Paint(HDC dc) override;
    // The mouse messages of a drag; derived splitters hook in before or after.
    virtual void MouseDown(int screenPos);
    virtual void MouseMove(int screenPos);
    virtual void MouseUp();

  private:
    bool dragging_ = false;
    int grabbedAt_ = 0, startSize_ = 0, startPos_ = 0;
};

// A tab strip whose pages are controls lying over it on the same parent:
// choosing a tab shows its page. The parent hands the strip's TCN_SELCHANGE
// notification to SelectionChanged.
class TPageControl : public TWinControl {
  public:
    explicit TPageControl(TWinControl* parent);
    // A page (made by the caller on the parent) under a tab with the caption.
    void AddPage(TWinControl& page, const std::string& caption);
    void SetActivePage(int index);
    [[nodiscard]] int ActivePage() const { return active_; }
    [[nodiscard]] int PageCount() const { return static_cast<int>(pages_.size()); }
    // The area of the pages, in the parent's client coordinates.
    [[nodiscard]] RECT PageArea();
    // A tab chosen by the user: its page shows, then onChange runs.
    void SelectionChanged();
    std::function<void()> onChange;

  protected:
    void CreateParams(TCreateParams& p) override;
    void CreateWnd() override;

  private:
    std::vector<TWinControl*> pages_;
    std::vector<std::string> captions_;
    int active_ = 0;
};

enum class TBorderStyle { None, Dialog, Sizeable };

class TForm : public TScrollingWinControl {
  public:
    // owner: the form's owner window (null: the application's window).
    explicit TForm(TForm* owner = nullptr);
    ~TForm() override;

    void SetCaption(const std::string& text) { SetText(text); }
    TBorderStyle borderStyle = TBorderStyle::Sizeable;
    bool centerOnScreen = false;
    std::string windowClassName = "TForm";

    int ShowModal();
    [[nodiscard]] int ModalResult() const { return modalResult_; }
    void SetModalResult(int r) { modalResult_ = r; }
    [[nodiscard]] bool InModal() const { return inModal_; }
    void Close();

    void SetActiveControl(TWinControl* c);
    [[nodiscard]] TWinControl* ActiveControl() const { return activeControl_; }

    // Client-area size, as the design sizes are given.
    void SetClientSize(int width, int height);

    [[nodiscard]] TForm* Owner() const { return owner_; }

  protected:
    void CreateParams(TCreateParams& p) override;
    LRESULT Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) override;
    virtual void DoShow() {}
    virtual void DoClose() {}
    virtual void Paint(HDC /*dc*/) {}

  private:
    TButton* FindButton(bool wantCancel);
    TForm* owner_;
    int modalResult_ = 0;
    bool inModal_ = false;
    TWinControl* activeControl_ = nullptr;
};

class TTimer {
  public:
    TTimer();
    ~TTimer();
    TTimer(const TTimer&) = delete;
    TTimer& operator=(const TTimer&) = delete;
    void SetEnabled(bool v);
    [[nodiscard]] bool Enabled() const { return enabled_; }
    void SetInterval(unsigned ms);
    [[nodiscard]] unsigned Interval() const { return interval_; }
    std::function<void()> onTimer;

  private:
    void Update();
    friend LRESULT CALLBACK TimerWndProc(HWND, UINT, WPARAM, LPARAM);
    bool enabled_ = false;
    unsigned interval_ = 1000;
    UINT_PTR id_ = 0;
};

class TApplication {
  public:
    TApplication();
    ~TApplication();
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    void Initialize();
    void SetTitle(const std::string& title);
    [[nodiscard]] const std::string& Title() const { return title_; }
    // The application's hidden window (owner of forms without an owner).
    [[nodiscard]] HWND Handle() const { return handle_; }

    // Makes a form that the application owns and frees after the loop; the
    // first one becomes the main form.
    template <class T, class... Args> T* CreateForm(Args&&... args) {
        auto form = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = form.get();
        owned_.push_back(std::move(form));
        if (!mainForm_) mainForm_ = raw;
        return raw;
    }
    // Frees the forms the application owns, the last made first.
    void DestroyForms();
    [[nodiscard]] TForm* MainForm() const { return mainForm_; }

    // Every live form, in the order they were made.
    [[nodiscard]] const std::vector<TForm*>& Forms() const { return forms_; }

    // Sees each message the loops take before it is dispatched.
    std::function<void(MSG&, bool& handled)> onMessage;
    std::function<void()> onActivate;

    void Run();
    void ProcessMessages();
    void Terminate();
    [[nodiscard]] bool Terminated() const { return terminated_; }
    void BringToFront();

    // Every exception that escapes a handler ends up here; it throws the int -1.
    [[noreturn]] void HandleException(void* sender);

    // The main thread's id (the thread that initialised the application).
    [[nodiscard]] DWORD MainThreadId() const { return mainThreadId_; }

    // Internal: a window procedure caught an exception.
    void NoteHandlerException(void* sender) noexcept;
    // Internal: one message through the hook and the dispatch; rethrows a noted exception.
    bool HandleMessage(MSG& msg);
    void RethrowPending();

  private:
    friend class TForm;
    void Register(TForm* f) { forms_.push_back(f); }
    void Unregister(TForm* f);

    HWND handle_ = nullptr;
    std::string title_;
    TForm* mainForm_ = nullptr;
    std::vector<std::unique_ptr<TForm>> owned_;
    std::vector<TForm*> forms_;
    bool terminated_ = false;
    bool hasPending_ = false;
    int pending_ = 0;
    DWORD mainThreadId_ = 0;
};

extern TApplication* Application;

// The screen's table of cursors by number (the cursors a module installs for
// its windows); null for a number nothing was installed under.
void SetScreenCursor(int number, HCURSOR cursor);
[[nodiscard]] HCURSOR ScreenCursor(int number);

// Test seam for modal windows. A hook set here runs once each modal form is on
// screen (tests tick boxes and press buttons through it). Without a hook, the
// environment variable ZUL_MODAL_ANSWER makes every modal form close by itself:
// a number is the modal result, "default" presses the form's active button;
// "press" presses it and leaves the form up until it closes itself (a form
// whose button starts work that ends by closing it).
// ZUL_MODAL_DELAY_MS keeps the form on screen that long first (for screenshots),
// and ZUL_MODAL_LOG names a file to which each form's caption and texts are
// appended, so a test in another process can read what was shown.
void SetModalHook(std::function<void(TForm&)> hook);

} // namespace vcl
