// TFOLocalFiles: the panel through which the user picks local files and
// folders: the shell's folder tree on the left, the chosen folder's items on
// the right under a file-type filter, a tool bar above (Level Up, Refresh,
// Home, close-on-select, the three view styles), the Open button and the two
// boxes that say how chosen folders are taken. The panel only browses and
// collects paths: every choice goes to the owner through OnFilesSelected.
// Its popup menu offers shell commands (a new window, Explorer, the paths on
// the clipboard, the shell's properties).
#pragma once

#include "browser/internet_views_win.h"
#include "browser/shell_views_win.h"
#include "platform/vcl/speed_button_win.h"
#include "platform/vcl/vcl_win.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TFOLocalFiles : public vcl::TPanel {
  public:
    // Popup menu commands.
    enum : UINT {
        kExplore = 1,
        kOpenWithPlayer,
        kOpenInNewWindow,
        kOpenWithExplorer,
        kCopyShortcut,
        kLargeIcons,
        kSmallIcons,
        kList,
        kRefresh,
        kProperties
    };
    // The tool buttons, in the bar's order.
    enum ToolButton {
        kLevelUp,
        kRefreshButton,
        kHome,
        kCloseOnSelect,
        kLargeButton,
        kSmallButton,
        kListButton
    };

    explicit TFOLocalFiles(vcl::TWinControl* parent);
    ~TFOLocalFiles() override;

    // Rebuilds both views from the desktop and opens the path in the tree.
    void Navigate(const std::string& path);
    void SetFilter(const std::string& filter) { filter_.SetFilter(filter); }
    // 0 large icons, 1 small icons, 2 list.
    void SetViewStyle(int style);
    [[nodiscard]] int ViewStyle() const { return viewStyle_; }
    void SetOpeningCloseWindow(bool on) { tools_[kCloseOnSelect]->SetDown(on); }
    [[nodiscard]] bool IsOpeningCloseWindow() const { return tools_[kCloseOnSelect]->Down(); }
    void SetRecurseSubDirs(bool on);
    void Refresh();

    [[nodiscard]] TIFilteredListView& FilesList() { return filesList_; }
    [[nodiscard]] TBrowseTreeView& DirList() { return dirList_; }
    [[nodiscard]] TIFilterComboBox& Filter() { return filter_; }
    [[nodiscard]] vcl::TCheckBox& KeepStructureBox() { return keepStructure_; }
    [[nodiscard]] vcl::TClickButton& RecurseBox() { return recurse_; }
    [[nodiscard]] vcl::TSpeedButton& Tool(ToolButton which) { return *tools_[which]; }
    [[nodiscard]] vcl::TButton& OpenButton() { return openButton_; }
    // The tree's right edge (the owner keeps it with its settings).
    [[nodiscard]] int TreeWidth() const { return treeWidth_; }
    void SetTreeWidth(int width);

    std::function<void(TFOLocalFiles*, const std::vector<std::string>&)> OnFilesSelected;
    std::function<void(const std::string& path)> OnOpenInNewWindow;
    std::function<void(std::string& path)> OnGetHomeDir;

    // The popup menu: adjusted as it opens from the list or from the tree
    // (node: the node under the mouse, null for none), its states read, a
    // command run.
    void OnFilesListContextPopup();
    void OnDirListContextPopup(HTREEITEM node);
    [[nodiscard]] bool MenuItemEnabled(UINT command) const;
    [[nodiscard]] bool MenuItemChecked(UINT command) const;
    void RunMenuCommand(UINT command);
    [[nodiscard]] HTREEITEM PopupNode() const { return popupNode_; }
    // The folder a menu command acts on.
    [[nodiscard]] std::string TargetFolder();

    // Button handlers.
    void OnSBLevelUpClick();
    void OnSBRefreshClick() { Refresh(); }
    void OnSBHomeClick();
    void OpenButtonClick();
    void CopyShortcut1Click();

    // Test seam: the command lines that would go to WinExec.
    static void SetCommandRunner(std::function<void(const std::string&)> runner);

  protected:
    void CreateWnd() override;
    void Resize() override { Layout(); }

  private:
    class Splitter : public vcl::TSplitter {
      public:
        explicit Splitter(TFOLocalFiles* owner) : vcl::TSplitter(owner), owner_(owner) {}

      protected:
        void MouseMove(int screenPos) override;

      private:
        TFOLocalFiles* owner_;
    };
    class Bevel : public vcl::TCustomControl {
      public:
        explicit Bevel(vcl::TWinControl* parent) : vcl::TCustomControl(parent) { visible_ = true; }

      protected:
        void Paint(HDC dc) override;
    };

    void InitMenu();
    void InitCoolBar();
    void Layout();
    void OnPanelResize();
    void ListNodeFolder(HTREEITEM node);
    void UpdateLevelUp();
    void ApplyKeepEnabled();
    void SetMenuState(bool explore, bool newWindow, bool explorer, bool properties);
    void ShowPopup(POINT at);

    void DirListBTChange(HTREEITEM node);
    void FilesListDirChange(int item, const std::string& path);
    void FilesListItemAdd(const std::string& path, bool& allowAdd);
    void FilesListFileSelected(const std::string& path);
    void OnFilesListFilesSelect() { OpenButtonClick(); }
    void Explore1Click();
    void Open1Click();
    void OpenWithExplorer1Click();
    void Properties1Click();

    bool Navigating = false;
    vcl::TPanel coolBar_;
    vcl::TPanel toolPanel_;
    vcl::TPanel clientPanel_;
    TIFilteredListView filesList_;
    TBrowseTreeView dirList_;
    Splitter splitter_;
    vcl::TCheckBox keepStructure_;
    vcl::TClickButton recurse_;
    TIFilterComboBox filter_;
    vcl::TButton openButton_;
    vcl::TLabel label_;
    std::array<std::unique_ptr<vcl::TSpeedButton>, 7> tools_;
    Bevel bevel_;
    HMENU menu_ = nullptr;
    HMENU viewMenu_ = nullptr;
    std::vector<std::string> result_;
    HTREEITEM popupNode_ = nullptr;
    int viewStyle_ = 2;
    int treeWidth_ = 185;
};
