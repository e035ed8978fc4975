#include <winsock2.h> // before windows.h, for the web view's clients

#include "browser/web_pane_win.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "audio/audio_player_win.h"
#include "browser/browser_messages.h"
#include "browser/source_tabs.h"
#include "browser/url_catcher_win.h"
#include "core/param_exchange.h"
#include "core/util/ipath.h"

namespace {

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

bool IsWebAddress(const std::string& url) {
    const std::string l = Lower(url);
    return l.rfind("http", 0) == 0 || l.rfind("ftp", 0) == 0;
}

// A heap copy for WM_WEB_PANE_OPEN, freed by the pane.
char* HeapText(const std::string& text) {
    char* p = new char[text.size() + 1];
    std::memcpy(p, text.c_str(), text.size() + 1);
    return p;
}

bool ReadFlag(const TParamExchange& settings, const char* key) {
    char* v = settings.GetString(key);
    if (!v) return false;
    char* end = nullptr;
    const long n = std::strtol(v, &end, 10);
    const bool numeric = end != v && *end == 0;
    std::free(v);
    return numeric && n != 0;
}

} // namespace

// ---- The view --------------------------------------------------------------

TUniWebBrowser::TUniWebBrowser(vcl::TWinControl* owner, bool listMode) : vcl::TPanel(owner) {
    bevelOuter = vcl::TBevelCut::None;
    SetListViewMode(listMode);
}

TUniWebBrowser::~TUniWebBrowser() = default;

void TUniWebBrowser::SetListViewMode(bool mode) {
    if (mode) {
        if (!list_) MakeLinkList();
        return;
    }
    if (browser_) return;
    list_.reset();
    MakeBrowser();
    // No web view: the pages are shown as their links.
    if (!browser_) MakeLinkList();
}

void TUniWebBrowser::MakeBrowser() {
    try {
        browser_ = std::make_unique<zul::web::TCppWebBrowser_V1>(this);
    } catch (...) {
        browser_.reset();
        return;
    }
    browser_->SetBounds(0, 0, Width(), Height());
    browser_->Show();
    browser_->OnBeforeNavigate2 = [this](zul::web::TCppWebBrowser_V1*, const std::string& url, bool& cancel) {
        BeforeNavigate(url, cancel);
    };
    browser_->OnNavigateComplete2 = [this](zul::web::TCppWebBrowser_V1*, const std::string& url) {
        if (IsWebAddress(url) && OnURLComplete) OnURLComplete(this, url);
    };
    browser_->OnStatusTextChange = [this](zul::web::TCppWebBrowser_V1*, const std::string& t) {
        if (OnStatus) OnStatus(this, t);
    };
    browser_->OnTitleChange = [this](zul::web::TCppWebBrowser_V1*, const std::string& t) {
        if (OnTitle) OnTitle(this, t);
    };
    browser_->OnNewWindow2 = [](zul::web::TCppWebBrowser_V1*, const std::string&, bool&) {};
}

void TUniWebBrowser::MakeLinkList() {
    browser_.reset();
    list_ = std::make_unique<TWebBrowseListView>(this);
    list_->SetBounds(0, 0, Width(), Height());
    list_->OnFilesSelected = [this](TWebBrowseListView*, const std::vector<std::string>& files) {
        if (OnPlayURLs) OnPlayURLs(this, files, nullptr);
    };
    list_->OnURLRequest = [this](TWebBrowseListView*, const std::string& url) {
        if (OnURLRequest) OnURLRequest(this, url);
        if (OnAddressChange) OnAddressChange(this, url);
    };
    list_->OnURLComplete = [this](TWebBrowseListView*, const std::string& url) {
        if (OnURLComplete) OnURLComplete(this, url);
    };
    list_->OnStatus = [this](TWebBrowseListView*, const std::string& t) {
        if (OnStatus) OnStatus(this, t);
    };
    list_->OnTitle = [this](TWebBrowseListView*, const std::string& t) {
        if (OnTitle) OnTitle(this, t);
    };
    list_->Show();
    list_->SetDefaultFtp(defaultFtp_);
    // The entries shown are those the player can play as streams.
    if (AudioPlayer) list_->SetFilter(AudioPlayer->GetSupportedStreamsFilter());
}

void TUniWebBrowser::Resize() {
    if (browser_) browser_->SetBounds(0, 0, Width(), Height());
    if (list_) list_->SetBounds(0, 0, Width(), Height());
}

void TUniWebBrowser::SetDefaultFtp(bool flag) {
    defaultFtp_ = flag;
    if (list_) list_->SetDefaultFtp(flag);
}

void TUniWebBrowser::Navigate(const std::string& url) {
    if (list_) {
        // The list's address bar puts its own protocol before an address without one.
        list_->Navigate(url);
        return;
    }
    if (!browser_) return;
    const std::string address = zul::browser::AddressToOpen(url, defaultFtp_);
    NavigateText.assign(address.begin(), address.end());
    browser_->Navigate(NavigateText);
}

void TUniWebBrowser::Back() {
    if (list_) list_->Back();
    if (browser_) browser_->GoBack();
}

void TUniWebBrowser::Forward() {
    if (list_) list_->Forward();
    if (browser_) browser_->GoForward();
}

void TUniWebBrowser::Refresh() {
    if (list_)
        list_->Refresh((GetKeyState(VK_CONTROL) & 0x8000) != 0 || (GetKeyState(VK_SHIFT) & 0x8000) != 0);
    if (browser_) browser_->Refresh();
}

void TUniWebBrowser::Stop() {
    if (list_) list_->Stop();
    if (browser_) browser_->Stop();
    if (IsWebAddress(CurrentURL) && OnURLComplete) OnURLComplete(this, CurrentURL);
}

// The decision on every navigation of the web view.
void TUniWebBrowser::BeforeNavigate(const std::string& url, bool& cancel) {
    if (SkipNextRequest) {
        SkipNextRequest = false;
        return;
    }
    if (!IsWebAddress(url)) return;
    CurrentURL = url;
    TSFOURLType q;
    q.url = url;
    // With the add-on active the URL catcher answers this window later.
    DetectURLType(GetHandle(), q);
    if (q.type == TSFOURLType::kPlayable) {
        cancel = true;
        const std::vector<std::string> types{std::string()};
        if (OnPlayURLs) OnPlayURLs(this, {url}, &types);
        return;
    }
    if (q.type == TSFOURLType::kPending) {
        if (!q.flag) cancel = true; // the probe answers; the page opens again after it
        if (OnURLRequest) OnURLRequest(this, url);
        return;
    }
    if (OnURLRequest) OnURLRequest(this, url);
    if (OnAddressChange) OnAddressChange(this, url);
}

void TUniWebBrowser::Answer(const TSFOURLType& r) {
    if (r.type == TSFOURLType::kPlayable) {
        const std::vector<std::string> types{r.contentType};
        if (OnPlayURLs) OnPlayURLs(this, {r.url}, &types);
        return;
    }
    if (!r.flag && HandleAllocated()) SetTimer(handle_, kReopenTimer, 1000, nullptr);
    if (OnAddressChange) OnAddressChange(this, r.url);
}

LRESULT TUniWebBrowser::Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_URL_TYPE_ANSWER) {
        const TSFOURLType copy = *reinterpret_cast<const TSFOURLType*>(lParam);
        Answer(copy);
        return 0;
    }
    if (msg == WM_TIMER && wParam == kReopenTimer) {
        KillTimer(handle_, kReopenTimer);
        SkipNextRequest = true;
        if (paneWindow)
            PostMessageA(paneWindow, WM_WEB_PANE_OPEN, 7628, reinterpret_cast<LPARAM>(HeapText(CurrentURL)));
        return 0;
    }
    return vcl::TPanel::Dispatch(msg, wParam, lParam);
}

// ---- The pane --------------------------------------------------------------

TUniWebBrowserWnd::TUniWebBrowserWnd(vcl::TWinControl* owner)
    : vcl::TPanel(owner), bar_(this), tools_(&bar_), back_(&tools_), forward_(&tools_), stop_(&tools_),
      refresh_(&tools_), home_(&tools_), favorites_(&tools_), type_(&tools_, BS_AUTOCHECKBOX | BS_PUSHLIKE),
      close_(&tools_, BS_AUTOCHECKBOX | BS_PUSHLIKE), download_(&tools_, BS_AUTOCHECKBOX | BS_PUSHLIKE),
      separator_(&tools_), addressPanel_(&bar_), label_(&addressPanel_), address_(&addressPanel_),
      go_(&addressPanel_) {
    bevelOuter = vcl::TBevelCut::None;
    bar_.bevelOuter = vcl::TBevelCut::None;
    tools_.bevelOuter = vcl::TBevelCut::None;
    addressPanel_.bevelOuter = vcl::TBevelCut::None;
    separator_.bevelOuter = vcl::TBevelCut::Lowered;
    back_.SetText("<");
    forward_.SetText(">");
    stop_.SetText("x");
    refresh_.SetText("R");
    home_.SetText("H");
    type_.SetText("L");
    close_.SetText("C");
    favorites_.SetText("AddToFavorites");
    download_.SetText("D");
    label_.SetCaption("Address");
    go_.SetText("Go");
}

TUniWebBrowserWnd::~TUniWebBrowserWnd() = default;

void TUniWebBrowserWnd::LoadSettings(const TParamExchange& settings, bool readAddress, bool readClose,
                                     bool readViewMode) {
    if (readAddress) {
        if (char* v = settings.GetString("WBURLOpen")) {
            StartURL = v;
            std::free(v);
        }
    }
    if (readClose) closeOnSelectStart_ = ReadFlag(settings, "WBOpeningCloseWindow");
    // Only a value that is there overrides the mode the owner set up.
    if (readViewMode && settings.Find("WBViewerIsListView") >= 0)
        ListMode = ReadFlag(settings, "WBViewerIsListView");
    DownloadSelected = ReadFlag(settings, "WBDownloadURL");
}

void TUniWebBrowserWnd::SaveSettings(TParamExchange& settings) const {
    settings.SetString("WBURLOpen", address_.GetText().c_str());
    settings.SetString("WBOpeningCloseWindow", CloseOnSelect() ? "1" : "0");
    const bool list = view_ ? view_->IsListViewMode() : ListMode;
    settings.SetString("WBViewerIsListView", list ? "1" : "0");
    settings.SetString("WBDownloadURL", download_.Checked() ? "1" : "0");
}

bool TUniWebBrowserWnd::CloseOnSelect() const {
    return close_.Checked();
}

vcl::TWinControl* TUniWebBrowserWnd::ToolButton(const std::string& hint) const {
    for (const auto& [h, c] : placed_)
        if (h == hint) return c;
    return nullptr;
}

bool TUniWebBrowserWnd::ToolButtonPlaced(const std::string& hint) const {
    return ToolButton(hint) != nullptr;
}

void TUniWebBrowserWnd::Build() {
    bar_.Hide();
    bar_.SetBounds(0, 0, Width(), 36 + 28);
    tools_.SetBounds(0, 0, Width(), 36);
    addressPanel_.SetBounds(0, 36, Width(), 28);
    placed_.clear();
    auto place = [&](vcl::TWinControl& b, const char* hint, int left) {
        b.SetBounds(left, 6, 28, 24);
        b.Show();
        (void)vcl::AttachToolTip(tools_.GetHandle(), b.GetHandle(), hint);
        placed_.emplace_back(hint, &b);
    };
    place(back_, "Back", 4);
    place(forward_, "Forward", 36);
    place(stop_, "Stop", 68);
    place(refresh_, "Refresh", 100);
    place(home_, "Home", 132);
    separator_.SetBounds(164, 3, 2, 36 - 6);
    separator_.Show();
    int next = 171;
    if (ShowTypeButton) {
        place(type_, "Type of Browser", next);
        next += 32;
    }
    if (ShowCloseButton) {
        place(close_, "Close window on file select", next);
        next += 32;
    }
    if (ShowFavoritesButton) {
        place(favorites_, "Add to favorites", next);
        next += 32;
    }
    if (ShowDownloadButton) {
        place(download_, "Download Selected URL", next);
        next += 32;
    }
    close_.SetChecked(closeOnSelectStart_);
    download_.SetChecked(DownloadSelected);

    label_.SetBounds(4, 6, 44, 14);
    label_.Show();
    address_.Show();
    go_.Show();
    LayoutAddress();
    address_.LoadHistory(ProgramFolder() + "\\data\\foption.ini", "history");
    address_.SetAddress(StartURL);
    address_.onEnter = [this] {
        Go();
        address_.AddToHistory(address_.GetText());
    };
    addressPanel_.OnCloseUp = [this](void*) { PostMessageA(GetHandle(), WM_WEB_PANE_OPEN, kGoAddress, 0); };

    if (!view_) {
        view_ = std::make_unique<TUniWebBrowser>(this, ListMode);
        view_->paneWindow = GetHandle();
        view_->SetBounds(0, 64, Width(), std::max(Height() - 64, 0));
        view_->Show();
    }
    // A view without a web view lists links whatever the settings asked.
    type_.SetChecked(view_->IsListViewMode());
    back_.onClick = [this] { view_->Back(); };
    forward_.onClick = [this] { view_->Forward(); };
    stop_.onClick = [this] { view_->Stop(); };
    refresh_.onClick = [this] { view_->Refresh(); };
    home_.onClick = [this] {
        char home[1001]{};
        const std::string ini = ProgramFolder() + "\\data\\foadvanc.ini";
        GetPrivateProfileStringA("FileCommon", "Home", "about:blank", home, sizeof home, ini.c_str());
        SetAddressAndGo(home);
    };
    type_.onClick = [this] { TypeClick(); };
    favorites_.onClick = [this] {
        if (view_ && OnAddToFavorites) OnAddToFavorites(this, address_.GetText());
    };
    download_.onClick = [this] { DownloadSelected = download_.Checked(); };
    go_.onClick = [this] { Go(); };

    view_->OnPlayURLs = [this](void*, const std::vector<std::string>& urls,
                               const std::vector<std::string>* types) {
        if (OnPlayURLs) OnPlayURLs(this, urls, types);
        view_->Stop();
    };
    view_->OnURLRequest = [this](void*, const std::string& u) {
        if (OnURLRequest) OnURLRequest(this, u);
    };
    view_->OnURLComplete = [this](void*, const std::string& u) {
        if (OnURLComplete) OnURLComplete(this, u);
    };
    view_->OnStatus = [this](void*, const std::string& t) {
        if (OnStatus) OnStatus(this, t);
    };
    view_->OnTitle = [this](void*, const std::string& t) {
        if (OnTitle) OnTitle(this, t);
    };
    view_->OnAddressChange = [this](void*, const std::string& u) { address_.SetAddress(u); };
    bar_.Show();
    tools_.Show();
    addressPanel_.Show();
}

void TUniWebBrowserWnd::LayoutAddress() {
    const int boxLeft = label_.Left() + label_.Width() + 5;
    go_.SetBounds(addressPanel_.Width() - 38, 5, 38, 18);
    // A combo box's height reaches over its drop-down list.
    address_.SetBounds(boxLeft, 2, std::max(addressPanel_.Width() - boxLeft - 38 - 3, 0), 200);
}

void TUniWebBrowserWnd::Resize() {
    bar_.SetWidth(Width());
    tools_.SetWidth(Width());
    addressPanel_.SetWidth(Width());
    LayoutAddress();
    if (view_) view_->SetBounds(0, 64, Width(), std::max(Height() - 64, 0));
}

void TUniWebBrowserWnd::Go() {
    const std::string text = address_.GetText();
    if (view_ && !text.empty()) view_->Navigate(text);
    if (address_.HandleAllocated()) SendMessageA(address_.GetHandle(), CB_SETEDITSEL, 0, MAKELPARAM(0, -1));
}

void TUniWebBrowserWnd::SetAddressAndGo(const std::string& text) {
    address_.SetAddress(text);
    Go();
}

void TUniWebBrowserWnd::SetDefaultFtp(bool flag) {
    if (view_) view_->SetDefaultFtp(flag);
}

// The mode switch happens one quiet period after the last click.
void TUniWebBrowserWnd::TypeClick() {
    if (typeReady_) {
        typeReady_ = false;
        SetTimer(GetHandle(), kTypeTimer, 400, nullptr);
    } else {
        typeWaiting_ = true;
    }
}

LRESULT TUniWebBrowserWnd::Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_WEB_PANE_OPEN) {
        if (wParam == kGoAddress) {
            Go();
            return 0;
        }
        std::unique_ptr<char[]> text(reinterpret_cast<char*>(lParam));
        const std::string s = text ? text.get() : "";
        if (wParam == kOpenInView) {
            if (view_) view_->Navigate(s);
        } else {
            SetAddressAndGo(s);
        }
        return 0;
    }
    if (msg == WM_TIMER && wParam == kTypeTimer) {
        if (typeWaiting_) {
            typeWaiting_ = false;
            return 0;
        }
        KillTimer(handle_, kTypeTimer);
        typeReady_ = true;
        if (view_) view_->SetListViewMode(type_.Checked());
        Go();
        return 0;
    }
    return vcl::TPanel::Dispatch(msg, wParam, lParam);
}
