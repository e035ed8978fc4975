#include "browser/internet_views_win.h"

#include "browser/browser_messages.h"
#include "browser/internet_rules.h"
#include "browser/list_view_items_win.h"
#include "core/message_form_win.h"
#include "net/url_texts.h"

#include <shellapi.h>
#include <windowsx.h>

#include <algorithm>
#include <initializer_list>
#include <utility>

using zul::net::IFILEDATA;

namespace {

// Waits for an auto-reset event 500 ms at a time, without a limit; between
// tries a sleep (and, for a scan's lock, the abort flag set again).
void WaitLock(HANDLE lock, const std::function<void()>& between, int sleepMs) {
    for (DWORD r; (r = WaitForSingleObject(lock, 500)) != WAIT_OBJECT_0;) {
        if (r == WAIT_FAILED) return;
        if (between) between();
        Sleep(static_cast<DWORD>(sleepMs));
    }
}

std::function<void(const std::string&)>& BrowserLauncher() {
    static std::function<void(const std::string&)> launcher;
    return launcher;
}

} // namespace

// ---------------------------------------------------------------- icons

TFileAssociationIcons::TFileAssociationIcons() {
    SHFILEINFOA info{};
    SmallImages = reinterpret_cast<HIMAGELIST>(
        SHGetFileInfoA("", 0, &info, sizeof info, SHGFI_SYSICONINDEX | SHGFI_SMALLICON));
    FolderIconIndex = info.iIcon;
    LargeImages = reinterpret_cast<HIMAGELIST>(
        SHGetFileInfoA("", 0, &info, sizeof info, SHGFI_SYSICONINDEX | SHGFI_LARGEICON));
}

int TFileAssociationIcons::IconIndexOf(const std::string& fileName) const {
    SHFILEINFOA info{};
    SHGetFileInfoA(fileName.c_str(), 0, &info, sizeof info,
                   SHGFI_SYSICONINDEX | SHGFI_TYPENAME | SHGFI_USEFILEATTRIBUTES);
    return info.iIcon;
}

// ---------------------------------------------------------------- list view

TIInternetListView::TIInternetListView(vcl::TWinControl* parent)
    : vcl::TWinControl(parent), icons_(std::make_unique<TFileAssociationIcons>()) {
    maskLock_ = CreateEventA(nullptr, FALSE, TRUE, nullptr);
    ProcessingLock = CreateEventA(nullptr, FALSE, TRUE, nullptr);
    ItemsLock = CreateEventA(nullptr, FALSE, TRUE, nullptr);
    SetEvent(ProcessingLock);
    SetBounds(5, 32, 516, 137);
}

TIInternetListView::~TIInternetListView() {
    // The bar's transfers feed this view: they end before it goes.
    if (ExplorerBar) {
        ExplorerBar->Stop();
        ExplorerBar->SetListView(nullptr);
    }
    Abort(true);
    DeleteEntries();
    DestroyHandle();
    // Entries posted but not yet handled went with the window's queue.
    CloseHandle(ItemsLock);
    CloseHandle(ProcessingLock);
    CloseHandle(maskLock_);
}

void TIInternetListView::CreateParams(vcl::TCreateParams& p) {
    vcl::TWinControl::CreateParams(p);
    p.className = WC_LISTVIEWA;
    p.systemClass = true;
    // The image lists are the system's: shared, never destroyed with the view.
    p.style = WS_CHILD | WS_TABSTOP | WS_CLIPSIBLINGS | LVS_SHAREIMAGELISTS | LVS_AUTOARRANGE | viewStyle_;
    p.exStyle = WS_EX_CLIENTEDGE;
}

void TIInternetListView::CreateWnd() {
    SendMessageA(handle_, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(icons_->SmallImages));
    SendMessageA(handle_, LVM_SETIMAGELIST, LVSIL_NORMAL, reinterpret_cast<LPARAM>(icons_->LargeImages));
}

void TIInternetListView::SetViewStyle(DWORD style) {
    viewStyle_ = style & LVS_TYPEMASK;
    if (!handle_) return;
    const LONG_PTR old = GetWindowLongPtrA(handle_, GWL_STYLE);
    SetWindowLongPtrA(handle_, GWL_STYLE, (old & ~static_cast<LONG_PTR>(LVS_TYPEMASK)) | viewStyle_);
}

std::string TIInternetListView::SafeMask() const {
    WaitLock(maskLock_, nullptr, 20);
    std::string mask = mask_;
    SetEvent(maskLock_);
    return mask;
}

std::string TIInternetListView::GetMask() const {
    return SafeMask();
}

void TIInternetListView::SetMask(const std::string& mask) {
    WaitLock(maskLock_, nullptr, 20);
    mask_ = mask;
    SetEvent(maskLock_);
    if (ExplorerBar) ExplorerBar->Refresh(false);
}

std::string TIInternetListView::PageTitle() const {
    return pageTitle_;
}

void TIInternetListView::Post(IFILEDATA* entry) {
    if (!handle_ || !PostMessageA(handle_, WM_INTERNET_LIST_ITEM, reinterpret_cast<WPARAM>(entry), 0))
        delete entry;
}

void TIInternetListView::PostClear() {
    if (handle_) PostMessageA(handle_, WM_INTERNET_LIST_ITEM, 0, 1);
    hint_.clear();
}

void TIInternetListView::ProcessData(zul::net::TIHTTPFTPStream* stream, bool newListing) {
    if (!stream) return;
    // One page scan at a time; an abort gives the wait up.
    while (WaitForSingleObject(ProcessingLock, 500) != WAIT_OBJECT_0) {
        if (abort_) return;
        Sleep(20);
    }
    abort_ = false;
    if (newListing) {
        PostClear();
        titleFound_ = false;
        pageTitle_.clear();
        if (OnDocumentTitle) OnDocumentTitle(this, "");
        StopAdding = false;
        auto entry = std::make_unique<IFILEDATA>();
        if (zul::net::FindFirstPageLink(*stream, *entry, scan_, SafeMask(), "")) Post(entry.release());
    }
    std::string title;
    if (!titleFound_ && zul::net::GetPageTitle(*stream, title)) {
        titleFound_ = true;
        pageTitle_ = title;
        if (OnDocumentTitle) OnDocumentTitle(this, title);
    }
    // Links are bounded by what the page holds; a page from a server cannot
    // make the list grow without end.
    constexpr int kMaxLinks = 10000;
    for (int n = 0; !abort_ && n < kMaxLinks; ++n) {
        auto entry = std::make_unique<IFILEDATA>();
        if (!zul::net::FindNextPageLink(*stream, *entry, scan_) || StopAdding) break;
        Post(entry.release());
    }
    abort_ = false;
    SetEvent(ProcessingLock);
}

void TIInternetListView::ProcessItem(const std::string& line, bool newListing) {
    if (newListing) PostClear();
    auto entry = std::make_unique<IFILEDATA>();
    if (!zul::browser::ListingEntry(line, SafeMask(), *entry)) return;
    // A folder shows with "/" after its name, as its URL has.
    if (entry->Kind == 1 && !entry->Description.empty() && entry->Description.back() != '/')
        entry->Description += '/';
    Post(entry.release());
}

void TIInternetListView::AddItem(IFILEDATA* entry) {
    if (!entry) return;
    if (entry->Kind == 1 || zul::browser::ShowProbedEntry(false, entry->Extra, SafeMask())) {
        Post(entry);
        return;
    }
    delete entry;
}

void TIInternetListView::ListViewMessageHandler(WPARAM wParam, LPARAM lParam) {
    SendMessageA(handle_, WM_SETREDRAW, FALSE, 0);
    if (lParam == 1) {
        Clear(false, false);
    } else if (auto* entry = reinterpret_cast<IFILEDATA*>(wParam)) {
        if (entry->Kind == 2) {
            if (OnCheckItem)
                OnCheckItem(this, entry);
            else
                delete entry;
        } else {
            const std::string caption = entry->Description.empty() ? entry->Name : entry->Description;
            LVITEMA item{};
            item.mask = LVIF_TEXT | LVIF_PARAM | LVIF_IMAGE;
            item.iItem = Count();
            item.pszText = const_cast<char*>(caption.c_str());
            item.lParam = reinterpret_cast<LPARAM>(entry);
            item.iImage = entry->Kind == 1 ? icons_->FolderIconIndex
                                           : icons_->IconIndexOf(zul::net::GetURLFileName(entry->Name));
            WaitLock(ItemsLock, nullptr, 20);
            entries_.emplace_back(entry);
            SetEvent(ItemsLock);
            SendMessageA(handle_, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
        }
    }
    SendMessageA(handle_, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(handle_, nullptr, TRUE);
}

void TIInternetListView::Abort(bool wait) {
    abort_ = true;
    if (wait) {
        WaitLock(
            ProcessingLock, [this] { abort_ = true; }, 50);
        SetEvent(ProcessingLock);
    }
    if (OnAbort) OnAbort(this);
}

void TIInternetListView::DeleteEntries() {
    WaitLock(ItemsLock, nullptr, 20);
    if (handle_) SendMessageA(handle_, LVM_DELETEALLITEMS, 0, 0);
    entries_.clear();
    SetEvent(ItemsLock);
}

void TIInternetListView::Clear(bool wait, bool abortFirst) {
    if (abortFirst) {
        Abort(wait);
        StopAdding = true;
    }
    if (handle_) SendMessageA(handle_, WM_SETREDRAW, FALSE, 0);
    DeleteEntries();
    hovered_ = -1;
    if (handle_) SendMessageA(handle_, WM_SETREDRAW, TRUE, 0);
    if (OnSelChange) OnSelChange(this, nullptr);
}

void TIInternetListView::SelectAll() {
    for (int i = 0; i < Count(); ++i)
        SetSelected(i, true);
}

int TIInternetListView::Count() {
    return zul::browser::ListViewCount(handle_);
}

IFILEDATA* TIInternetListView::ItemEntry(int index) {
    return reinterpret_cast<IFILEDATA*>(zul::browser::ListViewData(handle_, index));
}

std::string TIInternetListView::ItemCaption(int index) {
    return zul::browser::ListViewCaption(handle_, index);
}

int TIInternetListView::ItemIcon(int index) {
    return zul::browser::ListViewImage(handle_, index);
}

std::vector<int> TIInternetListView::SelectedIndexes() {
    return zul::browser::ListViewSelected(handle_);
}

void TIInternetListView::SetSelected(int index, bool selected) {
    zul::browser::ListViewSetSelected(handle_, index, selected, true);
}

void TIInternetListView::OnItemChanged(const NMLISTVIEW& change) {
    if (!(change.uChanged & LVIF_STATE)) return;
    if (!(change.uNewState & LVIS_FOCUSED) || !(change.uNewState & LVIS_SELECTED)) return;
    IFILEDATA* entry = reinterpret_cast<IFILEDATA*>(change.lParam);
    if (!entry) return;
    if (OnSelChange) OnSelChange(this, entry);
    if (!entry->PreviewImage.empty() && OnItemPreview)
        OnItemPreview(this, entry->PreviewImage, entry->PreviewText);
    hint_ = "Name: " + entry->Description + "\n" + "URL:  " + entry->Name;
}

void TIInternetListView::FilesListDblClick() {
    const std::vector<int> selected = SelectedIndexes();
    if (selected.empty()) return;
    if (selected.size() > 1) {
        if (OnOpenItems) OnOpenItems(this);
        return;
    }
    IFILEDATA* entry = ItemEntry(selected.front());
    if (entry && entry->Kind == 1) {
        if (OnChangeDir) OnChangeDir(this, entry->Name);
    } else if (OnOpenItems) {
        OnOpenItems(this);
    }
}

void TIInternetListView::FilesListKeyDown(WORD key) {
    if (SendMessageA(handle_, LVM_GETEDITCONTROL, 0, 0)) return;
    if (key == VK_BACK) {
        if (ExplorerBar) ExplorerBar->BackButtonClick();
    } else if (key == VK_RETURN) {
        FilesListDblClick();
    } else if (key == 'A' && (GetKeyState(VK_CONTROL) & 0x8000)) {
        SelectAll();
    }
}

void TIInternetListView::FilesListMouseMove(int x, int y) {
    LVHITTESTINFO hit{};
    hit.pt = {x, y};
    const int index = static_cast<int>(SendMessageA(handle_, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
    if (index == hovered_) return;
    hovered_ = index;
    if (OnItemMouseMove) OnItemMouseMove(this, index >= 0 ? ItemEntry(index) : nullptr);
}

bool TIInternetListView::Notified(const NMHDR& header, LRESULT& result) {
    result = 0;
    switch (header.code) {
    case LVN_ITEMCHANGED:
        OnItemChanged(reinterpret_cast<const NMLISTVIEW&>(header));
        return true;
    case NM_DBLCLK:
        FilesListDblClick();
        return true;
    case LVN_KEYDOWN:
        FilesListKeyDown(reinterpret_cast<const NMLVKEYDOWN&>(header).wVKey);
        return true;
    case NM_RCLICK:
        if (OnContextPopup) {
            POINT at{};
            GetCursorPos(&at);
            OnContextPopup(this, at);
        }
        return true;
    default:
        return false;
    }
}

LRESULT TIInternetListView::Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_INTERNET_LIST_ITEM) {
        ListViewMessageHandler(wParam, lParam);
        return 0;
    }
    // Enter opens the chosen entries, also in a window with buttons.
    if (msg == WM_GETDLGCODE)
        return vcl::WithReturnKey(vcl::TWinControl::Dispatch(msg, wParam, lParam), lParam);
    if (msg == WM_MOUSEMOVE) FilesListMouseMove(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    if (msg == WM_CHAR && SendMessageA(handle_, LVM_GETEDITCONTROL, 0, 0)) wParam = 7;
    return vcl::TWinControl::Dispatch(msg, wParam, lParam);
}

// ---------------------------------------------------------------- filter combo

TIFilterComboBox::TIFilterComboBox(vcl::TWinControl* parent) : vcl::TWinControl(parent) {}

void TIFilterComboBox::CreateParams(vcl::TCreateParams& p) {
    vcl::TWinControl::CreateParams(p);
    p.className = "COMBOBOX";
    p.systemClass = true;
    p.style = WS_CHILD | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST;
    p.height = 200;
}

void TIFilterComboBox::CreateWnd() {
    FillItems();
}

void TIFilterComboBox::FillItems() {
    if (!handle_) return;
    SendMessageA(handle_, CB_RESETCONTENT, 0, 0);
    for (const std::string& name : names_)
        SendMessageA(handle_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    SendMessageA(handle_, CB_SETCURSEL, static_cast<WPARAM>(selected_), 0);
}

void TIFilterComboBox::SetFilter(const std::string& filter) {
    names_.clear();
    masks_.clear();
    for (const auto& item : zul::browser::FilterItems(filter)) {
        names_.push_back(item.name);
        masks_.push_back(item.mask);
    }
    selected_ = names_.empty() ? -1 : 0;
    FillItems();
    if (selected_ < 0) return;
    CurrentMask = masks_.front();
    if (InternetListView) InternetListView->SetMask(CurrentMask);
}

int TIFilterComboBox::ItemIndex() {
    if (handle_) selected_ = static_cast<int>(SendMessageA(handle_, CB_GETCURSEL, 0, 0));
    return selected_;
}

void TIFilterComboBox::Select(int index) {
    selected_ = index;
    if (handle_) SendMessageA(handle_, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    FilterChange();
}

void TIFilterComboBox::Notify(WORD code) {
    if (code == CBN_SELCHANGE) FilterChange();
}

void TIFilterComboBox::FilterChange() {
    const int index = ItemIndex();
    if (index < 0 || index >= Count()) return;
    CurrentMask = masks_[static_cast<std::size_t>(index)];
    if (InternetListView) InternetListView->SetMask(CurrentMask);
    if (ShellListSetMask) ShellListSetMask(CurrentMask);
}

// ---------------------------------------------------------------- bar combos

TBarCombo::TBarCombo(vcl::TWinControl* parent, bool dropDownList)
    : vcl::TWinControl(parent), dropDownList_(dropDownList) {}

void TBarCombo::CreateParams(vcl::TCreateParams& p) {
    vcl::TWinControl::CreateParams(p);
    p.className = "COMBOBOX";
    p.systemClass = true;
    p.style = WS_CHILD | WS_TABSTOP | WS_VSCROLL |
              (dropDownList_ ? CBS_DROPDOWNLIST : CBS_DROPDOWN | CBS_AUTOHSCROLL);
    p.height = 200;
}

void TBarCombo::CreateWnd() {
    SetItems(items_);
    if (!dropDownList_) {
        if (HWND edit = GetWindow(handle_, GW_CHILD)) {
            SetWindowLongPtrA(edit, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
            editProc_ = reinterpret_cast<WNDPROC>(
                SetWindowLongPtrA(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&EditProc)));
        }
    }
}

LRESULT CALLBACK TBarCombo::EditProc(HWND edit, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<TBarCombo*>(GetWindowLongPtrA(edit, GWLP_USERDATA));
    if (msg == WM_CHAR && self->onKeyPress && self->onKeyPress(wParam)) return 0;
    // Enter would only beep in a combo's edit.
    if (msg == WM_GETDLGCODE)
        return CallWindowProcA(self->editProc_, edit, msg, wParam, lParam) | DLGC_WANTALLKEYS;
    return CallWindowProcA(self->editProc_, edit, msg, wParam, lParam);
}

LRESULT TBarCombo::Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_CHAR && dropDownList_ && onKeyPress && onKeyPress(wParam)) return 0;
    return vcl::TWinControl::Dispatch(msg, wParam, lParam);
}

void TBarCombo::Notify(WORD code) {
    if (onNotify) onNotify(code);
}

void TBarCombo::SetItems(const std::vector<std::string>& items) {
    items_ = items;
    if (!handle_) return;
    const std::string text = dropDownList_ ? std::string() : Text();
    SendMessageA(handle_, CB_RESETCONTENT, 0, 0);
    for (const std::string& item : items_)
        SendMessageA(handle_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
    if (dropDownList_)
        SendMessageA(handle_, CB_SETCURSEL, static_cast<WPARAM>(index_), 0);
    else
        SetWindowTextA(handle_, text.c_str());
}

int TBarCombo::ItemIndex() {
    if (handle_) index_ = static_cast<int>(SendMessageA(handle_, CB_GETCURSEL, 0, 0));
    return index_;
}

void TBarCombo::SetItemIndex(int index) {
    index_ = index;
    if (handle_) SendMessageA(handle_, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

std::string TBarCombo::Text() {
    if (!handle_) return text_;
    char text[2100] = {};
    GetWindowTextA(handle_, text, sizeof text);
    return text;
}

void TBarCombo::SetEditText(const std::string& text) {
    text_ = text;
    if (handle_) SetWindowTextA(handle_, text.c_str());
}

bool TBarCombo::DroppedDown() {
    return handle_ && SendMessageA(handle_, CB_GETDROPPEDSTATE, 0, 0) != 0;
}

// ---------------------------------------------------------------- explorer bar

void TIExplorerBar::SetBrowserLauncher(std::function<void(const std::string&)> launcher) {
    BrowserLauncher() = std::move(launcher);
}

TIExplorerBar::TIExplorerBar(vcl::TWinControl* parent)
    : vcl::TPanel(parent), client_(""), protocol_(this, true), address_(this, false), browser_(this),
      back_(this), forward_(this), stop_(this), refresh_(this) {
    bevelOuter = vcl::TBevelCut::None;
    bevelInner = vcl::TBevelCut::None;
    using Client = zul::net::TICustomInternetClient;
    client_.OnLoginSuccess = [this](Client*, int value) {
        OnMainThread([this, value] {
            if (OnLoginSuccess) OnLoginSuccess(this, value);
        });
    };
    client_.OnTransferDone = [this](Client*) {
        NewListing = true;
        OnMainThread([this] {
            if (OnTransferDone) OnTransferDone(this);
        });
    };
    client_.OnError = [this](Client*, int code, const std::string& text) {
        OnMainThread([this, code, text] { OnInternetClientError(code, text); });
    };
    client_.OnStatus = [this](Client*, int code, const std::string& text) {
        if (code == zul::net::kTransferRedirected && listView_) {
            // The page scan of the old address ends before the new one's data.
            listView_->Abort(false);
            NewListing = true;
        }
        OnMainThread([this, code, text] { OnInternetClientStatus(code, text); });
    };
    client_.OnListItem = [this](Client*, const std::string& line, bool) {
        if (listView_) listView_->ProcessItem(line, NewListing.exchange(false));
    };
    client_.OnNeedAuthentication = [this](Client*, const std::string& url, std::string& user,
                                          std::string& password, bool& ok, int kind) {
        if (OnNeedAuthentication) OnNeedAuthentication(this, url, user, password, ok, kind);
    };
    AttachPacketReceived();

    protocol_.SetItems({"ftp://", "http://"});
    protocol_.SetItemIndex(0);
    protocol_.onKeyPress = [this](WPARAM key) {
        if (key == VK_RETURN) {
            address_.SetFocus();
            return true;
        }
        if (key == 'F' || key == 'f') SetActiveProtocol(0);
        if (key == 'H' || key == 'h') SetActiveProtocol(1);
        return key == 'F' || key == 'f' || key == 'H' || key == 'h';
    };
    address_.onKeyPress = [this](WPARAM key) {
        droppedDown_ = false;
        if (key != VK_RETURN) return false;
        AddressKeyPress(key);
        return true;
    };
    address_.onNotify = [this](WORD code) {
        if (code == CBN_DROPDOWN) droppedDown_ = true;
        if (code == CBN_SELCHANGE || code == CBN_EDITCHANGE) AddressChange();
    };
    const struct {
        vcl::TButton* button;
        const char* text;
        std::function<void()> click;
    } buttons[] = {
        {&browser_, "B", [this] { RunBrowserButtonClick(); }}, {&back_, "<", [this] { BackButtonClick(); }},
        {&forward_, ">", [this] { ForwardButtonClick(); }},    {&stop_, "x", [this] { Stop(); }},
        {&refresh_, "R", [this] { RefreshButtonClick(); }},
    };
    for (const auto& b : buttons) {
        b.button->SetText(b.text);
        b.button->onClick = b.click;
    }
    SetHeight(25);
}

TIExplorerBar::~TIExplorerBar() {
    destroying_ = true;
    Disconnect();
    if (listView_) listView_->ExplorerBar = nullptr;
    client_.OnPacketReceived = nullptr;
    client_.OnListItem = nullptr;
    client_.OnStatus = nullptr;
    client_.OnError = nullptr;
    client_.OnTransferDone = nullptr;
    client_.OnLoginSuccess = nullptr;
}

// The parts are shown once the bar has its window: showing one from the
// constructor would make every window above it, while the owner holding the
// bar is still being built (its later members not yet there).
void TIExplorerBar::CreateWnd() {
    vcl::TPanel::CreateWnd();
    for (vcl::TWinControl* c : std::initializer_list<vcl::TWinControl*>{&browser_, &back_, &forward_, &stop_,
                                                                        &refresh_, &protocol_, &address_})
        c->Show();
    protocol_.SetItems({"ftp://", "http://"});
    protocol_.SetItemIndex(LastProtocol == 1 ? 1 : protocol_.ItemIndex() < 0 ? 0 : protocol_.ItemIndex());
    for (HWND tip : {back_.GetHandle(), forward_.GetHandle()})
        EnableWindow(tip, FALSE);
    vcl::AttachToolTip(handle_, protocol_.GetHandle(), "Connection  protocol");
    vcl::AttachToolTip(handle_, browser_.GetHandle(), "Open in default browser.\r\nAlt+B");
    vcl::AttachToolTip(handle_, back_.GetHandle(), "Back");
    vcl::AttachToolTip(handle_, forward_.GetHandle(), "Forward");
    vcl::AttachToolTip(handle_, address_.GetHandle(), "Enter URL here.");
    vcl::AttachToolTip(handle_, stop_.GetHandle(), "Stop\r\nAlt+S");
    vcl::AttachToolTip(handle_, refresh_.GetHandle(), "Refresh\r\nAlt+R");
    UpdateBar();
}

void TIExplorerBar::UpdateBar() {
    const int w = Width();
    protocol_.SetBounds(2, 2, 56, 21);
    const struct {
        vcl::TButton* button;
        int fromRight;
    } buttons[] = {{&back_, 123}, {&forward_, 99}, {&stop_, 69}, {&refresh_, 46}, {&browser_, 23}};
    for (const auto& b : buttons)
        b.button->SetBounds(w - b.fromRight, 2, 21, 21);
    address_.SetBounds(60, 2, std::max(0, w - 123 - 2 - 60), 21);
    protocol_.SetTabOrder(1);
    address_.SetTabOrder(2);
}

LRESULT TIExplorerBar::Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_EXPLORER_BAR_EVENT) {
        std::unique_ptr<std::function<void()>> work(reinterpret_cast<std::function<void()>*>(lParam));
        if (work && !destroying_) (*work)();
        return 0;
    }
    return vcl::TPanel::Dispatch(msg, wParam, lParam);
}

void TIExplorerBar::OnMainThread(const std::function<void()>& work) {
    if (destroying_) return;
    if (!handle_) {
        work();
        return;
    }
    auto* copy = new std::function<void()>(work);
    if (!PostMessageA(handle_, WM_EXPLORER_BAR_EVENT, 0, reinterpret_cast<LPARAM>(copy))) delete copy;
}

void TIExplorerBar::AttachPacketReceived() {
    client_.OnPacketReceived = [this](zul::net::TICustomInternetClient* c, std::int32_t, std::int32_t,
                                      const void*, std::int32_t) {
        if (!listView_) return;
        zul::net::TIHTTPFTPStream* current = c->CurrentStream.load();
        // A folder listing arrives line by line (list items), not as a page.
        if (!current || zul::net::GetURLProtocol(current->GetLocation()) == "ftp://") return;
        listView_->ProcessData(current, NewListing.exchange(false));
    };
}

void TIExplorerBar::SetListView(TIInternetListView* view) {
    if (listView_ && listView_ != view) listView_->ExplorerBar = nullptr;
    listView_ = view;
    if (view) view->ExplorerBar = this;
}

void TIExplorerBar::SetProxyOptions(const zul::net::TInternetClientOptions& options) {
    options_ = options;
    ReInit();
}

void TIExplorerBar::ReInit() {
    client_.FtpProxyAddress = options_.FtpProxyAddress;
    client_.FtpProxyPort = options_.FtpProxyPort;
    client_.FtpProxyType = options_.FtpProxyType;
    client_.FtpProxyLogin = options_.FtpProxyLogin;
    client_.FtpProxyPassword = options_.FtpProxyPassword;
    client_.HttpProxyAddress = options_.HttpProxyAddress;
    client_.HttpProxyPort = options_.HttpProxyPort;
    client_.HttpProxyLogin = options_.HttpProxyLogin;
    client_.HttpProxyPassword = options_.HttpProxyPassword;
    client_.ServerUserName = options_.ServerUserName;
    client_.ServerPassword = options_.ServerPassword;
    client_.Port = options_.Port;
    client_.SpareOption = options_.SpareOption;
    client_.LocalFolder = "";
    client_.ReInit();
}

int TIExplorerBar::GetActiveProtocol() {
    return protocol_.ItemIndex();
}

void TIExplorerBar::SetActiveProtocol(int protocol) {
    protocol_.SetItemIndex(protocol);
}

void TIExplorerBar::SetComboText(const std::string& url) {
    const zul::browser::ComboText shown = zul::browser::ComboTextOf(url);
    address_.SetEditText(shown.text);
    if (shown.protocol >= 0) {
        SetActiveProtocol(shown.protocol);
        LastProtocol = shown.protocol;
    }
}

void TIExplorerBar::UpdateExploreInCombo(const std::string& url) {
    zul::browser::UpdateAddressHistory(history_, url, GetActiveProtocol(), address_.Text());
    address_.SetItems(history_);
}

void TIExplorerBar::UpdateCacheButtons() {
    if (!handle_) return;
    const int count = client_.GetCount();
    const bool back = count != 1 && !client_.IsFirst();
    const bool forward = count != 1 && !client_.IsLast();
    EnableWindow(back_.GetHandle(), back ? TRUE : FALSE);
    EnableWindow(forward_.GetHandle(), forward ? TRUE : FALSE);
}

void TIExplorerBar::ExploreUrl(const std::string& url) {
    NewListing = true;
    Stop();
    if (listView_) {
        listView_->OnChangeDir = [this](TIInternetListView*, const std::string& target) {
            OnListViewChangeDir(target);
        };
        listView_->Clear(true, true);
    }
    AttachPacketReceived();
    const zul::browser::Exploration go = zul::browser::ExploreTarget(url, GetActiveProtocol());
    if (go.protocol >= 0) SetActiveProtocol(go.protocol);
    LastProtocol = go.protocol;
    if (!go.shown.empty() || go.folder) address_.SetEditText(go.shown);
    NewListing = true;
    if (OnBeforeNavigate) OnBeforeNavigate(this, go.url);
    if (go.folder)
        client_.GetDir(go.url);
    else
        client_.GetFile(go.url);
    UpdateCacheButtons();
}

void TIExplorerBar::Stop() {
    client_.OnPacketReceived = nullptr;
    if (listView_) listView_->Abort(true);
    client_.DisconnectCurrentConnectionCarefully();
    (void)client_.WaitUntilDone();
}

void TIExplorerBar::Disconnect() {
    Stop();
    client_.DisconnectAllConnections();
}

void TIExplorerBar::BackButtonClick() {
    NewListing = true;
    Stop();
    AttachPacketReceived();
    if (listView_) listView_->Clear(false, false);
    NewListing = true;
    if (client_.Back()) {
        UpdateCacheButtons();
        if (zul::net::TIHTTPFTPStream* current = client_.Current()) {
            SetComboText(current->GetLocation());
            if (OnBeforeNavigate) OnBeforeNavigate(this, current->GetLocation());
        }
    }
}

void TIExplorerBar::ForwardButtonClick() {
    NewListing = true;
    Stop();
    AttachPacketReceived();
    if (listView_) listView_->Clear(false, false);
    NewListing = true;
    if (client_.Forward()) {
        UpdateCacheButtons();
        if (zul::net::TIHTTPFTPStream* current = client_.Current()) {
            SetComboText(current->GetLocation());
            if (OnBeforeNavigate) OnBeforeNavigate(this, current->GetLocation());
        }
    }
}

void TIExplorerBar::RefreshButtonClick() {
    const bool ctrl = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
    NewListing = true;
    Stop();
    AttachPacketReceived();
    if (client_.RefreshCurrent(ctrl)) {
        if (zul::net::TIHTTPFTPStream* current = client_.Current()) SetComboText(current->GetLocation());
    } else {
        ExploreUrl(address_.Text());
    }
}

void TIExplorerBar::Refresh(bool fromNetwork) {
    Stop();
    if (!listView_) return;
    listView_->Clear(true, true);
    NewListing = true;
    AttachPacketReceived();
    if (!client_.RefreshCurrent(fromNetwork) && fromNetwork) ExploreUrl(address_.Text());
}

void TIExplorerBar::RunBrowserButtonClick() {
    std::string target;
    if (zul::net::TIHTTPFTPStream* current = client_.Current()) {
        target = current->GetLocation();
    } else {
        target = address_.Text();
        if (zul::net::GetURLProtocol(target).empty())
            target = zul::net::ProtocolToPrefix(GetActiveProtocol()) + target;
    }
    if (BrowserLauncher()) {
        BrowserLauncher()(target);
        return;
    }
    ShellExecuteA(nullptr, "open", target.c_str(), nullptr, nullptr, SW_SHOWDEFAULT);
}

void TIExplorerBar::OnListViewChangeDir(const std::string& target) {
    if (!target.empty() && target.front() == '/') SetActiveProtocol(LastProtocol);
    if (zul::net::GetURLProtocol(target).empty()) SetComboText(address_.Text());
    const std::string next = zul::browser::ChangeDirTarget(target, LastProtocol, address_.Text());
    SetComboText(next);
    ExploreUrl(address_.Text());
}

void TIExplorerBar::AddressKeyPress(WPARAM) {
    const std::string text = address_.Text();
    if (address_.GetHandle()) SendMessageA(address_.GetHandle(), CB_SETEDITSEL, 0, MAKELPARAM(0, -1));
    ExploreUrl(text);
    UpdateExploreInCombo(text);
}

void TIExplorerBar::AddressChange() {
    if (GetKeyState(VK_MENU) & 0x8000) return;
    if (!droppedDown_ || address_.DroppedDown()) return;
    const int index = address_.ItemIndex();
    const std::string text = index >= 0 && index < static_cast<int>(history_.size())
                                 ? history_[static_cast<std::size_t>(index)]
                                 : address_.Text();
    SetComboText(text);
    ExploreUrl(text);
    droppedDown_ = false;
}

void TIExplorerBar::OnInternetClientError(int code, const std::string& text) {
    if (code != 40) PostMainMessageBox(0, text, "Network Error", MB_ICONERROR, 0);
    if (zul::net::TIHTTPFTPStream* current = client_.Current()) {
        const int index = client_.CurrentIndex();
        client_.AddToFlushBuffer(current);
        client_.RemoveAt(index);
        client_.SetFooCurrent(index);
        if (zul::net::TIHTTPFTPStream* now = client_.Current()) {
            SetComboText(now->GetLocation());
            Refresh(false);
        }
    }
    UpdateCacheButtons();
}

void TIExplorerBar::OnInternetClientStatus(int code, const std::string& text) {
    if (code == zul::net::kTransferStarted && OnLocationLoaded) {
        if (zul::net::TIHTTPFTPStream* current = client_.Current())
            OnLocationLoaded(this, current->GetLocation());
    }
    if (code == zul::net::kTransferRedirected) {
        if (listView_) listView_->Clear(true, true);
        NewListing = true;
        if (text.size() > 15) SetComboText(text.substr(15));
    }
    static constexpr int kShown[] = {1, 2, 3, 13, 15, 17, 24, 25, 29, 30};
    if (OnStatus && std::find(std::begin(kShown), std::end(kShown), code) != std::end(kShown))
        OnStatus(this, code, text);
}
