// The internet folder views: TIInternetListView shows the links of a web page
// or the entries of an FTP folder, fed from the internet client's transfer
// threads; TIExplorerBar is the address bar that drives the client (protocol,
// address with its history of ten, Back, Forward, Stop, Refresh, the default
// browser) and hands what arrives to the list; TIFilterComboBox lists the file
// types of an open-dialog filter and gives the chosen mask to a list;
// TFileAssociationIcons lends the system's image lists.
//
// Threads: ProcessData, ProcessItem and AddItem run on worker threads and
// reach the items only through WM_INTERNET_LIST_ITEM, posted to the list's
// window, so items are added on the main thread in order. The bar's client
// notifications arrive on transfer threads too; what they change in the bar
// and the events it raises run on the main thread (WM_EXPLORER_BAR_EVENT).
#pragma once

#include "net/internet_client_win.h"
#include "net/link_scan.h"
#include "net/transfer_params.h"
#include "platform/vcl/vcl_win.h"

#include <commctrl.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TMFilesBuffer;
class TIExplorerBar;
class TBrowseListView;

// The system image lists and the icon of a file by its extension. The lists
// are the system's own and are never destroyed.
class TFileAssociationIcons {
  public:
    TFileAssociationIcons();
    [[nodiscard]] int IconIndexOf(const std::string& fileName) const;

    int FolderIconIndex = 0;
    HIMAGELIST SmallImages = nullptr;
    HIMAGELIST LargeImages = nullptr;
};

class TIInternetListView : public vcl::TWinControl {
  public:
    using Entry = zul::net::IFILEDATA;

    explicit TIInternetListView(vcl::TWinControl* parent);
    ~TIInternetListView() override;

    // Worker threads: a downloaded page's links, one FTP listing line, an
    // entry given back after its content-type probe (the view owns it then).
    void ProcessData(zul::net::TIHTTPFTPStream* stream, bool newListing);
    void ProcessItem(const std::string& line, bool newListing);
    void AddItem(Entry* entry);

    // Asks a running page scan to stop; with wait, until it has.
    void Abort(bool wait);
    void Clear(bool wait, bool abortFirst);
    // The mask of the entries shown (an open-dialog filter, empty: all); with
    // a bar linked, the current location is shown again under it.
    void SetMask(const std::string& mask);
    [[nodiscard]] std::string GetMask() const;
    void SelectAll();

    // The view style: LVS_ICON, LVS_SMALLICON or LVS_LIST.
    void SetViewStyle(DWORD style);

    // Items (main thread).
    [[nodiscard]] int Count();
    [[nodiscard]] Entry* ItemEntry(int index);
    [[nodiscard]] std::string ItemCaption(int index);
    [[nodiscard]] int ItemIcon(int index);
    [[nodiscard]] std::vector<int> SelectedIndexes();
    void SetSelected(int index, bool selected);
    [[nodiscard]] std::string Hint() const { return hint_; }
    [[nodiscard]] std::string PageTitle() const;

    // Events (each skipped while unset).
    std::function<void(TIInternetListView*, Entry*)> OnSelChange;
    std::function<void(TIInternetListView*, const std::string&)> OnChangeDir;
    std::function<void(TIInternetListView*, const std::string&, const std::string&)> OnItemPreview;
    std::function<void(TIInternetListView*, const std::string&)> OnDocumentTitle;
    std::function<void(TIInternetListView*)> OnOpenItems;
    std::function<void(TIInternetListView*, Entry*)> OnItemMouseMove;
    std::function<void(TIInternetListView*, Entry*)> OnCheckItem;
    std::function<void(TIInternetListView*)> OnAbort;
    // The list's context menu at a screen point (the owner shows its popup).
    std::function<void(TIInternetListView*, POINT)> OnContextPopup;

    TIExplorerBar* ExplorerBar = nullptr;
    TFileAssociationIcons* Icons() { return icons_.get(); }

    // What the double click does (Enter too): several or one file entry open,
    // one folder entry changes the folder.
    void FilesListDblClick();

  protected:
    void CreateParams(vcl::TCreateParams& p) override;
    void CreateWnd() override;
    LRESULT Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) override;
    bool Notified(const NMHDR& header, LRESULT& result) override;

  private:
    void Post(Entry* entry);
    void PostClear();
    void ListViewMessageHandler(WPARAM wParam, LPARAM lParam);
    void DeleteEntries();
    void TakeLock(HANDLE lock, bool setAbort, int sleepMs);
    void OnItemChanged(const NMLISTVIEW& change);
    void FilesListKeyDown(WORD key);
    void FilesListMouseMove(int x, int y);
    [[nodiscard]] std::string SafeMask() const;

    std::string mask_;
    mutable HANDLE maskLock_ = nullptr;
    HANDLE ProcessingLock = nullptr;
    HANDLE ItemsLock = nullptr;
    std::atomic<bool> abort_{false};
    zul::net::IHANDLE scan_;
    std::string pageTitle_;
    std::unique_ptr<TFileAssociationIcons> icons_;
    int hovered_ = -1;
    std::vector<std::unique_ptr<Entry>> entries_;
    bool titleFound_ = false;
    std::atomic<bool> StopAdding{false};
    std::string hint_;
    DWORD viewStyle_ = LVS_LIST;
};

// The file types of an open-dialog filter; the chosen type's mask goes to the
// linked internet list view (and to the linked shell list view on a change).
class TIFilterComboBox : public vcl::TWinControl {
  public:
    explicit TIFilterComboBox(vcl::TWinControl* parent);

    void SetFilter(const std::string& filter);
    // The selection changed (the user chose a type, or a test did).
    void FilterChange();
    void Select(int index);
    [[nodiscard]] int ItemIndex();
    [[nodiscard]] int Count() const { return static_cast<int>(names_.size()); }
    [[nodiscard]] const std::vector<std::string>& Names() const { return names_; }
    [[nodiscard]] const std::vector<std::string>& Masks() const { return masks_; }

    std::string CurrentMask;
    TIInternetListView* InternetListView = nullptr;
    // The shell list view's mask setter (its SetMask), when one is linked.
    std::function<void(const std::string&)> ShellListSetMask;

  protected:
    void CreateParams(vcl::TCreateParams& p) override;
    void CreateWnd() override;
    void Notify(WORD code) override;

  private:
    void FillItems();
    std::vector<std::string> names_, masks_;
    int selected_ = -1;
};

// A drop-down combo (the address box, or a list for the protocol).
class TBarCombo : public vcl::TWinControl {
  public:
    TBarCombo(vcl::TWinControl* parent, bool dropDownList);
    std::function<void(WORD code)> onNotify;
    // Keys typed into the combo (its edit for the address box); true: eaten.
    std::function<bool(WPARAM key)> onKeyPress;

    void SetItems(const std::vector<std::string>& items);
    [[nodiscard]] int ItemIndex();
    void SetItemIndex(int index);
    [[nodiscard]] std::string Text();
    void SetEditText(const std::string& text);
    [[nodiscard]] bool DroppedDown();

  protected:
    void CreateParams(vcl::TCreateParams& p) override;
    void CreateWnd() override;
    void Notify(WORD code) override;
    LRESULT Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) override;

  private:
    static LRESULT CALLBACK EditProc(HWND, UINT, WPARAM, LPARAM);
    bool dropDownList_;
    WNDPROC editProc_ = nullptr;
    std::vector<std::string> items_;
    int index_ = -1;
};

class TIExplorerBar : public vcl::TPanel {
  public:
    explicit TIExplorerBar(vcl::TWinControl* parent);
    ~TIExplorerBar() override;

    void SetProxyOptions(const zul::net::TInternetClientOptions& options);
    void ReInit();
    void ExploreUrl(const std::string& url);
    void BackButtonClick();
    void ForwardButtonClick();
    void RefreshButtonClick();
    void StopButtonClick() { Stop(); }
    void RunBrowserButtonClick();
    void Stop();
    void Disconnect();
    void Refresh(bool fromNetwork);
    void OnListViewChangeDir(const std::string& target);
    void SetComboText(const std::string& url);
    void UpdateExploreInCombo(const std::string& url);
    void UpdateCacheButtons();
    [[nodiscard]] int GetActiveProtocol();
    void SetActiveProtocol(int protocol);
    void SetListView(TIInternetListView* view);
    void SetFilesBuffer(TMFilesBuffer* buffer) { client_.FilesBuffer = buffer; }
    virtual void UpdateBar();

    [[nodiscard]] zul::net::TIInternetClient& Client() { return client_; }
    [[nodiscard]] std::string AddressText() { return address_.Text(); }
    [[nodiscard]] std::vector<std::string> AddressHistory() const { return history_; }
    [[nodiscard]] bool BackEnabled() { return IsWindowEnabled(back_.GetHandle()) != FALSE; }
    [[nodiscard]] bool ForwardEnabled() { return IsWindowEnabled(forward_.GetHandle()) != FALSE; }

    std::atomic<bool> NewListing{false};
    int LastProtocol = 0;

    std::function<void(TIExplorerBar*)> OnTransferDone;
    std::function<void(TIExplorerBar*, int, const std::string&)> OnStatus;
    std::function<void(TIExplorerBar*, const std::string&, std::string&, std::string&, bool&, int)>
        OnNeedAuthentication;
    std::function<void(TIExplorerBar*, int)> OnLoginSuccess;
    std::function<void(TIExplorerBar*, const std::string&)> OnLocationLoaded;
    // A navigation starts: the address asked for (a new one, or the one
    // Back or Forward made current).
    std::function<void(TIExplorerBar*, const std::string&)> OnBeforeNavigate;
    // Test seam: the default browser is asked with this in place of the shell.
    static void SetBrowserLauncher(std::function<void(const std::string&)> launcher);

  protected:
    void CreateWnd() override;
    void Resize() override { UpdateBar(); }
    LRESULT Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) override;

  private:
    void AttachPacketReceived();
    void OnInternetClientError(int code, const std::string& text);
    void OnInternetClientStatus(int code, const std::string& text);
    // Runs on the main thread (sent from a transfer thread).
    void OnMainThread(const std::function<void()>& work);
    void AddressKeyPress(WPARAM key);
    void AddressChange();

    zul::net::TInternetClientOptions options_;
    TIInternetListView* listView_ = nullptr;
    zul::net::TIInternetClient client_;
    TBarCombo protocol_;
    TBarCombo address_;
    vcl::TButton browser_, back_, forward_, stop_, refresh_;
    std::vector<std::string> history_;
    bool droppedDown_ = false;
    std::atomic<bool> destroying_{false};
};
