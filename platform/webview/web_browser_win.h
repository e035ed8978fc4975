// TCppWebBrowser_V1: the embedded web browser control, our own. It fetches
// pages and pictures over HTTP (through the proxy it is given) and FTP
// (folder listings become pages of links), reads local pages the program
// opens itself, lays them out with the page engine (html_page.h) and paints
// them with GDI: system fonts, pictures through the picture readers. Links
// follow the mouse, the view scrolls by bar, wheel and keys, and a page that
// cannot be fetched shows an error page of our own.
//
// Pages are outside input: no script runs, a page from the network cannot
// open or show a local file, and the page size, redirects, pictures per page
// and picture sizes are bounded (Limits).
//
// Threads: every fetch runs on a worker of its own and hands its result to
// the window by a posted message carrying the navigation's serial; results of
// a navigation that was stopped or replaced are dropped. Every event is
// raised on the window's thread.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/picture/picture.h"
#include "platform/vcl/vcl_win.h"
#include "platform/webview/html_page.h"

namespace zul::web {

// What a fetch brought: a body and its type, or a failure with a reason.
struct FetchResult {
    bool ok = false;
    std::string finalUrl; // after redirects
    std::string contentType;
    std::string body;
    std::string error; // when !ok
    int status = 0;
};

struct FetchSettings {
    std::string proxyHost; // empty: direct
    int proxyPort = 0;
    std::string proxyUser, proxyPassword;
    int timeoutMs = 30000;
    int maxRedirects = 5;
    std::size_t maxPageBytes = std::size_t(4) << 20;
    std::size_t maxPictureBytes = std::size_t(8) << 20;
    int maxPictureFetches = 32; // per page
};

// The command-state identifiers of OnCommandStateChange.
enum : int { CSC_UPDATECOMMANDS = -1, CSC_NAVIGATEFORWARD = 1, CSC_NAVIGATEBACK = 2 };

class TCppWebBrowser_V1 : public vcl::TCustomControl {
  public:
    struct Job; // a fetch in flight

    explicit TCppWebBrowser_V1(vcl::TWinControl* parent);
    ~TCppWebBrowser_V1() override;

    // Opens an address: http, ftp, file (or a local path), about:blank.
    void Navigate(const std::wstring& url);
    void GoBack();
    void GoForward();
    void GoHome();
    void Stop();
    void Refresh();

    [[nodiscard]] std::string LocationURL() const { return location_; }
    [[nodiscard]] std::string LocationName() const { return title_; }
    [[nodiscard]] bool Busy() const { return busy_; }
    [[nodiscard]] bool CanGoBack() const { return historyIndex_ > 0; }
    [[nodiscard]] bool CanGoForward() const { return historyIndex_ + 1 < static_cast<int>(history_.size()); }

    std::string HomePage = "about:blank";
    FetchSettings Settings;
    Limits PageLimits;

    // Events, each given the control first. OnBeforeNavigate2 may cancel.
    std::function<void(TCppWebBrowser_V1*, const std::string& url, bool& cancel)> OnBeforeNavigate2;
    std::function<void(TCppWebBrowser_V1*, const std::string& url)> OnNavigateComplete2;
    std::function<void(TCppWebBrowser_V1*, const std::string& url)> OnDocumentComplete;
    std::function<void(TCppWebBrowser_V1*, const std::string& text)> OnTitleChange;
    std::function<void(TCppWebBrowser_V1*, const std::string& text)> OnStatusTextChange;
    // A link that asks for a window of its own (target="_blank"); not cancelled,
    // it opens in this view.
    std::function<void(TCppWebBrowser_V1*, const std::string& url, bool& cancel)> OnNewWindow2;
    std::function<void(TCppWebBrowser_V1*, int command, bool enabled)> OnCommandStateChange;

    // What the view shows, for tests and the owner: the laid-out page (in
    // page coordinates), the vertical scroll position and whether the
    // document and its pictures are complete.
    [[nodiscard]] const Layout& CurrentLayout() const { return layout_; }
    [[nodiscard]] int ScrollTop() const { return scrollY_; }
    [[nodiscard]] bool DocumentComplete() const { return complete_; }
    // The page coordinates of a link's first area whose href is as given.
    [[nodiscard]] std::optional<POINT> LinkPoint(const std::string& href) const;

    // The error page shown for a failed fetch.
    [[nodiscard]] static std::string ErrorPage(const std::string& url, const std::string& reason);
    // An FTP folder listing as a page of links.
    [[nodiscard]] static std::string ListingPage(const std::string& url,
                                                 const std::vector<std::pair<std::string, bool>>& entries);

  protected:
    void CreateParams(vcl::TCreateParams& p) override;
    LRESULT Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void Paint(HDC dc) override;
    void Resize() override;

  private:
    enum class Origin { Program, Page, History };
    static constexpr int kNewEntry = -1, kSameEntry = -2;
    // historyTarget: kNewEntry, kSameEntry or the history index the page takes.
    void Go(const std::string& url, Origin origin, int historyTarget, bool askFirst);
    void StartFetch(const std::string& url, bool localAllowed);
    void OnPageArrived(FetchResult result, std::uint64_t serial);
    void OnPictureArrived(int index, std::shared_ptr<pic::TPicture> picture, std::uint64_t serial);
    void ShowPage(const std::string& html, const std::string& url);
    void StartPictures();
    void Finish();
    void Relayout();
    void UpdateScrollBar();
    void ScrollTo(int y);
    void SetStatus(const std::string& text);
    void UpdateCommands(bool couldBack, bool couldForward);
    void FollowLink(const LinkArea& link, bool newWindow);
    HFONT FontFor(const Font& f);
    void AbortJobs();
    void Reap();

    static UINT ArrivedMessage();

    struct Inbox; // results handed from workers to the window
    std::shared_ptr<Inbox> inbox_;
    std::vector<std::shared_ptr<Job>> jobs_;
    std::vector<std::thread> threads_;
    std::uint64_t serial_ = 0;

    std::vector<std::string> history_;
    int historyIndex_ = -1;
    int historyTarget_ = kSameEntry; // of the navigation under way
    std::string location_, title_, status_;
    bool busy_ = false, complete_ = false, fromNetwork_ = false;

    std::unique_ptr<Page> page_;
    std::string pageUrl_; // base of the page's links and pictures
    std::vector<std::shared_ptr<pic::TPicture>> pictures_;
    Layout layout_;
    int scrollY_ = 0;
    std::string hoverHref_;

    struct FontEntry {
        Font font;
        HFONT handle;
    };
    std::vector<FontEntry> fonts_;
};

} // namespace zul::web
