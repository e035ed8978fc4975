// The browser window (application kind 2): the source tab container with its
// Local, HTTP, FTP and Radio tabs and the favourites panel beside them, and a
// status bar. The window plays and downloads nothing itself: every choice
// made in a tab is handed to the handlers its creator set. Its state and the
// tabs' settings live in data\foption.ini under the program folder.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include "browser/source_windows_win.h"
#include "browser/status_bar_win.h"
#include "core/util/ini_image.h"
#include "platform/vcl/vcl_win.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TFavoritesTree : public vcl::TWinControl {
  public:
    explicit TFavoritesTree(vcl::TWinControl* parent) : vcl::TWinControl(parent) {}
    std::function<bool(const NMHDR&, LRESULT&)> onNotify;

  protected:
    void CreateParams(vcl::TCreateParams& p) override;
    bool Notified(const NMHDR& header, LRESULT& result) override {
        return onNotify && onNotify(header, result);
    }
};

class TFileOpenFavoritesPanel : public vcl::TPanel {
  public:
    static constexpr UINT_PTR kOpenTimer = 123;

    explicit TFileOpenFavoritesPanel(vcl::TWinControl* owner);
    ~TFileOpenFavoritesPanel() override;

    std::string AdvancedFile, UserFile;
    // The network's home page ([FileCommon] Home of the advanced file), opened
    // for a favourite whose key has gone.
    [[nodiscard]] std::string HomeAddress() const;

    void BuildFavoritesUi();
    void BuildFavoritesTree();
    void SelectFavoriteGroup(int tab);
    void AddFavorite(const std::string& name, const std::string& address, int kind);

    std::function<void(void* sender, const std::string& address, int kind)> OnOpenFavorite;
    // The tab container's active tab (-1 Local, 0 HTTP, 1 FTP, 2 Radio) and its address box.
    std::function<int()> activeKind;
    std::function<std::string()> activeAddress;

    // For the owner and tests.
    [[nodiscard]] HTREEITEM Group(int kind, bool user) const { return groups_[kind][user ? 1 : 0]; }
    [[nodiscard]] std::vector<std::string> Names(HTREEITEM group);
    [[nodiscard]] TFavoritesTree& Tree() { return tree_; }
    [[nodiscard]] vcl::TButton& AddButton() { return add_; }
    void Select(HTREEITEM node);
    // Deletes a node as the Delete key or the menu does (only a user favourite goes).
    void DeleteNode(HTREEITEM node);
    void RenameNode(HTREEITEM node, const std::string& newName);
    // Opens a node as the timer does.
    void OpenNode(HTREEITEM node);

  protected:
    LRESULT Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void Resize() override;

  private:
    bool TreeNotify(const NMHDR& header, LRESULT& result);
    HTREEITEM AddNode(HTREEITEM parent, const std::string& text, const std::string* address);
    [[nodiscard]] std::string NodeText(HTREEITEM node);
    [[nodiscard]] HTREEITEM Parent(HTREEITEM node);
    // The root's kind and whether the group is the user's, of a favourite leaf.
    [[nodiscard]] bool Place(HTREEITEM leaf, int& kind, bool& user);
    void AddClick();
    void ContextMenu();
    void ReadFile(const std::string& file, bool user);

    vcl::TLabel label_;
    vcl::TButton add_;
    TFavoritesTree tree_;
    std::vector<std::unique_ptr<std::string>> addresses_;
    HTREEITEM roots_[3]{};
    HTREEITEM groups_[3][2]{};
    std::string oldName_;
    HTREEITEM pending_ = nullptr;
    bool skipTick_ = false;
};

// A panel that reports its size changes.
class TResizePanel : public vcl::TPanel {
  public:
    explicit TResizePanel(vcl::TWinControl* parent = nullptr) : vcl::TPanel(parent) {
        bevelOuter = vcl::TBevelCut::None;
    }
    std::function<void()> onResize;

  protected:
    void Resize() override {
        if (onResize) onResize();
    }
};

// The tab strip; a tab chosen by the user is reported to the container.
class TSourceTabs : public vcl::TPageControl {
  public:
    explicit TSourceTabs(vcl::TWinControl* parent) : vcl::TPageControl(parent) {}

  protected:
    bool Notified(const NMHDR& header, LRESULT& result) override;
};

class TUniFileOpenWnd : public TAddToolWnd {
  public:
    explicit TUniFileOpenWnd(vcl::TWinControl* owner);
    ~TUniFileOpenWnd() override;

    void SetSettingsFile(const std::string& path);
    void SetAdvancedFile(const std::string& path);
    // The settings file's image after the tabs took their sections.
    [[nodiscard]] IniImage ReadSettings();
    // The settings file's image with the tabs' sections written, for the
    // window to add its own and save once.
    [[nodiscard]] IniImage WriteSettings();
    void SetupTabs();
    void BuildFavorites();
    void TabChanged();
    void OpenFavorite(const std::string& address, int kind);

    [[nodiscard]] bool GetDownloadFlag() const;
    [[nodiscard]] bool GetKeepStructure() const;
    [[nodiscard]] bool GetRecurseSubDirs() const;
    [[nodiscard]] int TabNumber() const { return tabNumber_; }
    [[nodiscard]] int ActivePage() const { return pages_.ActivePage(); }
    // The web pane of tab 1 to 3 (null otherwise).
    [[nodiscard]] TUniWebBrowserWnd* Pane(int tab);

    [[nodiscard]] TFileOpenFavoritesPanel& Favorites() { return favorites_; }
    [[nodiscard]] TFileOpenLocalWnd& Local() { return local_; }
    [[nodiscard]] TFileOpenHttpWnd& Http() { return http_; }
    [[nodiscard]] TFileOpenFtpWnd& Ftp() { return ftp_; }
    [[nodiscard]] TFileOpenRadioWnd& Radio() { return radio_; }
    [[nodiscard]] bool IsSetUp(int tab) const { return setUp_[tab]; }
    [[nodiscard]] TSourceTabs& Pages() { return pages_; }

    TNotifyEvent OnCloseRequest;
    TURLsEvent OnUrlsChosen;
    TTextEvent OnPageRequest, OnPageComplete, OnPageStatus, OnPageTitle;
    // The Local tab's "Open In New Window" on a folder.
    TTextEvent OnOpenInNewWindow;

  private:
    void SetupTab(int tab);
    void LayoutPages();

    TResizePanel client_;
    TFileOpenFavoritesPanel favorites_;
    TSourceTabs pages_;
    std::unique_ptr<TResizePanel> sheets_[4];
    TFileOpenLocalWnd local_;
    TFileOpenHttpWnd http_;
    TFileOpenFtpWnd ftp_;
    TFileOpenRadioWnd radio_;
    std::string settingsFile_, advancedFile_;
    bool initOpen_ = true;
    int toolWidth_ = 170;
    int tabNumber_ = 0;
    bool setUp_[4]{};
};

class TAdvancedFileOpenForm : public vcl::TForm {
  public:
    using TItemsEvent = std::function<void(void* sender, const std::vector<std::string>& urls,
                                           const std::vector<std::string>* types, bool download,
                                           bool keepStructure, bool recurse)>;
    using TTypedEvent = std::function<void(void* sender, const std::vector<std::string>& urls,
                                           const std::vector<std::string>* types, bool download)>;
    using TListEvent = std::function<void(void* sender, const std::vector<std::string>& urls)>;

    // Without owner the window frees itself when it closes.
    explicit TAdvancedFileOpenForm(vcl::TForm* owner = nullptr);
    ~TAdvancedFileOpenForm() override;

    TNotifyEvent OnCloseRequest;
    TListEvent OnUrlsSelected;
    TTypedEvent OnTypedUrlsSelected;
    TItemsEvent OnItemsSelected;
    TNotifyEvent extraHandlers[3];

    [[nodiscard]] TUniFileOpenWnd& Tabs() { return tabs_; }
    [[nodiscard]] TIStatusBar& StatusBar() { return status_; }

  protected:
    void CreateParams(vcl::TCreateParams& p) override;
    LRESULT Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void Resize() override;

  private:
    friend TAdvancedFileOpenForm* OpenNewBrowserWindow(TAdvancedFileOpenForm& source, int tab,
                                                       const std::string& text);
    void ReadWindowSettings();
    void SaveWindowSettings();
    void Selected(const std::vector<std::string>& urls, const std::vector<std::string>* types);
    void PlayerStatus();

    TUniFileOpenWnd tabs_;
    TIStatusBar status_;
    bool owned_;
    bool maximizeOnShow_ = false;
    HICON icon_ = nullptr;
};

// A second window like the source one on the tab (0 Local, 1 HTTP, 2 FTP,
// 3 Radio), at the folder or address given.
TAdvancedFileOpenForm* OpenNewBrowserWindow(TAdvancedFileOpenForm& source, int tab, const std::string& text);
