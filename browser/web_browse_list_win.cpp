#include "browser/web_browse_list_win.h"

#include "browser/browser_clipboard_win.h"
#include "browser/browser_messages.h"
#include "net/proxy_settings.h"
#include "net/url_texts.h"

#include <algorithm>
#include <cctype>
#include <memory>

using zul::net::IFILEDATA;

namespace {

std::function<TMFilesBuffer*()>& FilesBufferSource() {
    static std::function<TMFilesBuffer*()> source;
    return source;
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

} // namespace

TWebBrowseListView::TWebBrowseListView(vcl::TWinControl* parent)
    : vcl::TPanel(parent), bar_(this), list_(this), filter_(this), openButton_(this), label_(this) {
    bevelOuter = vcl::TBevelCut::None;

    // The checker: one probe at a time, through the HTTP proxy when it is on.
    checker_.SetOptions(GetCheckContentTypeParams(1));
    checker_.OnItemContent = [this](zul::net::TICheckContentType*, zul::net::TICheckItem* item) {
        OnContentChecked(item->Entry, item->ContentType, true);
    };
    checker_.OnError = [this](zul::net::TICheckContentType*, IFILEDATA* entry, const std::string&, int) {
        OnContentChecked(entry, "", false);
    };

    list_.OnContextPopup = [this](TIInternetListView*, POINT at) { ShowPopup(at); };
    list_.OnDocumentTitle = [this](TIInternetListView*, const std::string& title) {
        Relay(WM_WBLV_TITLE, title);
    };
    list_.OnOpenItems = [this](TIInternetListView*) { OnListViewFileSelect(); };
    list_.OnCheckItem = [this](TIInternetListView*, IFILEDATA* entry) { OnListViewOnUnknownType(entry); };
    list_.OnAbort = [this](TIInternetListView*) {
        checker_.Abort();
        DropPendingChecks();
    };

    if (FilesBufferSource()) bar_.SetFilesBuffer(FilesBufferSource()());
    bar_.SetProxyOptions(GetInternetClientOptions(1));
    bar_.SetListView(&list_);
    filter_.InternetListView = &list_;
    bar_.OnStatus = [this](TIExplorerBar*, int code, const std::string& text) {
        std::string shown = text;
        const int left = checker_.ItemsLeft();
        if (code == zul::net::kTransferDone && left > 0) shown = std::to_string(left) + " items remaining...";
        if (!shown.empty()) Relay(WM_WBLV_STATUS, shown);
    };
    bar_.OnLocationLoaded = nullptr;
    // Every navigation of the bar, also into a folder of the list or back.
    bar_.OnBeforeNavigate = [this](TIExplorerBar*, const std::string& url) {
        loaded_ = false;
        pendingAddress_ = url;
        Relay(WM_WBLV_URL_REQUEST, url);
    };
    bar_.OnTransferDone = [this](TIExplorerBar*) {
        loaded_ = true;
        Relay(WM_WBLV_URL_COMPLETE, pendingAddress_);
        pendingAddress_.clear();
    };

    openButton_.SetText("Open");
    openButton_.onClick = [this] { OpenButtonClick(); };
    label_.SetCaption("Files Of Type");
    bar_.Hide();
    list_.Show();
    filter_.Show();
    openButton_.Show();
    label_.Show();
}

TWebBrowseListView::~TWebBrowseListView() {
    destroying_ = true;
    list_.Abort(true);
    bar_.Stop();
    checker_.Abort();
    DropPendingChecks();
}

void TWebBrowseListView::SetFilesBufferSource(std::function<TMFilesBuffer*()> source) {
    FilesBufferSource() = std::move(source);
}

void TWebBrowseListView::CreateWnd() {
    vcl::TPanel::CreateWnd();
    OnWBLVResize();
}

void TWebBrowseListView::OnWBLVResize() {
    const int w = Width(), h = Height();
    list_.SetBounds(3, 3, std::max(0, w - 6), std::max(0, h - 45));
    const int filterTop = 3 + std::max(0, h - 45) + 6;
    filter_.SetBounds(83, filterTop, std::max(0, w - 182), 21);
    openButton_.SetBounds(83 + std::max(0, w - 182) + 8, filterTop, 75, 23);
    label_.SetBounds(10, filterTop + 3, 70, 13);
}

void TWebBrowseListView::Navigate(const std::string& url) {
    bar_.ExploreUrl(url);
}

void TWebBrowseListView::SetDefaultFtp(bool flag) {
    defaultFtp_ = flag;
    bar_.SetActiveProtocol(flag ? 0 : 1);
}

std::string TWebBrowseListView::ListingAddress() {
    zul::net::TIHTTPFTPStream* current = bar_.Client().Current();
    return current ? current->GetLocation() : std::string();
}

void TWebBrowseListView::Relay(UINT message, const std::string& text) {
    if (destroying_ || !handle_) return;
    auto* copy = new std::string(text);
    if (!PostMessageA(handle_, message, 0, reinterpret_cast<LPARAM>(copy))) delete copy;
}

LRESULT TWebBrowseListView::Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_WBLV_FILES_SELECTED: {
        std::unique_ptr<std::vector<std::string>> files(reinterpret_cast<std::vector<std::string>*>(lParam));
        if (OnFilesSelected) OnFilesSelected(this, *files);
        return 0;
    }
    case WM_WBLV_URL_REQUEST:
    case WM_WBLV_URL_COMPLETE:
    case WM_WBLV_STATUS:
    case WM_WBLV_TITLE: {
        std::unique_ptr<std::string> text(reinterpret_cast<std::string*>(lParam));
        const auto& event = msg == WM_WBLV_URL_REQUEST    ? OnURLRequest
                            : msg == WM_WBLV_URL_COMPLETE ? OnURLComplete
                            : msg == WM_WBLV_STATUS       ? OnStatus
                                                          : OnTitle;
        if (event) event(this, *text);
        return 0;
    }
    default:
        return vcl::TPanel::Dispatch(msg, wParam, lParam);
    }
}

void TWebBrowseListView::OnListViewOnUnknownType(IFILEDATA* entry) {
    // The probe asks the server: the link becomes the address it stands for.
    const std::string base = ListingAddress();
    if (!base.empty()) entry->Name = zul::net::MakeAbsoluteURL(base, entry->Name);
    {
        std::lock_guard<std::mutex> g(pendingLock_);
        pending_.insert(entry);
    }
    checker_.AddUrlToQueue(new zul::net::TICheckItem(entry));
}

void TWebBrowseListView::DropPendingChecks() {
    std::lock_guard<std::mutex> g(pendingLock_);
    for (IFILEDATA* entry : pending_)
        delete entry;
    pending_.clear();
}

void TWebBrowseListView::OnContentChecked(IFILEDATA* entry, const std::string& contentType, bool ok) {
    {
        std::lock_guard<std::mutex> g(pendingLock_);
        if (!pending_.erase(entry)) return;
    }
    entry->Kind = ok && Lower(contentType) == "text/html" ? 1 : 0;
    entry->Extra = ok ? contentType : std::string();
    list_.AddItem(entry);
    ReportProgress();
}

void TWebBrowseListView::ReportProgress() {
    if (!loaded_) return;
    const int left = checker_.ItemsLeft();
    Relay(WM_WBLV_STATUS, left > 0 ? std::to_string(left) + " items remaining..." : std::string("Done."));
}

void TWebBrowseListView::OnListViewFileSelect() {
    if (!OnFilesSelected) return;
    const std::string base = ListingAddress();
    auto files = std::make_unique<std::vector<std::string>>();
    for (int index : list_.SelectedIndexes()) {
        IFILEDATA* entry = list_.ItemEntry(index);
        if (!entry || entry->Kind == 1) continue; // a page stays selected
        files->push_back(zul::net::MakeAbsoluteURL(base, entry->Name));
        list_.SetSelected(index, false);
    }
    if (destroying_ || !handle_) return;
    if (PostMessageA(handle_, WM_WBLV_FILES_SELECTED, 0, reinterpret_cast<LPARAM>(files.get())))
        (void)files.release();
}

void TWebBrowseListView::CopyShortcut1Click() {
    const std::string base = ListingAddress();
    std::vector<zul::browser::ChosenLink> chosen;
    for (int index : list_.SelectedIndexes()) {
        IFILEDATA* entry = list_.ItemEntry(index);
        list_.SetSelected(index, false);
        if (entry) chosen.push_back({zul::net::MakeAbsoluteURL(base, entry->Name), entry->Extra});
    }
    (void)WriteBrowserClipboard(zul::browser::LinkClipboardTexts(chosen, base));
}

std::vector<UINT> TWebBrowseListView::EnabledMenuCommands() {
    std::vector<UINT> on{kLargeIcons, kSmallIcons, kList, kRefresh};
    const std::vector<int> selected = list_.SelectedIndexes();
    const IFILEDATA* one = selected.size() == 1 ? list_.ItemEntry(selected.front()) : nullptr;
    if (selected.empty()) {
        // InitDefaultMenu: what needs a listing, only with one loaded.
        if (!ListingAddress().empty())
            on.insert(on.end(), {kOpenInNewWindow, kOpenWithDefaultBrowser, kCopyShortcut});
    } else if (one && one->Kind == 1) {
        on.insert(on.end(), {kExplore, kOpenInNewWindow, kOpenWithDefaultBrowser, kCopyShortcut});
    } else {
        on.insert(on.end(), {kOpenWithPlayer, kCopyShortcut});
    }
    std::sort(on.begin(), on.end());
    return on;
}

void TWebBrowseListView::RunMenuCommand(UINT command) {
    switch (command) {
    case kExplore:
        Explore1Click();
        break;
    case kCopyShortcut:
        CopyShortcut1Click();
        break;
    case kLargeIcons:
        list_.SetViewStyle(LVS_ICON);
        break;
    case kSmallIcons:
        list_.SetViewStyle(LVS_SMALLICON);
        break;
    case kList:
        list_.SetViewStyle(LVS_LIST);
        break;
    case kRefresh:
        Refresh1Click();
        break;
    default: // "Open With ZUL Player", "Open In New Window", "Open With Default Browser": no action
        break;
    }
}

void TWebBrowseListView::ShowPopup(POINT at) {
    const std::vector<UINT> enabled = EnabledMenuCommands();
    const auto flags = [&](UINT id) {
        return std::find(enabled.begin(), enabled.end(), id) != enabled.end() ? MF_STRING
                                                                              : MF_STRING | MF_GRAYED;
    };
    HMENU view = CreatePopupMenu();
    AppendMenuA(view, flags(kLargeIcons), kLargeIcons, "Large Icons");
    AppendMenuA(view, flags(kSmallIcons), kSmallIcons, "Small Icons");
    AppendMenuA(view, flags(kList), kList, "List");
    HMENU menu = CreatePopupMenu();
    AppendMenuA(menu, flags(kExplore), kExplore, "Explore");
    AppendMenuA(menu, flags(kOpenWithPlayer), kOpenWithPlayer, "Open With ZUL Player");
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(menu, flags(kOpenInNewWindow), kOpenInNewWindow, "Open In New Window");
    AppendMenuA(menu, flags(kOpenWithDefaultBrowser), kOpenWithDefaultBrowser, "Open With Default Browser");
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(menu, flags(kCopyShortcut), kCopyShortcut, "Copy Shortcut");
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(view), "View");
    AppendMenuA(menu, flags(kRefresh), kRefresh, "Refresh");
    SetMenuDefaultItem(menu, kExplore, FALSE);
    const UINT command = static_cast<UINT>(
        TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, at.x, at.y, 0, GetHandle(), nullptr));
    DestroyMenu(menu);
    if (command) RunMenuCommand(command);
}
