// TCppWebBrowser_V1: the embedded web browser control. Pages are shown by a
// renderer program of their own (ZULWebView.exe, NetSurf's engine behind our
// frontend, platform/webview/engine/): a page is hostile input, and a
// renderer that crashes, hangs or runs past its memory bound takes nothing
// else with it. The control starts the renderer, puts it in a job that bounds
// its memory, and drives it over a pipe (webview_wire.h):
//   - it asks the renderer to open addresses and hears back when the page is
//     committed, complete, titled, scrolled or painted;
//   - every fetch the renderer wants (the page, its style sheets, pictures
//     and frames) comes to the control, which makes it with the program's own
//     transfer clients (HTTP with the proxy settings, FTP folders as pages of
//     links, local files the program opened), within the bounds of Limits:
//     the renderer has no network and no files of its own;
//   - a link the page follows or a form it sends is asked of the owner first
//     (OnBeforeNavigate2, which may cancel it and play a song instead);
//   - the renderer paints into shared memory that the control shows, and the
//     control hands it the mouse and the keys.
// A failed fetch of the page, or a renderer that dies, shows an error page
// of ours (HTML that the engine renders); after a renderer died the control
// starts a new one.
//
// Threads: the pipe's reader and writer and every fetch run on threads of
// their own and hand what they have to the window by posted messages; events
// are raised on the window's thread. What a renderer says is checked like
// any outside input.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/vcl/vcl_win.h"

namespace zul::web {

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

// What a page may cost the renderer.
struct Limits {
    int maxPictureSide = 4096;                           // a larger picture is not shown
    std::int64_t maxPagePixels = std::int64_t(64) << 20; // all pictures of a page together
    std::size_t rendererMemory = std::size_t(768) << 20; // past it the renderer is ended
    int maxFetches = 256;                                // of a page, its own fetch included
};

// The command-state identifiers of OnCommandStateChange.
enum : int { CSC_UPDATECOMMANDS = -1, CSC_NAVIGATEFORWARD = 1, CSC_NAVIGATEBACK = 2 };

class TCppWebBrowser_V1 : public vcl::TCustomControl {
  public:
    struct Renderer; // the process, its pipe and job
    struct Fetch;    // a fetch in flight for the renderer

    explicit TCppWebBrowser_V1(vcl::TWinControl* parent);
    ~TCppWebBrowser_V1() override;

    // Opens an address: http, https, ftp, file (or a local path), about:blank.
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
    // A link that asks for a window of its own (target="_blank"); unless
    // cancelled it opens in this view.
    std::function<void(TCppWebBrowser_V1*, const std::string& url, bool& cancel)> OnNewWindow2;
    std::function<void(TCppWebBrowser_V1*, int command, bool enabled)> OnCommandStateChange;

    // What the view shows, for tests and the owner: whether the document and
    // its pictures are complete, the page's scroll position and size, where
    // a link (its href as the page wrote it) or a run of text is on the page
    // (page coordinates; nothing when the page has none, or the renderer does
    // not answer within a few seconds), and the renderer's process id (0:
    // none runs).
    [[nodiscard]] bool DocumentComplete() const { return complete_; }
    [[nodiscard]] int ScrollTop() const { return scrollY_; }
    [[nodiscard]] int PageHeight() const { return extentH_; }
    [[nodiscard]] std::optional<POINT> LinkPoint(const std::string& href);
    [[nodiscard]] std::optional<RECT> TextRect(const std::string& text);
    [[nodiscard]] DWORD RendererProcessId() const;
    // How many pictures of the page the renderer finished painting so far.
    [[nodiscard]] int Paints() const { return paints_; }

    // The message that tells the window its workers or renderer have news.
    static UINT ArrivedMessage();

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
    // The navigation the renderer is making for us.
    struct Pending {
        std::uint32_t nav = 0;
        int historyTarget = kSameEntry;
        std::string url;
    };
    // historyTarget: kNewEntry, kSameEntry or the history index the page takes.
    // request: a link of the page waiting for the answer (0: our own).
    void Go(const std::string& url, Origin origin, int historyTarget, bool askFirst, bool reload = false,
            std::uint32_t request = 0);
    bool EnsureRenderer();
    void RendererGone(const std::string& reason);
    void Send(std::string frame);
    void SendSurface();
    void OnRendererMessage(const std::string& payload);
    void OnFetchStart(std::uint32_t id, const std::string& url, bool post);
    void OnFetchEvent(std::uint32_t id, int what, int status, std::string text, std::string extra);
    void AnswerPage(std::uint32_t id, const std::string& html);
    void EndFetch(std::uint32_t id);
    void AbortFetches();
    void SetStatus(const std::string& text);
    void UpdateCommands(bool couldBack, bool couldForward);
    void UpdateScrollBar();
    void CheckMemory();
    void SendMouse(int action, int button, LPARAM lParam, WPARAM keys);
    std::optional<RECT> Query(int what, const std::string& arg);
    void ProcessInbox();
    void SyncWithRenderer();

    std::unique_ptr<Renderer> renderer_;
    std::shared_ptr<struct Inbox> inbox_;
    std::map<std::uint32_t, std::shared_ptr<Fetch>> fetches_;
    std::uint32_t nav_ = 0;
    Pending pending_;
    std::string forcedError_; // the next page fetch shows this error
    bool showingCrash_ = false;

    // The document fetch of the navigation under way.
    std::string docUrl_;
    bool docFromNetwork_ = false;
    int docHops_ = 0;
    std::uint32_t docFetch_ = 0;
    int pageFetches_ = 0;
    std::shared_ptr<std::atomic<int>> pagePictures_;
    std::map<std::string, int> redirectHops_;

    std::vector<std::string> history_;
    int historyIndex_ = -1;
    std::string location_, title_, status_;
    bool busy_ = false, complete_ = false, fromNetwork_ = false;

    // The surface the renderer paints into, and our view of it.
    HANDLE section_ = nullptr;
    HDC surfaceDc_ = nullptr;
    HBITMAP surfaceBitmap_ = nullptr;
    HGDIOBJ surfaceOld_ = nullptr;
    int surfaceW_ = 0, surfaceH_ = 0;

    int extentW_ = 0, extentH_ = 0, scrollX_ = 0, scrollY_ = 0;
    int pointer_ = 0;
    int paints_ = 0;
    bool caret_ = false;
    bool pressed_ = false, tracking_ = false;
    std::uint32_t syncAwaited_ = 0;
    bool syncDone_ = false;
};

} // namespace zul::web
