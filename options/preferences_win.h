// The Options dialog (TIPreferences) and its hidden page form (TIPrefRes).
//
// The dialog shows the tree of categories on the left and, on the right, the
// panel of the selected category, which it borrows from the page form. Every
// category record carries the one page callback (OptionsPageCallback): it
// swaps the panels, runs a page's loader once per opening (or on every
// showing), runs the appliers on Apply and opens the help. Pages mark their
// changes (a mark per control or per group) and tell the dialog, which
// enables Apply; appliers write only what is marked. A record's restart level
// makes Apply ask to close the dialog, end the program or restart Windows.
//
// The page form lives exactly as long as the dialog, so each opening reads the
// stores again. Main thread only; the state flags only keep handlers that the
// dialog's own actions trigger from marking changes.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include "core/file_association_win.h"
#include "core/link_label_win.h"
#include "options/color_enter_panel_win.h"
#include "options/hotkeys.h"
#include "core/util/qarrays.h"
#include "options/option_categories.h"
#include "platform/picture/picture.h"
#include "platform/vcl/vcl_win.h"

#include <functional>
#include <array>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class TIPreferences;
class TSManCtrl;
namespace zul::skins {
class TInterfaceOptionManager;
}
class TSOscillo;
class TIPrefRes;
struct TOptionsDialogInterface;

// kind 0: page change (node, previous node); 2: apply (the record's node);
// 3: help (the current record's node).
using TOptionsPageCallback = bool (*)(int kind, int nodeId, int otherNodeId, vcl::TWinControl* pageArea);
using TSelectCategoryCallback = void (*)(const char* path);
using TNotifyChangedCallback = void (*)(TOptionsDialogInterface* record);

struct TKindPanel {
    int kind = 0;
    vcl::TPanel* panel = nullptr;
};

// One category.
struct TOptionsDialogInterface {
    TOptionsDialogInterface() = default;
    TOptionsDialogInterface(const TOptionsDialogInterface&) = delete;
    TOptionsDialogInterface& operator=(const TOptionsDialogInterface&) = delete;
    ~TOptionsDialogInterface();

    int version = 1;
    TOptionsPageCallback pageCallback = nullptr;
    int reserved = 0;
    TSelectCategoryCallback gotoCategory = nullptr;
    TNotifyChangedCallback notifyChanged = nullptr;
    std::string path;
    int nodeId = -1;
    TKindPanel* pair = nullptr;
    HBITMAP bitmap = nullptr;
    bool ownsBitmap = false;
    unsigned char zero = 0;
    // 0 nothing, 1 close the dialog, 2 restart the program, 3 restart Windows.
    int restartLevel = 0;
    HTREEITEM node = nullptr;
};

// The player's application shell as the Miscellaneous page sees it: its
// taskbar and tray presence and its tray icon, each setter storing and
// re-applying what it changes.
class PreferencesShell {
  public:
    virtual ~PreferencesShell() = default;
    // 0 taskbar button, 1 tray icon, 2 both, 3 neither.
    [[nodiscard]] virtual int ShowStyle() = 0;
    [[nodiscard]] virtual std::string IconsFile() = 0;
    [[nodiscard]] virtual int IconNum() = 0;
    virtual void SetShowStyle(int style) = 0;
    virtual void SetRunningCaption(bool on) = 0;
    virtual void SetIconsFile(const std::string& path) = 0;
    virtual void SetIconNum(int index) = 0;
};

// What the dialog reaches of the program above it; set by the program at
// start-up, a hook left empty does nothing.
struct PreferencesHooks {
    // Registers the program's hot keys again from the current settings.
    std::function<void()> registerHotKeys;
    // Opens a topic of the help file.
    std::function<void(const std::string& topic)> runHelp;
    // Clears the program's file cache.
    std::function<void()> clearCache;
    // Ends the program (the restart question of level 2 answered Yes).
    std::function<void()> terminate;
    // Told after the browser-integration switch was set or cleared.
    std::function<void(bool on)> browserIntegrationChanged;
    // The player's application shell; null while the player's site is not open.
    std::function<PreferencesShell*()> appShell;
    // Loads (true) or unloads the desktop hook of the caption buttons.
    std::function<void(bool load)> desktopHook;
    // The extensions the players can play; left empty, the front player's.
    std::function<std::vector<std::string>()> playableExtensions;
};
void SetPreferencesHooks(PreferencesHooks hooks);
[[nodiscard]] const PreferencesHooks& GetPreferencesHooks();

// The open dialog, or null; its page form while the dialog exists.
extern TIPreferences* IPreferences;
extern TIPrefRes* IPrefRes;

// Opens the dialog at a category (empty: none), the way every opener does:
// an open dialog only selects the category; otherwise the dialog is made and
// shown modally, and the window that had the focus gets it back.
void OpenOptionsDialog(const std::string& categoryPath);

bool OptionsPageCallback(int kind, int nodeId, int otherNodeId, vcl::TWinControl* pageArea);
void GotoCategory(const char* path);
void NotifyChanged(TOptionsDialogInterface* record);
// Enables or disables a control and gives it the matching background: the
// window colour when enabled, the button face when not.
void EnableControl(vcl::TWinControl& control, bool enabled);
// A tree view's node appended under the parent (TVI_ROOT: a root), and a node's text.
HTREEITEM AddTreeNode(HWND tree, HTREEITEM parent, const std::string& text);
[[nodiscard]] std::string TreeNodeText(HWND tree, HTREEITEM node);
// The children of a node in their order (null: the roots).
[[nodiscard]] std::vector<HTREEITEM> TreeChildren(HWND tree, HTREEITEM parent);
// Sets the process's priority class from [Program] Priority (0 normal, 1 high, 2 realtime).
void ApplyProcessPriority();

// A control shown as soon as its parent is.
template <class T> class Shown : public T {
  public:
    explicit Shown(vcl::TWinControl* parent) : T(parent) { this->visible_ = true; }
};

// A label whose "&" underlines the next letter, the mnemonic of the control after it.
class TMnemonicLabel : public vcl::TLabel {
  public:
    using vcl::TLabel::TLabel;

  protected:
    void CreateParams(vcl::TCreateParams& p) override;
};

// An edit that reports its text changes.
class TChangeEdit : public vcl::TEdit {
  public:
    using vcl::TEdit::TEdit;
    std::function<void()> onChange;

  protected:
    void Notify(WORD code) override;
};

// A check box that reports its clicks.
class TClickCheckBox : public vcl::TCheckBox {
  public:
    using vcl::TCheckBox::TCheckBox;
    std::function<void()> onClick;

  protected:
    void Notify(WORD code) override;
};

// A framed group with a caption; the controls of the group are its siblings.
class TGroupBox : public vcl::TWinControl {
  public:
    explicit TGroupBox(vcl::TWinControl* parent) : vcl::TWinControl(parent) { visible_ = true; }

  protected:
    void CreateParams(vcl::TCreateParams& p) override;
};

// A page panel that gives its number edit up-down arrows once both have
// windows (the Network page's retry count, the Download page's).
class TUpDownPagePanel : public vcl::TPanel {
  public:
    explicit TUpDownPagePanel(vcl::TWinControl* parent) : vcl::TPanel(parent) { visible_ = true; }
    vcl::TEdit* upDownBuddy = nullptr;
    int upDownMax = 32767;
    HWND upDown = nullptr;

  protected:
    void CreateWnd() override;
};

// The Miscellaneous page's panel: tells its priority track bar's moves.
class TMiscPagePanel : public vcl::TPanel {
  public:
    explicit TMiscPagePanel(vcl::TWinControl* parent) : vcl::TPanel(parent) { visible_ = true; }
    HWND trackBar = nullptr;
    // The track bar's position, also before its window is made.
    [[nodiscard]] int Position() const;
    void SetPosition(int position);
    std::function<void()> onTrack;

  protected:
    void CreateWnd() override;
    LRESULT Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) override;

  private:
    int position_ = 0;
};

// The tree of categories.
class TCategoryTreeView : public vcl::TWinControl {
  public:
    explicit TCategoryTreeView(vcl::TWinControl* parent);

  protected:
    void CreateParams(vcl::TCreateParams& p) override;
};

// A sheet of a page that tells its children's notifications (a tree's
// selection, a click).
class TNotifyPanel : public vcl::TPanel {
  public:
    explicit TNotifyPanel(vcl::TWinControl* parent) : vcl::TPanel(parent) {
        visible_ = true;
        bevelOuter = vcl::TBevelCut::None;
    }
    std::function<void(const NMHDR&)> onNotify;

  protected:
    LRESULT Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) override;
};

// A page panel with a row of flat tab buttons over its sheets, each tab
// showing its sheet (the first one to begin with).
class TTabbedPagePanel : public vcl::TPanel {
  public:
    TTabbedPagePanel(vcl::TWinControl* parent, std::vector<std::string> captions);
    HWND tabs = nullptr;
    std::vector<std::unique_ptr<TNotifyPanel>> sheets;
    [[nodiscard]] int SheetIndex() const { return sheet_; }
    void ShowSheet(int index);
    // After the user switched the tab.
    std::function<void()> onChange;

  protected:
    void CreateWnd() override;
    LRESULT Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) override;
    // The tab row and the sheets take the panel's width (and the sheets the
    // rest of its height): the page area may be narrower than the design.
    void Resize() override;

  private:
    std::vector<std::string> captions_;
    int sheet_ = 0;
};

// A hot-key field: takes the key combination pressed in it, shown and given
// as a shortcut text ("Ctrl+Up"; empty for none).
class THotKeyEdit : public vcl::TWinControl {
  public:
    explicit THotKeyEdit(vcl::TWinControl* parent);
    [[nodiscard]] std::string ShortcutText() const;
    // A text that names no key clears the field.
    void SetShortcutText(const std::string& text);

  protected:
    void CreateParams(vcl::TCreateParams& p) override;
    void CreateWnd() override;

  private:
    WORD key_ = 0;
};

// An icon shown at its own size.
class TIconView : public vcl::TCustomControl {
  public:
    explicit TIconView(vcl::TWinControl* parent) : vcl::TCustomControl(parent) { visible_ = true; }
    ~TIconView() override;
    // Takes the icon over (null: none).
    void SetIcon(HICON icon);
    [[nodiscard]] HICON Icon() const { return icon_; }
    // The icon count of the file in the low 16 bits, the shown index in the high ones.
    int Tag = 0;

  protected:
    void Paint(HDC dc) override;

  private:
    HICON icon_ = nullptr;
};

// The About page's logo area: a grey field; a double click with Shift and
// Ctrl held calls onGreeting.
class TLogoBox : public vcl::TCustomControl {
  public:
    explicit TLogoBox(vcl::TWinControl* parent) : vcl::TCustomControl(parent) { visible_ = true; }
    std::function<void()> onGreeting;
    // The two logos over the field, Image3 on the left and Image4 to its
    // right (empty: not drawn).
    zul::pic::TPicture Image3, Image4;

  protected:
    void Paint(HDC dc) override;
    LRESULT Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) override;
};

// A radio button that the page checks itself: a click checks it and calls
// onClick, which unchecks the others of its group.
class TRadio : public vcl::TClickButton {
  public:
    explicit TRadio(vcl::TWinControl* parent) : vcl::TClickButton(parent, BS_RADIOBUTTON) { visible_ = true; }
};

// A drop-down list of fixed items; onChange follows the user's choice only.
// Editable, its text may also be typed (onChange follows the typing too),
// and onDropDown runs before the list opens.
class TComboList : public vcl::TWinControl {
  public:
    explicit TComboList(vcl::TWinControl* parent, bool editable = false)
        : vcl::TWinControl(parent), editable_(editable) {
        visible_ = true;
    }
    void SetItems(std::vector<std::string> items);
    // Adds an item at the index (the end when beyond it); an editable list's text stays.
    void InsertItem(int index, const std::string& text);
    [[nodiscard]] const std::vector<std::string>& Items() const { return items_; }
    [[nodiscard]] int ItemIndex() const;
    // Selects without calling onChange (-1: none).
    void SetItemIndex(int index);
    std::function<void()> onChange;
    std::function<void()> onDropDown;
    // The height of the opened list.
    int dropDownHeight = 200;

  protected:
    void CreateParams(vcl::TCreateParams& p) override;
    void CreateWnd() override;
    void Notify(WORD code) override;

  private:
    std::vector<std::string> items_;
    int index_ = -1;
    bool editable_;
};

// A multi-line edit with a vertical scroll bar; Enter starts a new line.
class TMemo : public TChangeEdit {
  public:
    explicit TMemo(vcl::TWinControl* parent, bool readOnly = false)
        : TChangeEdit(parent), readOnly_(readOnly) {}

  protected:
    void CreateParams(vcl::TCreateParams& p) override;

  private:
    bool readOnly_;
};

// A panel that tells its size changes.
class TLayoutPanel : public vcl::TPanel {
  public:
    explicit TLayoutPanel(vcl::TWinControl* parent) : vcl::TPanel(parent) {
        visible_ = true;
        bevelOuter = vcl::TBevelCut::None;
    }
    std::function<void()> onResize;

  protected:
    void Resize() override {
        if (onResize) onResize();
    }
};

// A horizontal bar over a panel aligned to the bottom of its parent: dragging
// it asks onHeight for the panel's new height (the distance from the pointer
// to the parent's bottom), live.
class TPanelSplitter : public vcl::TSplitter {
  public:
    explicit TPanelSplitter(vcl::TWinControl* parent) : vcl::TSplitter(parent) { vertical = false; }
    std::function<void(int height)> onHeight;

  protected:
    void MouseDown(int screenPos) override;
    void MouseMove(int screenPos) override;
    void MouseUp() override;

  private:
    bool dragging_ = false;
};

// A read-only tree of interfaces and their skins; onChange follows its selection.
class TInterfaceTreeView : public TCategoryTreeView {
  public:
    explicit TInterfaceTreeView(vcl::TWinControl* parent) : TCategoryTreeView(parent) {}
    std::function<void(HTREEITEM)> onChange;

  protected:
    void CreateParams(vcl::TCreateParams& p) override;
    void CreateWnd() override;
    bool Notified(const NMHDR& header, LRESULT& result) override;
};

// A player plug-in the program fetches on demand, as the Downloadable
// Plugins page lists it: its short code (its file is <code>PLUG.DLL), its
// display name and whether it may be used.
struct TDownloadablePluginStatus {
    std::string code;
    std::string name;
    bool enabled = false;
};

class TIPrefRes : public vcl::TForm {
  public:
    explicit TIPrefRes(vcl::TForm* owner);
    ~TIPrefRes() override;

    [[nodiscard]] std::vector<std::unique_ptr<TOptionsDialogInterface>>& Records() { return records_; }
    [[nodiscard]] vcl::TPanel* Panel(int number) {
        return panels_.at(static_cast<std::size_t>(number - 1)).get();
    }

    // Moves every page panel that is not in the page area into it, off-screen
    // and disabled, so that every page's controls have their windows.
    void PlacePanels(vcl::TWinControl* pageArea);

    bool LoadNetworkPage();
    bool LoadPersonalPage();
    bool LoadProxiesPage();
    bool LoadServerPage();
    bool LoadDownloadPage();
    bool ApplyNetworkPages();
    // The browser add-on's switch: a registry key whose existence is the setting.
    [[nodiscard]] static bool IsBrowserIntegrationEnabled();
    static void SetBrowserIntegration(bool on);

    // The hint a control shows (empty: none), as LoadHints gave it.
    [[nodiscard]] std::string Hint(const vcl::TWinControl& control) const;
    // The category pictures (20 x 20), by image number; empty where the
    // program's picture collection has none.
    [[nodiscard]] const std::vector<zul::pic::TPicture>& ImageList1() const { return imageList1_; }

    bool Destroying = false;
    bool Switching = false;
    bool Swapping = false;
    bool Applying = false;
    bool NetworkPageLoaded = false, PersonalPageLoaded = false, ProxiesPageLoaded = false;
    bool ServerPageLoaded = false, DownloadPageLoaded = false, MiscellaneousPageLoaded = false;

    // About pages (P18 to P20).
    TLogoBox AboutGifPaintBox{nullptr};
    vcl::TLabel Label2{nullptr}, Label19{nullptr}, Label18{nullptr}, Label8{nullptr}, Label9{nullptr},
        Label16{nullptr};
    TLinkLabel Label14{nullptr};
    Shown<vcl::TButton> LicenseButton{nullptr};
    TMemo LicenseMemo{nullptr, true}, WhatsNewMemo{nullptr, true};
    // The product's web site, as the About page shows it.
    static constexpr char kHomePage[] = "http://www.zulplayer.example/";

    // Miscellaneous page (P13).
    Shown<TClickCheckBox> ShowSplashCheckBox{nullptr}, PlayButtonsAtWindowCaptionCheckBox{nullptr},
        DisplayTooltipsCheckBox{nullptr}, UnderscoreToSpaceCheckBox{nullptr}, SpaceFrom20CheckBox{nullptr},
        ShowPlayTimeatTaskbarCheck{nullptr}, ScrollTitleatTaskbarCheckBox{nullptr},
        ShowPlayLengthPlaylistCheckBox{nullptr}, ShowPLwithDescr{nullptr}, MultipleInstanceCheckBox{nullptr},
        SortOnLoadCheckBox{nullptr}, AlwaysOnTopCheckBox{nullptr}, ShowInTaskbar{nullptr},
        ShowInSystray{nullptr};
    TChangeEdit SystemTrayIconLibPathEdit{nullptr};
    Shown<vcl::TButton> SystemTrayLibBrowseButton{nullptr}, SystrayIconLeft{nullptr},
        SystrayIconRight{nullptr};
    TIconView SystrayIconImage{nullptr};
    Shown<vcl::TButton> ProcessRealTimeButton{nullptr}, ProcessHighButton{nullptr},
        ProcessNormalButton{nullptr};
    vcl::TRadioGroup ReadFileTitlesGroup{nullptr, {"None", "Load", "Demand"}, 3};
    // The track bar's position: 0 realtime (top), 1 high, 2 normal.
    [[nodiscard]] int ProcessTrackBarPosition() const;
    void SetProcessTrackBarPosition(int position);
    // Shows the icon file's icon at the index in the path edit, the picture
    // and the arrows; StepIcon moves to the previous (-1) or next (+1) icon.
    void SetIconLibrary(const std::string& path, int index);
    void StepIcon(int step, vcl::TEdit& pathEdit, TIconView& picture, vcl::TButton& left,
                  vcl::TButton& right);
    // The icon pickers' common part (tray icon and file types): icon `index`
    // of the file in the picture, its Tag and the arrows; an empty picture
    // and both arrows off when the file has no icon there.
    void ShowIconOf(const std::string& file, int index, TIconView& picture, vcl::TButton& left,
                    vcl::TButton& right);
    // The icon-file dialog, owned by the form; false when cancelled.
    [[nodiscard]] bool ChooseIconFile(std::string& file);
    bool LoadMiscellaneousPage();
    bool ApplyMiscellaneousPages();
    // One mark per check box, in the order of the page.
    std::vector<std::pair<TClickCheckBox*, int>> miscMarks;
    int ProcessTrackBarTag = 0, ReadFileTitlesGroupTag = 0, SystemTrayIconLibPathEditTag = 0;

    // File associations page (P15). The two marks: the standard tab (its
    // list, the icon and the three boxes) and the advanced tab.
    vcl::TCheckListBox clbFileExtensions{nullptr}, clbFileExtensionsEx{nullptr};
    Shown<vcl::TButton> AssociationsSelectAllButton{nullptr}, AssociationsUnselectAllButton{nullptr},
        AssociationsSelectAllButtonEx{nullptr}, AssociationsUnselectAllButtonEx{nullptr},
        AssociationsLibBrowseButton{nullptr}, FileIconLeft{nullptr}, FileIconRight{nullptr},
        NewFileTypeButon{nullptr}, DeleteFileTypeButon{nullptr};
    TChangeEdit AssociationsLibEdit{nullptr};
    TIconView FileIconImage{nullptr};
    Shown<TClickCheckBox> AssociationsCDCheckBox{nullptr}, AssociationsDirCheckBox{nullptr},
        EnqueueCheckBox{nullptr};
    // Says whether the file types are set for every user or for this one.
    vcl::TLabel AssociationsScopeLabel{nullptr};
    int clbFileExtensionsTag = 0, clbFileExtensionsExTag = 0;
    bool FileTypesPageLoaded = false;
    bool LoadFileTypesPage();
    // Fills both lists and the boxes from the registry and the stores; also
    // run when the playable extensions change.
    void FillFileTypeLists();
    void ShowFileIcon();
    void ApplyFileTypes();
    [[nodiscard]] TPlayerAssociation& Association() { return association_; }

    // Hotkeys page (P07): the local tab (commands and navigators) and the
    // global tab; one mark, GlobalShortcutsCheckBoxTag.
    TCategoryTreeView HotkeysTreeView{nullptr}, glHotkeysTreeView{nullptr};
    THotKeyEdit HotKeyEdit{nullptr}, glHotKeyEdit{nullptr};
    Shown<vcl::TButton> SetHotKeyButton{nullptr}, glSetHotKeyButton{nullptr}, HotkeySaveButton{nullptr},
        HotkeyLoadButton{nullptr}, FlushButton{nullptr}, DefaultButton{nullptr}, glHotkeySaveButton{nullptr},
        glHotkeyLoadButton{nullptr}, glFlushButton{nullptr};
    Shown<TClickCheckBox> GlobalShortcutsCheckBox{nullptr};
    int GlobalShortcutsCheckBoxTag = 0;
    bool HotkeysPageLoaded = false;
    zul::options::HotkeySets hotkeys;
    bool LoadHotkeysPage();
    bool ApplyHotkeysPage();
    // Rewrites the node texts of the active tab's tree from the sets.
    void PageControl1Change();
    // Test seam: answers the .hkf save (true) and open dialogs instead of the
    // system's dialogs; nullopt is Cancel.
    static std::function<std::optional<std::string>(bool save)>& HotkeyFileAnswer();
    // Desktop figure page (P16): the figure's switch, its walking and help,
    // and the pen colour of the first figure control on the open pages.
    Shown<TClickCheckBox> ZULManEnabled{nullptr}, ZULManWalking{nullptr}, ZULManHelp{nullptr};
    Shown<TColorBulletButton> ColorButton1{nullptr};
    // The colour's labels, enabled with its button.
    vcl::TLabel *Label3 = nullptr, *Label6 = nullptr;
    // The colour picker's parking panel, off-screen while the picker is closed.
    Shown<vcl::TPanel> ColorsPanel1{nullptr};
    std::unique_ptr<TIColorEnterPanel> ColorEnter1;
    int ZULManEnabledTag = 0, ColorButton1Tag = 0;
    TSManCtrl* figureControl = nullptr;
    bool LoadFigurePage();
    bool ApplyFigurePage();
    void ZULManEnabledClick();
    // The colour button and its labels.
    void EnableColour(bool enabled);
    // A colour chosen for the figure (marks a change when it differs).
    void FigureColorChosen(COLORREF color);
    void ColorButton1Click();
    // Puts the colour picker's parking panel away.
    void ParkColors();
    // The system's colour dialog (fully open, any colour) from `initial`;
    // nullopt when cancelled.
    static std::optional<COLORREF> AskColor(COLORREF initial, HWND owner);
    // Test seam: answers the colour dialog of "Other..." instead of the
    // system's dialog; nullopt is Cancel.
    static std::function<std::optional<COLORREF>(COLORREF initial)>& ColorAnswer();

    // Interface pages: the page modes and the background (P01); one tree per
    // interface type with the preview, and the buttons that register
    // interfaces or install Winamp skins (P02). Everything goes through the
    // interface option manager.
    Shown<TClickCheckBox> MultiPages{nullptr}, AttachMode{nullptr}, UseColorCheckBox{nullptr},
        ShowPlaylistBKCheckBox{nullptr}, ShowPlayerBKCheckBox{nullptr}, Suggestion{nullptr};
    TChangeEdit SnapWindowEdit{nullptr};
    vcl::TLabel* SnapWindowLabelPixel = nullptr;
    TComboList BkFileCombo{nullptr, true};
    TComboList Display{nullptr};
    Shown<TColorBulletButton> ColorButton{nullptr};
    Shown<vcl::TButton> BkFileBrowseButton{nullptr}, DownloadInterface{nullptr}, RegisterInterface{nullptr},
        UnRegisterInterface{nullptr};
    // The colour picker's parking panel, at left -200 while the picker is closed.
    Shown<vcl::TPanel> ColorsPanel{nullptr};
    std::unique_ptr<TIColorEnterPanel> ColorEnter;
    TLayoutPanel Panel15{nullptr}, Panel17{nullptr}, Panel8{nullptr};
    TPanelSplitter Splitter1{nullptr};
    Shown<vcl::TPanel> Bevel2{nullptr};
    Shown<vcl::TImage> InterfacePreview{nullptr}, Image1{nullptr}, Image2{nullptr};
    vcl::TLabel* Label5 = nullptr;
    vcl::TLabel* DownloadStatus = nullptr;
    TInterfaceTreeView InterfaceTreeView{nullptr}, ShadowTreeView{nullptr}, PlaylistTreeView{nullptr},
        SFXTreeView{nullptr};
    // One interface type's tree: the n-th root node stands for names[n];
    // the current pair is {interface, skin} (empty skin: the interface itself).
    struct InterfaceTypeTree {
        const char* type;
        const char* winamp; // the type's Winamp interface
        TInterfaceTreeView* tree;
        std::vector<std::string> names;
        std::string interfaceName, skin;
        int tag = 0;
    };
    std::array<InterfaceTypeTree, 4> interfaceTrees{{
        {"Interface", "Winamp FullMode", &InterfaceTreeView, {}, {}, {}, 0},
        {"WinShade", "Winamp ShadowMode", &ShadowTreeView, {}, {}, {}, 0},
        {"PlayList", "Winamp Playlist", &PlaylistTreeView, {}, {}, {}, 0},
        {"SFX", "Winamp SFX", &SFXTreeView, {}, {}, {}, 0},
    }};
    int MultiPagesTag = 0, AttachModeTag = 0, SnapWindowEditTag = 0, ShowPlaylistBKCheckBoxTag = 0,
        ShowPlayerBKCheckBoxTag = 0, ColorButtonTag = 0, UseColorCheckBoxTag = 0, SuggestionTag = 0,
        BkFileComboTag = 0, DisplayTag = 0;
    bool InterfacePageLoaded = false, InterfaceTreesLoaded = false;
    // The Winamp captions of the Register and Unregister buttons are shown;
    // the captions they replaced.
    bool winampCaptions = false;
    std::string rememberedRegisterCaption, rememberedUnregisterCaption;
    [[nodiscard]] zul::skins::TInterfaceOptionManager& InterfaceManager() { return *interfaceManager_; }
    bool LoadInterfacePage();
    bool LoadInterfaceTrees();
    bool ApplyInterfacePages();
    // The show step of "Interface\Player" (0) .. "Interface\SFX" (3).
    void ShowInterfaceTree(int index);
    void SyncTypeTree(const std::string& type);
    void ShowPreview(const std::string& interfaceName, const std::string& skin);
    // The tree whose top is 10: its index (-1 none), the interface and skin of
    // its selection and the selected node (null: none).
    int GetVisibleTreeSelection(std::string& interfaceName, std::string& skin, HTREEITEM& node);
    void InterfaceTreeChange(int index, HTREEITEM node);
    void RegisterInterfaceClick();
    void UnRegisterInterfaceClick();
    void ColorButtonClick();
    void BkFileComboChange();
    void BkFileComboDropDown();
    void BkFileBrowseButtonClick();
    void SnapWindowEditChange();
    // Test seam: answers the file dialogs of the interface pages (the
    // packages to register, the background picture) instead of the system's
    // dialogs; the chosen files, none for Cancel.
    static std::function<std::vector<std::string>(const std::string& title)>& InterfaceFilesAnswer();

    // Plugins overview (P08): buttons to its sub-categories.
    Shown<vcl::TButton> SwitchDownloadButton{nullptr}, SwitchZULManButton{nullptr},
        SwitchWinampButton{nullptr};
    // Downloadable Plugins page (P11); its mark is the list's.
    vcl::TCheckListBox DownloadablePlugsCheckListBox{nullptr};
    Shown<vcl::TButton> DelSelDownlPlugBtn{nullptr}, BitBtn1{nullptr};
    int DownloadablePlugsCheckListBoxTag = 0;
    bool DownloadablePluginsPageLoaded = false;
    // The listed plug-ins, in the order of the list.
    QuorArrays::TIPArray<TDownloadablePluginStatus> DownloadablePlugins;
    bool LoadDownloadablePluginsPage();
    bool ApplyDownloadablePluginsPage();
    // The stored plug-ins in the order of [PlayerDownloadablePlugins] Names,
    // without those that have no display name.
    void ReadDownloadablePlugins();
    // The switches of the first two plug-ins only.
    void WriteDownloadablePluginSwitches();
    void DelSelDownlPlugBtnClick();

    // Winamp plug-in pages: the switch, folder and input order (P09) and one
    // sub-panel per plug-in type on P10 (Input, Output, Visualization, DSP,
    // General, in the host's type order). The group's mark is
    // UseWinampCheckBoxTag; the radio group also keeps its own.
    struct WinampSubPage {
        Shown<vcl::TPanel>* panel = nullptr;
        vcl::TListBox* list = nullptr;
        TComboList* modules = nullptr; // Visualization and DSP only
        std::vector<std::string> moduleItems;
        std::vector<vcl::TButton*> buttons;
        vcl::TButton* configure = nullptr;
        vcl::TButton* about = nullptr;
        // The item the sub-page selects when it is shown (-1: none).
        int remembered = -1;
        int rememberedModule = -1;
    };
    Shown<TClickCheckBox> UseWinampCheckBox{nullptr}, UseWinampCheckBox2{nullptr};
    vcl::TLabel* WinampDetectLabel1 = nullptr;
    vcl::TLabel* WinampDetectLabel2 = nullptr;
    vcl::TLabel* WinampLocationLabel = nullptr;
    TChangeEdit WinampLocationEdit{nullptr};
    Shown<vcl::TButton> WinampLocationBrowseButton{nullptr};
    vcl::TRadioGroup UseInputPluginsRadioGroup{
        nullptr, {"&Before buit-in plugins", "A&fter buit-in plugins"}, 1};
    Shown<vcl::TPanel> _InPlugPanel{nullptr}, _OutPlugPanel{nullptr}, _VisPlugPanel{nullptr},
        _DSPPlugPanel{nullptr}, _GENPlugPanel{nullptr}, WinPlugPanel{nullptr};
    vcl::TListBox InputListView{nullptr}, OutputListView{nullptr}, VisualizatonListView{nullptr},
        DSPListView{nullptr}, GeneralListView{nullptr};
    TComboList VisualizationComboBox{nullptr}, DSPComboBox{nullptr};
    vcl::TButton* VisualizationStartButton = nullptr;
    vcl::TButton* VisualizationStopButton = nullptr;
    std::array<WinampSubPage, 5> winampPages;
    int UseWinampCheckBoxTag = 0, UseInputPluginsRadioGroupTag = 0;
    bool WinampPagesLoaded = false;
    bool LoadWinampPages();
    bool ApplyWinampPages();
    // Shows sub-page index (0 Input .. 4 General) of P10 and hides the others.
    void ShowWinampSubPage(int index);
    // The visible sub-page's type name, selected item's caption and module
    // list's text; empty texts when nothing is selected.
    void GetSelectedWinampPlugin(std::string& type, std::string& description, std::string& module);
    void UseWinampCheckBoxClick();

    // Sound effects page (P14); its mark is EnableSFXCheckBoxTag.
    Shown<TClickCheckBox> EnableSFXCheckBox{nullptr}, CDSFXCheckBox{nullptr}, CDVISCheckBox{nullptr};
    int EnableSFXCheckBoxTag = 0;
    bool SoundEffectsPageLoaded = false;
    bool LoadSoundEffectsPage();
    void EnableSFXCheckBoxClick();
    // The sound effects step of the Miscellaneous applier.
    void ApplySoundEffectsPage();
    // Test seam: the full-duplex test's answer (TestFullDuplex's codes).
    static std::function<int()>& FullDuplexTest();

    // Spectrum analyzer page (P17); its mark is EnableAnalyzerTag.
    Shown<TClickCheckBox> EnableAnalyzer{nullptr}, SuperpositionCheck{nullptr}, FalloffCheck{nullptr},
        DrawLinesCheck{nullptr}, SlugCheck{nullptr}, UpsideDownCheck{nullptr}, startVisCheck{nullptr};
    Shown<vcl::TButton> SwitchToVisButton{nullptr}, OscilloOptButton{nullptr};
    int EnableAnalyzerTag = 0;
    // The oscilloscope control the page found on the open site pages (null: none).
    TSOscillo* oscilloControl = nullptr;
    bool LoadAnalyzerPage();
    bool ApplyAnalyzerPage();
    void EnableAnalyzerClick();

    // Network page (P03).
    TRadio InternetConnectionNone{nullptr}, InternetConnectionDialup{nullptr}, InternetConnectionLAN{nullptr};
    TComboList InternetConnectionDialupCombo{nullptr};
    TMnemonicLabel KbpsLabel{nullptr};
    TChangeEdit ConnectionTimeoutEdit{nullptr}, RetryCountEdit{nullptr}, DataPacketSizeEdit{nullptr};
    Shown<TClickCheckBox> CheckForUpdates{nullptr}, IEMonitorCheckBox{nullptr},
        AdvertisementsCheckBox{nullptr};
    vcl::TCheckListBox AdvCategoriesCheckListBox{nullptr};
    Shown<vcl::TButton> ClearPasswordListButton{nullptr};
    // The connection type's radios and the bandwidth list share one mark.
    int ConnectionTypeTag = 0, ConnectionTimeoutEditTag = 0, RetryCountEditTag = 0, DataPacketSizeEditTag = 0;
    int CheckForUpdatesTag = 0, IEMonitorCheckBoxTag = 0, AdvertisementsCheckBoxTag = 0;
    int AdvCategoriesCheckListBoxTag = 0;

    // Personal page (P04).
    TChangeEdit NickEdit{nullptr}, NameEdit{nullptr}, EMailEdit{nullptr};
    TMemo CommentMemo{nullptr};
    int NickEditTag = 0, NameEditTag = 0, EMailEditTag = 0, CommentMemoTag = 0;

    // Proxies page (P05); every value under the proxy group's mark.
    Shown<TClickCheckBox> UseProxyCheckBox{nullptr}, AutomatProxyCheckBox{nullptr};
    Shown<vcl::TPanel> ProxyGroupBox{nullptr};
    TChangeEdit ProxyHTTPAddressEdit{nullptr}, ProxyHTTPPortEdit{nullptr}, ProxySocksAddressEdit{nullptr},
        ProxySocksPortEdit{nullptr};
    TChangeEdit ProxyFTPAddressEdit{nullptr}, ProxyFTPPortEdit{nullptr}, ProxyLoginEdit{nullptr},
        ProxyPasswordEdit{nullptr};
    TComboList ProxyTypeComboBox{nullptr};
    Shown<vcl::TButton> SynchProxyButton{nullptr};

    // ZUL Server page (P06).
    TChangeEdit ZULServerAddressEdit{nullptr}, MaxThreadsCountEdit{nullptr}, TimeoutEdit{nullptr};

    // Download page (P12).
    TChangeEdit DownloadTimeoutEdit, DownloadLimitEdit, RetryCountEditDownload, DownloadDirEdit;
    TChangeEdit CacheSettingsEdit, EditCacheExpireDays;
    Shown<TClickCheckBox> CacheSettingsPictureCheckBox, CacheSettingsMusicCheckBox, CacheSettingsHTMLCheckBox;
    Shown<vcl::TButton> DownloadDirBrowseButton, ClearCacheButton;
    // Change marks: the three [Downloader] values mark themselves; the
    // directory and the cache settings share the proxy group's mark.
    int DownloadTimeoutEditTag = 0, DownloadLimitEditTag = 0, RetryCountEditDownloadTag = 0;
    int ProxyGroupTag = 0;

  private:
    void MakeNetworkPage();
    void MakePersonalPage();
    void MakeProxiesPage();
    void MakeServerPage();
    void MakeDownloadPage();
    void MakeMiscellaneousPage();
    void MakeFileTypesPage();
    void MakeFigurePage();
    void MakeAboutPages();
    void MakeHotkeysPage();
    void MakePluginPages();
    void MakeWinampPages();
    void MakeEffectsPages();
    void WinampLocationEditChange();
    // Fills a module list with the plug-in's modules and selects the stored
    // one (else the first).
    void FillWinampModules(int page, const std::string& description);
    bool settingWinampMirror_ = false;
    HFONT winampBoldFont_ = nullptr;
    void HotkeysTreeViewChange(bool global);
    void SetHotKeyButtonClick(bool global);
    void FlushButtonClick();
    void DefaultButtonClick();
    void HotkeySaveButtonClick();
    void HotkeyLoadButtonClick();
    void GlobalShortcutsCheckBoxClick();
    // The tree nodes: the groups, the 13 commands of each tree, the navigators.
    HTREEITEM hotkeysGroup_ = nullptr, navigatorsGroup_ = nullptr, glHotkeysGroup_ = nullptr;
    std::array<HTREEITEM, zul::options::kHotkeyCommandCount> localNodes_{}, globalNodes_{};
    std::array<HTREEITEM, zul::options::kNavigatorCount> navigatorNodes_{};
    // What the global switch enables besides its tree, edit and buttons.
    std::vector<vcl::TLabel*> glLabels_;
    // Takes item index out of the list, keeping the others' checks.
    static void RemoveCheckListItem(vcl::TCheckListBox& list, int index);
    void NewFileTypeButonClick();
    void DeleteFileTypeButonClick();
    void clbFileExtensionsExClick();
    // The association states the lists were filled with.
    std::vector<bool> fileTypeStates_;
    bool cdState_ = false, dirState_ = false;
    TPlayerAssociation association_;
    std::unique_ptr<zul::skins::TInterfaceOptionManager> interfaceManager_;
    void MakeInterfacePages();
    // The pages' colour pickers: opened at `left` on the page, over its other
    // controls, with the button's colour, the focus and the mouse; put away
    // off the page; a chosen colour goes to the button, marking `tag` when
    // it differs.
    static void OpenColorPicker(vcl::TPanel& parking, TIColorEnterPanel& picker, int left, COLORREF color);
    static void ParkColorPicker(vcl::TPanel& parking);
    void ColorChosen(TColorBulletButton& button, int& tag, COLORREF color);
    void UseColorCheckBoxClick();
    // A colour chosen for the background (marks a change when it differs).
    void BackgroundColorChosen(COLORREF color);
    // Puts the background colour picker away.
    void ParkBackgroundColors();
    // Remembers a background picture in the history (newest first) and as
    // the box's first item, unless the box lists it already.
    void PushBackgroundHistory(const std::string& file);
    void SetWinampCaptions(int index);
    void Panel15Resize();
    void Panel17Resize();
    void Panel8Resize();
    // The height the bottom panel may take (Panel17CanResize).
    [[nodiscard]] int Panel17CanResize(int height) const;
    zul::pic::TPicture previewPicture_;
    // Loads a text file of the program folder into a memo; a file that cannot
    // be read shows "Error opening " and its path.
    static void LoadText(TMemo& memo, const std::string& fileName);
    void ProcessTrackBarChange();
    // The button of the track bar's position bold, the others plain.
    void ShowPriorityButtons();
    // A label or a framed group on a page, owned by the page form.
    vcl::TLabel* PageLabel(vcl::TWinControl* panel, const char* caption, int x, int y);
    TGroupBox* PageGroup(vcl::TWinControl* panel, const char* caption, int x, int y, int w, int h);
    // Puts a control on a page.
    static void Place(vcl::TWinControl& control, vcl::TWinControl* panel, int x, int y, int w, int h);
    // A handler that does nothing while the form is destroyed.
    std::function<void()> Guard(std::function<void()> f);
    // Handlers of the network pages.
    void ConnectionTypeClick(TRadio* radio);
    void AdvertisementsCheckBoxClick();
    void UseProxyCheckBoxClick();
    void AutomatProxyCheckBoxClick();
    void ProxyChange();
    void SynchProxyButtonClick();
    // The proxy group's labels, enabled with its fields.
    std::vector<vcl::TLabel*> proxyLabels_;
    // The priority buttons' fonts: the current one bold.
    HFONT plainFont_ = nullptr, boldFont_ = nullptr;
    // Gives the components the hints of Data\Hints.ini (section "IPrefRes",
    // a key per component's Name); a missing file or key leaves them.
    void LoadHints();
    // A device-dependent copy of picture number image of ImageList1 (null
    // when there is no such picture).
    [[nodiscard]] HBITMAP CopyBitmap(int image) const;
    // Marks a change unless a page change or an apply runs.
    bool Marking() const { return !Destroying && !Switching && !Applying; }
    void Mark(int& tag);
    void DownloadDirBrowseButtonClick();

    std::vector<std::unique_ptr<vcl::TPanel>> panels_;
    std::vector<std::unique_ptr<TKindPanel>> pairs_;
    std::vector<std::unique_ptr<vcl::TWinControl>> pageControls_;
    std::vector<std::unique_ptr<TOptionsDialogInterface>> records_;
    std::vector<zul::pic::TPicture> imageList1_;
    // The components the hints file can name, by their Names.
    std::vector<std::pair<std::string, vcl::TWinControl*>> named_;
    std::map<const vcl::TWinControl*, std::string> hints_;
};

// The category's picture in the header: a device-dependent bitmap that the
// category record owns, shown at its own size.
class TCategoryPicture : public vcl::TCustomControl {
  public:
    explicit TCategoryPicture(vcl::TWinControl* parent) : vcl::TCustomControl(parent) { visible_ = true; }
    void SetBitmap(HBITMAP bitmap);
    [[nodiscard]] HBITMAP Bitmap() const { return bitmap_; }

  protected:
    void Paint(HDC dc) override;

  private:
    HBITMAP bitmap_ = nullptr;
};

// The header over the page. Its backdrop is one of two stretched pictures;
// its labels let the backdrop show through behind their text.
class TCategoryHeader : public vcl::TPanel {
  public:
    explicit TCategoryHeader(vcl::TWinControl* parent) : vcl::TPanel(parent) {}
    ~TCategoryHeader() override;
    // The picture shown behind the labels (the visible one of the two).
    vcl::TImage* backdrop = nullptr;
    // Puts the backdrop pictures behind the other controls of the header.
    void SendToBack(vcl::TWinControl& control);

  protected:
    LRESULT Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void Resize() override;

  private:
    void DropBrush();
    HBITMAP brushBitmap_ = nullptr;
    HBRUSH brush_ = nullptr;
};

class TIPreferences : public vcl::TForm {
  public:
    explicit TIPreferences(vcl::TForm* owner = nullptr);
    ~TIPreferences() override;

    void SelectCategory(const std::string& path);
    void EnableApply();
    // Applies every page, then asks the restart question of the highest level.
    void ApplyButtonClick();
    void OkButtonClick();
    void CancelButtonClick();
    void HelpButtonClick();
    void AboutButtonClick();

    [[nodiscard]] int CurrentIndex() const { return currentIndex_; }
    [[nodiscard]] int CurrentNodeId() const { return currentNodeId_; }

    std::string CategoryPath;

    TMnemonicLabel Label1;
    TCategoryTreeView TreeOfItems;
    TCategoryHeader Panel7;
    // The header's backdrops: TrueImage on screens of more than 23 bits per
    // pixel, HiImage on the others; both hidden until the dialog picks one.
    vcl::TImage TrueImage, HiImage;
    TCategoryPicture Image;
    vcl::TLabel Label2, Label3;
    vcl::TPanel MainPanel;
    Shown<vcl::TButton> AboutButton, OkButton, CancelButton, ApplyButton, HelpButton;

  protected:
    void CreateWnd() override;
    void Resize() override;
    LRESULT Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void DoShow() override;
    void DoClose() override;

  private:
    void BuildTree();
    void TreeOfItemsChange(HTREEITEM item);
    void Panel7Resize();
    void SetDefaultButton(vcl::TButton& on, vcl::TButton& off);
    void LayOut();
    void Closing();

    std::vector<std::unique_ptr<TOptionsDialogInterface>>* categories_ = nullptr;
    std::unique_ptr<TIPrefRes> prefRes_;
    zul::options::CategoryTree tree_;
    std::vector<HTREEITEM> treeItems_; // per tree node
    int currentNodeId_ = -1;
    int currentIndex_ = -1;
    bool closed_ = false;
    HFONT titleFont_ = nullptr;
};
