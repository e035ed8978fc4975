#include "editor/site_editor_win.h"

#include "core/app_frame_win.h"
#include "core/input_box_win.h"
#include "core/message_form_win.h"
#include "core/site_settings.h"
#include "editor/page_forms_win.h"
#include "editor/param_form_win.h"
#include "editor/site_message_form_win.h"
#include "site/control_kinds.h"
#include "site/site_app_win.h"
#include "site/site_control_win.h"
#include "site/site_hooks.h"
#include "site/site_messages.h"
#include "site/site_page_win.h"
#include "site/site_store.h"

#include <algorithm>
#include <memory>

TISiteEditor* ISiteEditor = nullptr;

namespace {

constexpr UINT_PTR kBlinkTimer = 100;

std::string ControlRow(int id, const std::string& kind) {
    return std::to_string(id) + " : " + kind;
}

std::string ClientRow(TISitePage* page, int client, int number) {
    const std::string who = client >= 0 && client < page->ControlCount()
                                ? ControlRow(page->Control(client)->id, page->Control(client)->kindName)
                                : std::to_string(client) + " : (no such control)";
    std::string name = "(message " + std::to_string(number) + ")";
    for (int i = 0; i < zul::site::kSiteMessagesCount; ++i)
        if (zul::site::SiteMessageNumberOf(i) == number) {
            name = zul::site::SiteMessageEntry(i).name;
            break;
        }
    return who + " : " + name;
}

int AskYesNo(vcl::TForm* owner, const std::string& caption) {
    TMessageForm box(owner);
    return box.ShowText(caption, "Are You Sure?", MB_YESNO | MB_ICONQUESTION);
}

void Tell(vcl::TForm* owner, const std::string& caption, const std::string& text) {
    TMessageForm box(owner);
    (void)box.ShowText(caption, text, MB_OK | MB_ICONERROR);
}

// The client-ID dialog: adds (client, site message) pairs to the edited
// control's client list, one per Add, each saved at once.
class TIAddControlClientID : public vcl::TForm {
  public:
    TIAddControlClientID() : vcl::TForm(nullptr) {
        windowClassName = "TIAddControlClientID";
        borderStyle = vcl::TBorderStyle::Dialog;
        SetCaption("IAddControlClientID");
        SetBounds(265, 370, 428, 184);
        SetClientSize(420, 150);
        ClientIDsLstBox = &parts_.List(8, 8, 196, 106);
        ClientMessagesListBox = &parts_.List(212, 8, 200, 106);
        parts_.Button("Add", 256, 120, 75, 24, [this] { OnAddClick(); });
        vcl::TButton& close = parts_.Button("Close", 337, 120, 75, 24, nullptr);
        close.modalResult = 2;
        close.isCancel = true;
        HandleNeeded();
    }
    void SetControl(TISiteEditor* editor, TIControl* control) {
        editor_ = editor;
        control_ = control;
        ClientIDsLstBox->Clear();
        for (int i = 0; i < control->page->ControlCount(); ++i)
            ClientIDsLstBox->AddItem(
                ControlRow(control->page->Control(i)->id, control->page->Control(i)->kindName));
        if (ClientIDsLstBox->Count()) ClientIDsLstBox->SetSelected(0, true);
        ClientMessagesListBox->Clear();
        for (int i = 0; i < zul::site::kSiteMessagesCount; ++i)
            ClientMessagesListBox->AddItem(zul::site::SiteMessageEntry(i).name);
        ClientMessagesListBox->SetSelected(0, true);
    }

  private:
    static int SelectedRow(const vcl::TListBox& list) {
        for (int i = 0; i < list.Count(); ++i)
            if (list.Selected(i)) return i;
        return -1;
    }
    void OnAddClick() {
        const int client = SelectedRow(*ClientIDsLstBox);
        const int message = SelectedRow(*ClientMessagesListBox);
        if (!control_ || client < 0 || message < 0) return;
        control_->clients.push_back(client);
        control_->clients.push_back(zul::site::SiteMessageNumberOf(message));
        control_->SaveControl();
        editor_->RefreshClientIDs();
        // The new pair is the list's last row.
        if (editor_->ClientIDComboBox->Count())
            editor_->ClientIDComboBox->SetItemIndex(editor_->ClientIDComboBox->Count() - 1);
    }
    zul::editor::FormParts parts_{*this};
    vcl::TListBox* ClientIDsLstBox;
    vcl::TListBox* ClientMessagesListBox;
    TISiteEditor* editor_ = nullptr;
    TIControl* control_ = nullptr;
};

std::unique_ptr<TIAddControlClientID>& ClientIDForm() {
    static std::unique_ptr<TIAddControlClientID> form;
    return form;
}

// Whether a typed page name can be a section of SiteDesc.ini of its own.
std::string PageNameProblem(const std::string& name, TISitePage* page) {
    if (name.empty()) return "A page needs a name.";
    for (char c : name)
        if (c == '[' || c == ']' || c == '=' || static_cast<unsigned char>(c) < 32)
            return "A page name may not hold '[', ']', '=' or control characters.";
    if (page->IsPageExists(name)) return "The site has a page named " + name + " already.";
    return {};
}

} // namespace

// ---------------------------------------------------------------- selection frame

TIControlEdit::TIControlEdit(TISiteEditor* editor, TISitePage* page)
    : TIWindow(page, ""), editor_(editor), page_(page) {
    b = GetSystemMetrics(SM_CXBORDER);
    style_ = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_BORDER | WS_THICKFRAME;
    SetNoErase(true);
    visible_ = true;
}

TIControlEdit::~TIControlEdit() {
    busy = true;
    if (HandleAllocated()) KillTimer(GetHandle(), kBlinkTimer);
}

void TIControlEdit::CreateParams(vcl::TCreateParams& p) {
    TIWindow::CreateParams(p);
    p.className = "TIControlEdit";
}

void TIControlEdit::CreateWnd() {
    // The system asks a new sizing window for its smallest size before the
    // frame can answer, and widens it to the default: placed again now.
    if (control_) {
        busy = true;
        PlaceAround(control_->Left(), control_->Top(), control_->Width(), control_->Height());
        busy = false;
    }
    RestoreZOrder();
    SetTimer(GetHandle(), kBlinkTimer, 300, nullptr);
}

void TIControlEdit::PlaceAround(int left, int top, int width, int height) {
    SetBounds(left - b, top - b, width + 2 * b, height + 2 * b);
}

void TIControlEdit::SetControl(TIControl* control) {
    busy = true;
    if (control_ && control_ != control && control_->HandleAllocated())
        EnableWindow(control_->GetHandle(), TRUE);
    control_ = control;
    zOrderCountdown = -1;
    if (control_) {
        if (control_->HandleAllocated()) EnableWindow(control_->GetHandle(), FALSE);
        PlaceAround(control_->Left(), control_->Top(), control_->Width(), control_->Height());
    }
    dragging_ = false;
    first_ = last_ = POINT{-1000, -1000};
    editGate = 0;
    busy = false;
    if (HandleAllocated()) RestoreZOrder();
}

void TIControlEdit::RestoreZOrder() {
    zOrderCountdown = -1;
    if (!HandleAllocated()) return;
    if (page_->HandleAllocated()) InvalidateRect(page_->GetHandle(), nullptr, FALSE);
    if (control_ && control_->HandleAllocated()) {
        InvalidateRect(control_->GetHandle(), nullptr, TRUE);
        SetWindowPos(control_->GetHandle(), HWND_BOTTOM, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    SetWindowPos(GetHandle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

RECT TIControlEdit::PlaceInPage() const {
    RECT r{};
    GetWindowRect(handle_, &r);
    MapWindowPoints(nullptr, GetParent(handle_), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

void TIControlEdit::OnPositionChanged() {
    if (busy || !control_ || !editor_) return;
    const RECT r = PlaceInPage();
    const int left = r.left + b, top = r.top + b;
    const int width = std::max<int>(0, r.right - r.left - 2 * b),
              height = std::max<int>(0, r.bottom - r.top - 2 * b);
    auto put = [this](vcl::TEdit* edit, int value) {
        HWND h = edit->GetHandle();
        DWORD start = 0, end = 0;
        SendMessageA(h, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        editGate = 0;
        edit->SetText(std::to_string(value));
        SendMessageA(h, EM_SETSEL, start, static_cast<LPARAM>(end));
    };
    put(editor_->XEdit, page_->HorzScrollPosition() + left);
    put(editor_->YEdit, page_->VertScrollPosition() + top);
    put(editor_->WEdit, width);
    put(editor_->HEdit, height);
    control_->SetBounds(left, top, width, height);
    editGate = 1;
    control_->SaveControl();
    zOrderCountdown = 0;
}

void TIControlEdit::OnRightButton(int x, int y) {
    if (!control_) return;
    const POINT pt{x - b, y - b};
    HDC dc = GetWindowDC(handle_);
    HGDIOBJ pen = SelectObject(dc, GetStockObject(WHITE_PEN));
    auto segment = [&](POINT from, POINT to) {
        MoveToEx(dc, from.x + 2 * b, from.y + 2 * b, nullptr);
        LineTo(dc, to.x + 2 * b, to.y + 2 * b);
    };
    const int dx = pt.x - first_.x, dy = pt.y - first_.y;
    if (first_.x != -1000 && dx > -5 && dx < 5 && dy > -5 && dy < 5) {
        segment(pt, first_);
        first_ = last_ = POINT{-1000, -1000};
        SelectObject(dc, pen);
        ReleaseDC(handle_, dc);
        control_->SaveControl();
        return;
    }
    if (first_.x == -1000) {
        control_->bounds.AddRegion();
        first_ = pt;
    } else {
        segment(pt, last_);
    }
    (void)control_->bounds.AddPoint(control_->bounds.GetCount() - 1, zul::pic::Point{pt.x, pt.y});
    last_ = pt;
    SelectObject(dc, pen);
    ReleaseDC(handle_, dc);
}

void TIControlEdit::PaintFrame() {
    HDC dc = GetWindowDC(handle_);
    RECT r{};
    GetWindowRect(handle_, &r);
    const int w = r.right - r.left, h = r.bottom - r.top;
    HGDIOBJ old = SelectObject(dc, GetStockObject(penPhase_ ? BLACK_PEN : WHITE_PEN));
    penPhase_ = !penPhase_;
    MoveToEx(dc, 0, 0, nullptr);
    LineTo(dc, w, h);
    MoveToEx(dc, w, 0, nullptr);
    LineTo(dc, 0, h);
    if (control_) {
        const int count = control_->bounds.GetCount();
        for (int i = 0; i < count; ++i) {
            const auto& region = *control_->bounds[i];
            const int n = region.GetCount();
            if (n == 0) continue;
            MoveToEx(dc, region[0].x + 2 * b, region[0].y + 2 * b, nullptr);
            for (int k = 1; k < n; ++k)
                LineTo(dc, region[k].x + 2 * b, region[k].y + 2 * b);
            const bool open = i == count - 1 && first_.x != -1000;
            if (!open) LineTo(dc, region[0].x + 2 * b, region[0].y + 2 * b);
        }
    }
    SelectObject(dc, old);
    ReleaseDC(handle_, dc);
}

LRESULT TIControlEdit::Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_TIMER:
        if (wParam != kBlinkTimer) break;
        InvalidateRect(handle_, nullptr, FALSE);
        if (zOrderCountdown == 0) RestoreZOrder();
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        BeginPaint(handle_, &ps);
        EndPaint(handle_, &ps);
        PaintFrame();
        return 0;
    }
    case WM_LBUTTONDOWN: {
        dragging_ = true;
        GetCursorPos(&dragCursor_);
        const RECT r = PlaceInPage();
        dragFrom_ = POINT{r.left, r.top};
        SetCapture(handle_);
        return 0;
    }
    case WM_MOUSEMOVE:
        if (dragging_) {
            POINT now;
            GetCursorPos(&now);
            const RECT r = PlaceInPage();
            SetWindowPos(handle_, nullptr, dragFrom_.x + now.x - dragCursor_.x,
                         dragFrom_.y + now.y - dragCursor_.y, r.right - r.left, r.bottom - r.top,
                         SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOSIZE);
        }
        return 0;
    case WM_LBUTTONUP:
        if (dragging_) {
            dragging_ = false;
            ReleaseCapture();
            RestoreZOrder();
        }
        return 0;
    case WM_CAPTURECHANGED:
        dragging_ = false;
        break;
    case WM_RBUTTONDOWN:
        OnRightButton(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
        return 0;
    case WM_WINDOWPOSCHANGED: {
        const LRESULT r = TIWindow::Dispatch(msg, wParam, lParam);
        const auto* wp = reinterpret_cast<const WINDOWPOS*>(lParam);
        if ((wp->flags & (SWP_NOMOVE | SWP_NOSIZE)) != (SWP_NOMOVE | SWP_NOSIZE)) OnPositionChanged();
        return r;
    }
    default:
        break;
    }
    return TIWindow::Dispatch(msg, wParam, lParam);
}

// ---------------------------------------------------------------- editor

TISiteEditor::TISiteEditor() : vcl::TForm(nullptr) {
    ISiteEditor = this;
    windowClassName = "TISiteEditor";
    borderStyle = vcl::TBorderStyle::Dialog;
    SetCaption("Site Editor");
    SetBounds(2, 305, 319, 270);
    SetClientSize(313, 240);
    auto& p = parts_;
    p.Label("Page:", 4, 9);
    PageComboBox = &p.Combo(36, 6, 110);
    PageComboBox->onChange = [this] { RefreshControls(); };
    p.Button("Add", 150, 5, 36, 22, [this] { AddPage(); });
    p.Button("Delete", 190, 5, 44, 22, [this] { DeletePage(); });
    p.Button("Page Params >>", 4, 32, 110, 22, [this] { OnPageParamsButton(); });
    p.Button("Page Region >>", 118, 32, 110, 22, [this] { OnPageRegionBtnClick(); });
    p.Label("Controls", 4, 63);
    ControlsComboBox = &p.Combo(50, 60, 150);
    ControlsComboBox->onChange = [this] { RefreshControlProperties(); };
    p.Button("Add", 204, 59, 36, 22, [this] { AddNewControl(); });
    p.Button("Delete", 244, 59, 44, 22, [this] { DeleteControl(); });
    p.Label("Custom String Params", 4, 86);
    CustStrParamsEdit = &p.Edit(4, 102, 264, true);
    vcl::TButton& custom = p.Button(">>", 272, 84, 36, 40, [this] { OnCustomParamBtnClick(); });
    p.Label("X:", 4, 133);
    XEdit = &p.Edit(16, 130, 40);
    p.Label("Y:", 60, 133);
    YEdit = &p.Edit(72, 130, 40);
    p.Label("W:", 116, 133);
    WEdit = &p.Edit(130, 130, 40);
    p.Label("H:", 174, 133);
    HEdit = &p.Edit(188, 130, 40);
    p.Label("ID:", 232, 133);
    IDEdit = &p.Edit(250, 130, 40);
    XEdit->onChange = [this] { OnPositionEdit(0); };
    YEdit->onChange = [this] { OnPositionEdit(1); };
    WEdit->onChange = [this] { OnPositionEdit(2); };
    HEdit->onChange = [this] { OnPositionEdit(3); };
    p.Label("ClientID:", 4, 159);
    vcl::TButton& addClient = p.Button("Add", 52, 155, 36, 22, [this] { OnAddClientIDBtnClick(); });
    vcl::TButton& deleteClient = p.Button("Delete", 92, 155, 44, 22, [this] { OnDeleteClientIDBtnClick(); });
    ClientIDComboBox = &p.Combo(140, 156, 168);
    vcl::TButton& regions = p.Button("Delete Regions", 4, 183, 90, 22, [this] { OnDeleteRegionsBtnClick(); });
    p.Label("Switch To Page", 100, 187);
    SwitchToPageComboBox = &p.Combo(180, 184, 128);
    SwitchToPageComboBox->onChange = [this] { OnSwitchToPageChange(); };
    p.Label("Control Type", 4, 215);
    ControlTypeComboBox = &p.Combo(80, 212, 228);
    ControlTypeComboBox->onChange = [this] { OnControlTypeSelChange(); };
    properties_ = {CustStrParamsEdit,
                   XEdit,
                   YEdit,
                   WEdit,
                   HEdit,
                   &addClient,
                   &deleteClient,
                   ClientIDComboBox,
                   &regions,
                   SwitchToPageComboBox,
                   ControlTypeComboBox,
                   &custom};

    zul::site::SetSiteEditorHooks(
        zul::site::SiteEditorHooks{[this] { return frame_ && frame_->Edited() ? frame_->Edited()->id : -1; },
                                   [this](int id) {
                                       ControlsComboBox->SetItemIndex(id);
                                       RefreshControlProperties();
                                   },
                                   [this](const std::string& page) {
                                       for (int i = 0; i < PageComboBox->Count(); ++i)
                                           if (PageComboBox->Item(i) == page) PageComboBox->SetItemIndex(i);
                                       RefreshControls();
                                   },
                                   &EditKindParams, &EditSiteMessages});

    if (SiteAppSettings.openMode != 0) {
        Hide();
        return;
    }
    HandleNeeded();
    EnableWindow(IDEdit->GetHandle(), FALSE);
    Show();
    StartDesign();
}

TISiteEditor::~TISiteEditor() {
    zul::site::SetSiteEditorHooks({});
    frame_.reset();
    ClientIDForm().reset();
    FreeCustomParamsForms();
    FreeSendSiteMessageForm();
    FreePageForms();
    if (ISiteEditor == this) ISiteEditor = nullptr;
}

void TISiteEditor::CreateParams(vcl::TCreateParams& p) {
    vcl::TForm::CreateParams(p);
    p.style |= WS_MINIMIZEBOX | WS_SYSMENU;
    p.exStyle |= WS_EX_TOPMOST;
}

LRESULT TISiteEditor::Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_CLOSE) {
        Hide();
        // In design mode the editor and its page are the program: closing the
        // editor closes the page, which ends the run as the last application.
        if (TISitePage* page = DesignPage()) {
            frame_.reset();
            PostMessageA(page->GetHandle(), WM_CLOSE, 0, 0);
        } else if (SiteAppSettings.openMode == 0) {
            if (IAppRegistry* registry = zul::AppRegistry(); registry && registry->AppCount() == 0)
                registry->RemoveAppForm(this);
        }
        return 0;
    }
    return vcl::TForm::Dispatch(msg, wParam, lParam);
}

TISitePage* TISiteEditor::DesignPage() const {
    auto& pages = OpenSitePages();
    return !pages.empty() && pages.front()->design ? pages.front() : nullptr;
}

void TISiteEditor::StartDesign() {
    auto* page = new TISitePage(BackForm, "SiteMainWindow", "", new TIPagesIniMemoInterface(), true);
    OpenSitePages().push_back(page);
    page->borderStyle = vcl::TBorderStyle::Sizeable;
    page->SetBounds(10, 10, 100, 100);
    page->SetNoErase(true);
    page->HandleNeeded();
    page->Show();

    std::vector<std::string> names;
    page->Storage().ResetNextObject();
    for (int n = page->GetPagesCount(); n > 0; --n)
        names.push_back(page->GetNextPageName());
    std::vector<std::string> switchTo = {"None", "HomePage", "BackPage"};
    std::vector<std::string> classes;
    page->GetClasses(classes);
    switchTo.insert(switchTo.end(), classes.begin(), classes.end());
    switchTo.insert(switchTo.end(), names.begin(), names.end());
    SwitchToPageComboBox->SetItems(switchTo);
    PageComboBox->SetItems(names);
    SwitchToPageComboBox->SetItemIndex(0);
    PageComboBox->SetItemIndex(0);
    std::vector<std::string> kinds;
    for (int i = 0; i < zul::site::kControlKindsCount; ++i)
        kinds.emplace_back(zul::site::ControlKindName(i));
    ControlTypeComboBox->SetItems(kinds);
    ControlTypeComboBox->SetItemIndex(0);
    RefreshControls();
}

void TISiteEditor::RefreshControls() {
    TISitePage* page = DesignPage();
    if (!page) return;
    if (frame_) frame_->DropControl();
    page->SetCurrentPage(PageComboBox->Text(), true);
    // The design page takes the place and size of the page it shows, often
    // over the editor's right side (the site's main page is centred on the
    // screen). The editor stays above it: without a window manager the
    // display keeps a window made after the editor above it, whatever the
    // windows' order, until the editor is put on top again.
    SetWindowPos(GetHandle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    std::vector<std::string> rows;
    for (int i = 0; i < page->ControlCount(); ++i)
        rows.push_back(ControlRow(page->Control(i)->id, page->Control(i)->kindName));
    ControlsComboBox->SetItems(rows);
    ControlsComboBox->SetItemIndex(0);
    RefreshControlProperties();
}

void TISiteEditor::SetPropertiesEnabled(bool on) {
    if (propertiesEnabled_ == on) return;
    propertiesEnabled_ = on;
    for (vcl::TWinControl* c : properties_)
        zul::editor::Enable(*c, on);
}

void TISiteEditor::RefreshControlProperties() {
    TISitePage* page = DesignPage();
    const int row = ControlsComboBox->ItemIndex();
    if (!page || ControlsComboBox->Count() == 0 || row < 0 || row >= page->ControlCount()) {
        if (frame_) {
            frame_->busy = true;
            frame_.reset();
        }
        SetPropertiesEnabled(false);
        return;
    }
    SetPropertiesEnabled(true);
    TIControl* control = page->Control(row);
    if (frame_) {
        frame_->SetControl(control);
    } else {
        frame_ = std::make_unique<TIControlEdit>(this, page);
        frame_->SetControl(control);
        frame_->HandleNeeded();
    }
    CustStrParamsEdit->SetText(control->custom.Text());
    frame_->editGate = 0;
    XEdit->SetText(std::to_string(control->Left() + page->HorzScrollPosition()));
    frame_->editGate = 0;
    YEdit->SetText(std::to_string(control->Top() + page->VertScrollPosition()));
    frame_->editGate = 0;
    WEdit->SetText(std::to_string(control->Width()));
    frame_->editGate = 0;
    HEdit->SetText(std::to_string(control->Height()));
    IDEdit->SetText(std::to_string(control->id));
    RefreshClientIDs();
    int link = -1;
    for (int i = 0; i < SwitchToPageComboBox->Count(); ++i)
        if (SwitchToPageComboBox->Item(i) == control->linkPage) link = i;
    SwitchToPageComboBox->SetItemIndex(link);
    ControlTypeComboBox->SetItemIndex(control->kindNumber);
    frame_->editGate = 1;
}

void TISiteEditor::RefreshClientIDs() {
    TISitePage* page = DesignPage();
    std::vector<std::string> rows;
    if (page && frame_ && frame_->Edited()) {
        const auto& clients = frame_->Edited()->clients;
        for (std::size_t k = 0; k + 1 < clients.size(); k += 2)
            rows.push_back(ClientRow(page, clients[k], clients[k + 1]));
    }
    ClientIDComboBox->SetItems(rows);
    ClientIDComboBox->SetItemIndex(0);
}

void TISiteEditor::AddPage() {
    TISitePage* page = DesignPage();
    if (!page) return;
    std::string name;
    if (!ZulInputQuery("Add New Page", " Input Page Name:", name)) return;
    if (const std::string problem = PageNameProblem(name, page); !problem.empty()) {
        Tell(this, "Add New Page", problem);
        return;
    }
    page->AddPage(name);
    SwitchToPageComboBox->AddItem(name);
    PageComboBox->AddItem(name);
    PageComboBox->SetItemIndex(PageComboBox->Count() - 1);
    RefreshControls();
}

void TISiteEditor::DeletePage() {
    TISitePage* page = DesignPage();
    const int row = PageComboBox->ItemIndex();
    if (!page || row < 0) return;
    if (AskYesNo(this, "Delete Page") != IDYES) return;
    if (frame_) frame_->DropControl();
    page->DeletePage(PageComboBox->Item(row));
    PageComboBox->DeleteItem(row);
    PageComboBox->SetItemIndex(PageComboBox->Count() - 1);
    RefreshControls();
}

void TISiteEditor::AddNewControl() {
    TISitePage* page = DesignPage();
    if (!page) return;
    TIControl* control = page->AddControl(0, 0);
    ControlsComboBox->AddItem(std::to_string(control->id) + ": " + control->kindName);
    ControlsComboBox->SetItemIndex(ControlsComboBox->Count() - 1);
    RefreshControlProperties();
}

void TISiteEditor::DeleteControl() {
    TISitePage* page = DesignPage();
    const int row = ControlsComboBox->ItemIndex();
    if (!page || row < 0 || row >= page->ControlCount()) return;
    if (AskYesNo(this, "Delete Control") != IDYES) return;
    if (frame_) frame_->DropControl();
    (void)page->DeleteControl(row);
    page->hoveredControl = page->regionHoveredControl = page->pressedControl = nullptr;
    ControlsComboBox->DeleteItem(row);
    ControlsComboBox->SetItemIndex(ControlsComboBox->Count() - 1);
    RefreshControlProperties();
}

void TISiteEditor::OnPositionEdit(int which) {
    if (!frame_ || !frame_->Edited()) return;
    if (frame_->editGate == 0) {
        frame_->editGate = 1;
        return;
    }
    vcl::TEdit* edits[] = {XEdit, YEdit, WEdit, HEdit};
    const int v = zul::editor::LeadingInt(edits[which]->GetText());
    TISitePage* page = DesignPage();
    RECT r{};
    GetWindowRect(frame_->GetHandle(), &r);
    MapWindowPoints(nullptr, page->GetHandle(), reinterpret_cast<POINT*>(&r), 2);
    int left = r.left, top = r.top, width = r.right - r.left, height = r.bottom - r.top;
    const int b = frame_->b;
    switch (which) {
    case 0:
        left = v - page->HorzScrollPosition() - b;
        break;
    case 1:
        top = v - page->VertScrollPosition() - b;
        break;
    case 2:
        width = std::max(0, v) + 2 * b;
        break;
    default:
        height = std::max(0, v) + 2 * b;
        break;
    }
    MoveWindow(frame_->GetHandle(), left, top, width, height, TRUE);
}

void TISiteEditor::OnCustomParamBtnClick() {
    if (!frame_ || !frame_->Edited()) return;
    // The kind shows its dialog and reads the record it wrote (or keeps the
    // one it has, after Cancel); the control is saved either way.
    TIControl* control = frame_->Edited();
    control->EditCustomParams();
    control->SaveControl();
    CustStrParamsEdit->SetText(control->custom.Text());
}

void TISiteEditor::RebuildControl(int n) {
    TISitePage* page = DesignPage();
    if (!page || n < 0 || n >= page->ControlCount()) return;
    if (frame_) frame_->DropControl();
    page->controls.DeleteAt(n);
    page->hoveredControl = page->regionHoveredControl = page->pressedControl = nullptr;
    TIControl* control = page->CreateTypicalControl(n);
    control->id = n;
    page->controls.Insert(control, n);
    control->SetParent(page);
    control->HandleNeeded();
    ControlsComboBox->SetItemText(n, ControlRow(control->id, control->kindName));
    ControlsComboBox->SetItemIndex(n);
    RefreshControlProperties();
    if (frame_) frame_->RestoreZOrder();
}

void TISiteEditor::OnAddClientIDBtnClick() {
    if (!frame_ || !frame_->Edited()) return;
    auto& form = ClientIDForm();
    if (!form) form = std::make_unique<TIAddControlClientID>();
    form->SetControl(this, frame_->Edited());
    (void)form->ShowModal();
}

void TISiteEditor::OnDeleteClientIDBtnClick() {
    if (!frame_ || !frame_->Edited()) return;
    TIControl* control = frame_->Edited();
    const int row = ClientIDComboBox->ItemIndex();
    if (row < 0 || static_cast<std::size_t>(row) * 2 + 1 >= control->clients.size()) return;
    control->clients.erase(control->clients.begin() + row * 2, control->clients.begin() + row * 2 + 2);
    ClientIDComboBox->DeleteItem(row);
    ClientIDComboBox->SetItemIndex(std::min(row, ClientIDComboBox->Count() - 1));
    control->SaveControl();
}

void TISiteEditor::OnDeleteRegionsBtnClick() {
    if (!frame_ || !frame_->Edited()) return;
    frame_->Edited()->bounds.Clear(true);
    frame_->Edited()->SaveControl();
    InvalidateRect(frame_->GetHandle(), nullptr, FALSE);
}

void TISiteEditor::OnSwitchToPageChange() {
    if (!frame_ || !frame_->Edited()) return;
    const std::string chosen = SwitchToPageComboBox->Text();
    if (SwitchToPageComboBox->ItemIndex() < 0 || chosen == frame_->Edited()->linkPage) return;
    frame_->Edited()->linkPage = chosen;
    frame_->Edited()->SaveControl();
}

void TISiteEditor::OnControlTypeSelChange() {
    TISitePage* page = DesignPage();
    if (!page || !frame_ || !frame_->Edited()) return;
    TIControl* control = frame_->Edited();
    const int kind = ControlTypeComboBox->ItemIndex();
    if (kind < 0 || kind == control->kindNumber) return;
    int index = -1;
    for (int i = 0; i < page->ControlCount(); ++i)
        if (page->Control(i) == control) index = i;
    if (index < 0) return;
    control->kindNumber = kind;
    control->kindName = zul::site::ControlKindName(kind);
    control->SaveControl();
    RebuildControl(index);
}

void TISiteEditor::OnPageParamsButton() {
    if (TISitePage* page = DesignPage()) OpenPageParams(page);
}

void TISiteEditor::OnPageRegionBtnClick() {
    if (TISitePage* page = DesignPage()) OpenPageRegion(page);
}
