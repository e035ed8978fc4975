// The web pane of the browser's HTTP, FTP and Radio tabs: a tool bar, an
// address box and the view (TUniWebBrowser), which shows either pages in the
// web view (browser mode) or the links of a page or the entries of an FTP
// folder as a list (link-list mode, TWebBrowseListView); the "Type of Browser"
// button switches between them. Every link the user follows in the web view
// is decided first: a link to something the player can play is not shown but
// handed to the owner (OnPlayURLs), a page loads; where only the server can
// tell, the navigation waits for the URL catcher's or a probe's answer and,
// after a probe, the page opens again once the answer says it is not
// playable.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "browser/address_box_win.h"
#include "browser/url_type.h"
#include "browser/web_browse_list_win.h"
#include "platform/vcl/vcl_win.h"
#include "platform/webview/web_browser_win.h"

class TParamExchange;

using TURLsEvent = std::function<void(void* sender, const std::vector<std::string>& urls,
                                      const std::vector<std::string>* types)>;
using TTextEvent = std::function<void(void* sender, const std::string& text)>;

class TUniWebBrowser : public vcl::TPanel {
  public:
    static constexpr UINT_PTR kReopenTimer = 1011;

    // listMode: the view starts with the link list instead of the web view.
    TUniWebBrowser(vcl::TWinControl* owner, bool listMode);
    ~TUniWebBrowser() override;

    // The view holds either the web view or the link list, never both: a
    // switch frees the other part. Without a web view (it could not be made)
    // the view stays in link-list mode.
    void SetListViewMode(bool mode);
    [[nodiscard]] bool IsListViewMode() const { return list_ != nullptr; }

    void Navigate(const std::string& url);
    void Back();
    void Forward();
    void Stop();
    // In link-list mode past the cache when Ctrl or Shift is held.
    void Refresh();
    void SetDefaultFtp(bool flag);
    [[nodiscard]] bool DefaultFtp() const { return defaultFtp_; }

    std::string CurrentURL;
    bool SkipNextRequest = false;
    std::wstring NavigateText;

    TURLsEvent OnPlayURLs;
    TTextEvent OnURLRequest, OnURLComplete, OnAddressChange, OnStatus, OnTitle;

    [[nodiscard]] zul::web::TCppWebBrowser_V1* Browser() const { return browser_.get(); }
    [[nodiscard]] TWebBrowseListView* LinkList() const { return list_.get(); }
    // The pane the view posts its reopening to.
    HWND paneWindow = nullptr;

  protected:
    LRESULT Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void Resize() override;

  private:
    void MakeBrowser();
    void MakeLinkList();
    void BeforeNavigate(const std::string& url, bool& cancel);
    void Answer(const TSFOURLType& r);
    std::unique_ptr<zul::web::TCppWebBrowser_V1> browser_;
    std::unique_ptr<TWebBrowseListView> list_;
    bool defaultFtp_ = false;
};

class TUniWebBrowserWnd : public vcl::TPanel {
  public:
    static constexpr UINT_PTR kTypeTimer = 123;
    static constexpr WPARAM kGoAddress = 7629, kOpenInView = 7628;

    explicit TUniWebBrowserWnd(vcl::TWinControl* owner);
    ~TUniWebBrowserWnd() override;

    bool ShowTypeButton = true, ShowCloseButton = true, ShowFavoritesButton = false,
         ShowDownloadButton = true;
    bool ListMode = false;
    std::string StartURL;
    bool DownloadSelected = false;

    void LoadSettings(const TParamExchange& settings, bool readAddress, bool readClose, bool readViewMode);
    void SaveSettings(TParamExchange& settings) const;
    void Build();
    void SetAddressAndGo(const std::string& text);
    void Go();
    void SetDefaultFtp(bool flag);
    [[nodiscard]] bool CloseOnSelect() const;

    TURLsEvent OnPlayURLs;
    TTextEvent OnURLRequest, OnURLComplete, OnStatus, OnTitle, OnAddToFavorites;

    [[nodiscard]] TUniWebBrowser* View() const { return view_.get(); }
    [[nodiscard]] std::string AddressText() const { return address_.GetText(); }
    [[nodiscard]] TWebBrowseComboBox& AddressBox() { return address_; }
    // The tool button with the hint, for the owner's layout and tests (null: none).
    [[nodiscard]] vcl::TWinControl* ToolButton(const std::string& hint) const;
    [[nodiscard]] bool ToolButtonPlaced(const std::string& hint) const;

  protected:
    LRESULT Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void Resize() override;

  private:
    void TypeClick();
    void LayoutAddress();

    bool closeOnSelectStart_ = false;
    bool typeWaiting_ = false, typeReady_ = true;
    vcl::TPanel bar_;
    vcl::TPanel tools_;
    vcl::TButton back_, forward_, stop_, refresh_, home_, favorites_;
    vcl::TClickButton type_, close_, download_;
    vcl::TPanel separator_;
    TWCBPanel addressPanel_;
    vcl::TLabel label_;
    TWebBrowseComboBox address_;
    vcl::TButton go_;
    std::unique_ptr<TUniWebBrowser> view_;
    std::vector<std::pair<std::string, vcl::TWinControl*>> placed_;
};
