// TWebBrowseListView: the link list face of the web pane. It lists the links
// of a web page or the entries of an FTP folder (an address bar kept hidden,
// the internet list view, the file-type filter), asks the content type of the
// entries whose type the link does not tell, and lets the user choose entries
// (Open, double click), open pages, or copy addresses to the clipboard in the
// browser's format.
//
// An entry's content type, once probed, is kept in its Extra text; the bar
// keeps its listings with the network file buffer that the program names
// (SetFilesBufferSource).
//
// Its workers (transfers, probes) report on their own threads; every public
// event reaches the owner on the main thread through a relay message posted
// to the view's own window with a heap copy that the view frees.
#pragma once

#include "browser/internet_views_win.h"
#include "net/content_probe_win.h"

#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <vector>

class TWebBrowseListView : public vcl::TPanel {
  public:
    // Popup menu commands, in the menu's order.
    enum : UINT {
        kExplore = 1,
        kOpenWithPlayer,
        kOpenInNewWindow,
        kOpenWithDefaultBrowser,
        kCopyShortcut,
        kLargeIcons,
        kSmallIcons,
        kList,
        kRefresh
    };

    explicit TWebBrowseListView(vcl::TWinControl* parent);
    ~TWebBrowseListView() override;

    void Navigate(const std::string& url);
    void Back() { bar_.BackButtonClick(); }
    void Forward() { bar_.ForwardButtonClick(); }
    void Stop() { bar_.Stop(); }
    void Refresh(bool force) { bar_.Refresh(force); }
    void SetDefaultFtp(bool flag);
    void SetFilter(const std::string& filter) { filter_.SetFilter(filter); }

    std::function<void(TWebBrowseListView*, const std::vector<std::string>&)> OnFilesSelected;
    std::function<void(TWebBrowseListView*, const std::string&)> OnURLRequest;
    std::function<void(TWebBrowseListView*, const std::string&)> OnURLComplete;
    std::function<void(TWebBrowseListView*, const std::string&)> OnStatus;
    std::function<void(TWebBrowseListView*, const std::string&)> OnTitle;

    // The commands of the popup menu and the Open button.
    void OpenButtonClick() { OnListViewFileSelect(); }
    void CopyShortcut1Click();
    void Explore1Click() { list_.FilesListDblClick(); }
    void Refresh1Click() { Refresh(false); }
    void RunMenuCommand(UINT command);
    // Which commands the popup menu enables now (the selection decides).
    [[nodiscard]] std::vector<UINT> EnabledMenuCommands();

    // Where every new view's address bar keeps its listings: the program's
    // network file buffer (null or unset: none).
    static void SetFilesBufferSource(std::function<TMFilesBuffer*()> source);

    [[nodiscard]] TIInternetListView& List() { return list_; }
    [[nodiscard]] TIExplorerBar& Bar() { return bar_; }
    [[nodiscard]] TIFilterComboBox& Filter() { return filter_; }
    [[nodiscard]] bool Loaded() const { return loaded_; }
    [[nodiscard]] bool DefaultFtp() const { return defaultFtp_; }
    // The address of the listing the bar shows now (empty: none).
    [[nodiscard]] std::string ListingAddress();

  protected:
    void CreateWnd() override;
    void Resize() override { OnWBLVResize(); }
    LRESULT Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) override;

  private:
    void OnWBLVResize();
    void OnListViewFileSelect();
    void OnListViewOnUnknownType(zul::net::IFILEDATA* entry);
    void OnContentChecked(zul::net::IFILEDATA* entry, const std::string& contentType, bool ok);
    void ReportProgress();
    void Relay(UINT message, const std::string& text);
    void ShowPopup(POINT at);
    void DropPendingChecks();

    TIExplorerBar bar_;
    TIInternetListView list_;
    TIFilterComboBox filter_;
    vcl::TButton openButton_;
    vcl::TLabel label_;
    zul::net::TICheckContentType checker_;
    std::string pendingAddress_;
    bool defaultFtp_ = false;
    std::atomic<bool> loaded_{false};
    std::atomic<bool> destroying_{false};
    // Entries whose content type is being asked; the view owns them until
    // they go to the list.
    std::mutex pendingLock_;
    std::set<zul::net::IFILEDATA*> pending_;
};
