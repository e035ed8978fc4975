// The Hotkeys page of the Options dialog (P07): the player commands' local
// and global shortcuts and the navigators' shortcuts, edited in two trees,
// saved to and retrieved from .hkf files, and on Apply handed to the running
// settings and written to SiteApp.ini. The hot keys in force are registered
// again when the dialog goes.
#include "options/preferences_win.h"

#include "core/ini_file.h"
#include "core/options.h"
#include "core/site_settings.h"
#include "core/util/ipath.h"
#include "library/popup_rules.h"

#include <commctrl.h>
#include <commdlg.h>

using namespace zul::options;

namespace {

constexpr char kHotkeyFilter[] = "ZUL Player Hotkey Files (*.hkf)\0*.HKF\0All Files\0*.*\0";

void SetHotkeyNodeText(HWND tree, HTREEITEM node, const std::string& shortcut) {
    if (!node) return;
    const std::string text = HotkeyNodeText(HotkeyNodeLabel(TreeNodeText(tree, node)), shortcut);
    TVITEMA item{};
    item.mask = TVIF_TEXT;
    item.hItem = node;
    item.pszText = const_cast<char*>(text.c_str());
    SendMessageA(tree, TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item));
}

template <std::size_t N> int IndexOf(const std::array<HTREEITEM, N>& nodes, HTREEITEM node) {
    for (std::size_t i = 0; i < N; ++i)
        if (node && nodes[i] == node) return static_cast<int>(i);
    return -1;
}

std::string ShortCutCodeText(std::uint16_t code) {
    const unsigned shift = ((code & zul::kScShift) ? zul::library::kShiftKey : 0u) |
                           ((code & zul::kScCtrl) ? zul::library::kCtrlKey : 0u) |
                           ((code & zul::kScAlt) ? zul::library::kAltKey : 0u);
    return zul::library::ShortCutToText({code & 0xFF, shift});
}

} // namespace

THotKeyEdit::THotKeyEdit(vcl::TWinControl* parent) : vcl::TWinControl(parent) {
    visible_ = true;
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_HOTKEY_CLASS};
    InitCommonControlsEx(&icc);
}

void THotKeyEdit::CreateParams(vcl::TCreateParams& p) {
    vcl::TWinControl::CreateParams(p);
    p.className = HOTKEY_CLASSA;
    p.systemClass = true;
    p.style |= WS_TABSTOP;
    p.exStyle |= WS_EX_CLIENTEDGE;
}

void THotKeyEdit::CreateWnd() {
    SendMessageA(handle_, HKM_SETHOTKEY, key_, 0);
}

std::string THotKeyEdit::ShortcutText() const {
    const WORD key = handle_ ? static_cast<WORD>(SendMessageA(handle_, HKM_GETHOTKEY, 0, 0)) : key_;
    // The field's modifier bits are the short cut's: 1 Shift, 2 Ctrl, 4 Alt.
    return zul::library::ShortCutToText({LOBYTE(key), static_cast<unsigned>(HIBYTE(key) & 7)});
}

void THotKeyEdit::SetShortcutText(const std::string& text) {
    const auto cut = zul::library::TextToShortCut(text);
    key_ = cut ? MAKEWORD(cut->key, cut->shift & 7) : 0;
    if (handle_) SendMessageA(handle_, HKM_SETHOTKEY, key_, 0);
}

std::function<std::optional<std::string>(bool save)>& TIPrefRes::HotkeyFileAnswer() {
    static std::function<std::optional<std::string>(bool save)> answer;
    return answer;
}

void TIPrefRes::MakeHotkeysPage() {
    auto* page = static_cast<TTabbedPagePanel*>(Panel(7));
    TNotifyPanel* local = page->sheets.at(0).get();
    TNotifyPanel* global = page->sheets.at(1).get();
    const char* instructions[] = {"To modify hotkey setting:", "- Select a command from the list.",
                                  "- Enter the new combination.",
                                  "- Click the Set button next to       the field."};

    Place(HotkeysTreeView, local, 8, 4, 150, 240);
    Place(HotKeyEdit, local, 164, 4, 120, 21);
    Place(SetHotKeyButton, local, 290, 3, 56, 23);
    SetHotKeyButton.SetText("Set ");
    // The instructions wrap in the column beside the tree.
    const int instructionTop[] = {0, 16, 44, 60}, instructionHeight[] = {15, 28, 15, 28};
    for (int i = 0; i < 4; ++i) {
        vcl::TLabel* label = PageLabel(local, instructions[i], 164, 36 + instructionTop[i]);
        label->SetAutoSize(false);
        label->SetWordWrap(true);
        label->SetBounds(164, 36 + instructionTop[i], 186, instructionHeight[i]);
    }
    Place(HotkeySaveButton, local, 164, 132, 88, 23);
    HotkeySaveButton.SetText("Save to file");
    Place(HotkeyLoadButton, local, 258, 132, 88, 23);
    HotkeyLoadButton.SetText("Retrieve");
    Place(FlushButton, local, 164, 160, 88, 23);
    FlushButton.SetText("Reset");
    Place(DefaultButton, local, 258, 160, 88, 23);
    DefaultButton.SetText("Default");

    Place(GlobalShortcutsCheckBox, global, 8, 4, 220, 17);
    GlobalShortcutsCheckBox.SetText("&Enable global shortcuts");
    GlobalShortcutsCheckBox.SetChecked(true);
    Place(glHotkeysTreeView, global, 8, 24, 150, 220);
    Place(glHotKeyEdit, global, 164, 24, 120, 21);
    Place(glSetHotKeyButton, global, 290, 23, 56, 23);
    glSetHotKeyButton.SetText("Set ");
    for (int i = 0; i < 4; ++i) {
        vcl::TLabel* label = PageLabel(global, instructions[i], 164, 56 + instructionTop[i]);
        label->SetAutoSize(false);
        label->SetWordWrap(true);
        label->SetBounds(164, 56 + instructionTop[i], 186, instructionHeight[i]);
        glLabels_.push_back(label);
    }
    Place(glHotkeySaveButton, global, 164, 152, 88, 23);
    glHotkeySaveButton.SetText("Save to file");
    Place(glHotkeyLoadButton, global, 258, 152, 88, 23);
    glHotkeyLoadButton.SetText("Retrieve");
    Place(glFlushButton, global, 164, 180, 88, 23);
    glFlushButton.SetText("Reset");

    page->onChange = Guard([this] { PageControl1Change(); });
    local->onNotify = [this](const NMHDR& n) {
        if (Destroying || n.hwndFrom != HotkeysTreeView.GetHandle()) return;
        if (n.code == TVN_SELCHANGEDA || n.code == TVN_SELCHANGEDW) HotkeysTreeViewChange(false);
        if (n.code == NM_CLICK && IsWindowEnabled(HotKeyEdit.GetHandle())) HotKeyEdit.SetFocus();
    };
    global->onNotify = [this](const NMHDR& n) {
        if (Destroying || n.hwndFrom != glHotkeysTreeView.GetHandle()) return;
        if (n.code == TVN_SELCHANGEDA || n.code == TVN_SELCHANGEDW) HotkeysTreeViewChange(true);
        if (n.code == NM_CLICK && GlobalShortcutsCheckBox.Checked()) glHotKeyEdit.SetFocus();
    };
    SetHotKeyButton.onClick = Guard([this] { SetHotKeyButtonClick(false); });
    glSetHotKeyButton.onClick = Guard([this] { SetHotKeyButtonClick(true); });
    FlushButton.onClick = glFlushButton.onClick = Guard([this] { FlushButtonClick(); });
    DefaultButton.onClick = Guard([this] { DefaultButtonClick(); });
    HotkeySaveButton.onClick = glHotkeySaveButton.onClick = Guard([this] { HotkeySaveButtonClick(); });
    HotkeyLoadButton.onClick = glHotkeyLoadButton.onClick = Guard([this] { HotkeyLoadButtonClick(); });
    GlobalShortcutsCheckBox.onClick = Guard([this] { GlobalShortcutsCheckBoxClick(); });

    named_.insert(named_.end(), {{"PageControl1", page},
                                 {"TabSheet3", local},
                                 {"TabSheet4", global},
                                 {"HotkeysTreeView", &HotkeysTreeView},
                                 {"glHotkeysTreeView", &glHotkeysTreeView},
                                 {"HotKeyEdit", &HotKeyEdit},
                                 {"glHotKeyEdit", &glHotKeyEdit},
                                 {"SetHotKeyButton", &SetHotKeyButton},
                                 {"glSetHotKeyButton", &glSetHotKeyButton},
                                 {"HotkeySaveButton", &HotkeySaveButton},
                                 {"HotkeyLoadButton", &HotkeyLoadButton},
                                 {"FlushButton", &FlushButton},
                                 {"DefaultButton", &DefaultButton},
                                 {"glHotkeySaveButton", &glHotkeySaveButton},
                                 {"glHotkeyLoadButton", &glHotkeyLoadButton},
                                 {"glFlushButton", &glFlushButton},
                                 {"GlobalShortcutsCheckBox", &GlobalShortcutsCheckBox}});
}

bool TIPrefRes::LoadHotkeysPage() {
    if (Destroying || HotkeysPageLoaded) return true;
    const bool wasSwitching = Switching;
    Switching = true;
    // 1. The running texts, in the page's order.
    for (int i = 0; i < kHotkeyCommandCount; ++i) {
        const std::string name = HotkeyCommands()[static_cast<std::size_t>(i)].name;
        for (std::size_t id = 0; id < zul::kHotKeyNames.size(); ++id) {
            if (name != zul::kHotKeyNames[id]) continue;
            hotkeys.local[static_cast<std::size_t>(i)] = SiteAppSettings.localHotKeys[id];
            hotkeys.global[static_cast<std::size_t>(i)] = SiteAppSettings.globalHotKeys[id];
        }
    }
    hotkeys.navigators = {ShortCutCodeText(SiteAppSettings.execPlayerShortCut),
                          ShortCutCodeText(SiteAppSettings.execBrowserShortCut),
                          ShortCutCodeText(SiteAppSettings.execDownloaderShortCut)};
    // 2. A missing switch means enabled.
    hotkeys.globalEnabled = !TIOption("Shortcut Keys", "DisableGlobalShortcuts").GetBool();
    GlobalShortcutsCheckBox.SetChecked(hotkeys.globalEnabled);
    GlobalShortcutsCheckBoxClick();
    // 3. The trees, fully expanded.
    HWND tree = HotkeysTreeView.GetHandle();
    HWND glTree = glHotkeysTreeView.GetHandle();
    SendMessageA(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
    SendMessageA(glTree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
    hotkeysGroup_ = AddTreeNode(tree, TVI_ROOT, "Hotkeys");
    glHotkeysGroup_ = AddTreeNode(glTree, TVI_ROOT, "Hotkeys");
    for (int i = 0; i < kHotkeyCommandCount; ++i) {
        const char* label = HotkeyCommands()[static_cast<std::size_t>(i)].label;
        localNodes_[static_cast<std::size_t>(i)] = AddTreeNode(tree, hotkeysGroup_, label);
        globalNodes_[static_cast<std::size_t>(i)] = AddTreeNode(glTree, glHotkeysGroup_, label);
    }
    navigatorsGroup_ = AddTreeNode(tree, TVI_ROOT, "Navigators");
    for (int i = 0; i < kNavigatorCount; ++i)
        navigatorNodes_[static_cast<std::size_t>(i)] =
            AddTreeNode(tree, navigatorsGroup_, HotkeyNavigators()[static_cast<std::size_t>(i)].label);
    for (HTREEITEM group : {hotkeysGroup_, navigatorsGroup_})
        SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(group));
    SendMessageA(glTree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(glHotkeysGroup_));
    // Both trees show their texts; the switch of tabs keeps them current.
    for (int i = 0; i < kHotkeyCommandCount; ++i)
        SetHotkeyNodeText(glTree, globalNodes_[static_cast<std::size_t>(i)],
                          hotkeys.global[static_cast<std::size_t>(i)]);
    PageControl1Change();
    Switching = wasSwitching;
    HotkeysPageLoaded = true;
    return true;
}

void TIPrefRes::PageControl1Change() {
    if (Destroying) return;
    const auto* page = static_cast<TTabbedPagePanel*>(Panel(7));
    if (page->SheetIndex() == 0) {
        HWND tree = HotkeysTreeView.GetHandle();
        for (int i = 0; i < kHotkeyCommandCount; ++i)
            SetHotkeyNodeText(tree, localNodes_[static_cast<std::size_t>(i)],
                              hotkeys.local[static_cast<std::size_t>(i)]);
        for (int i = 0; i < kNavigatorCount; ++i)
            SetHotkeyNodeText(tree, navigatorNodes_[static_cast<std::size_t>(i)],
                              hotkeys.navigators[static_cast<std::size_t>(i)]);
    } else {
        HWND tree = glHotkeysTreeView.GetHandle();
        for (int i = 0; i < kHotkeyCommandCount; ++i)
            SetHotkeyNodeText(tree, globalNodes_[static_cast<std::size_t>(i)],
                              hotkeys.global[static_cast<std::size_t>(i)]);
    }
}

void TIPrefRes::HotkeysTreeViewChange(bool global) {
    vcl::TWinControl& treeControl =
        global ? static_cast<vcl::TWinControl&>(glHotkeysTreeView) : HotkeysTreeView;
    THotKeyEdit& edit = global ? glHotKeyEdit : HotKeyEdit;
    HWND tree = treeControl.GetHandle();
    const auto node = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
    const bool group = node == hotkeysGroup_ || node == navigatorsGroup_ || node == glHotkeysGroup_;
    edit.SetShortcutText(node && !group ? HotkeyNodeShortcut(TreeNodeText(tree, node)) : std::string());
}

void TIPrefRes::SetHotKeyButtonClick(bool global) {
    Mark(GlobalShortcutsCheckBoxTag);
    HWND tree = global ? glHotkeysTreeView.GetHandle() : HotkeysTreeView.GetHandle();
    const auto node = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
    const std::string text = (global ? glHotKeyEdit : HotKeyEdit).ShortcutText();
    if (global) {
        if (const int i = IndexOf(globalNodes_, node); i >= 0) {
            hotkeys.global[static_cast<std::size_t>(i)] = text;
            SetHotkeyNodeText(tree, node, text);
        }
        return;
    }
    if (const int i = IndexOf(localNodes_, node); i >= 0) {
        hotkeys.local[static_cast<std::size_t>(i)] = text;
        SetHotkeyNodeText(tree, node, text);
    } else if (const int n = IndexOf(navigatorNodes_, node); n >= 0) {
        hotkeys.navigators[static_cast<std::size_t>(n)] = text;
        SetHotkeyNodeText(tree, node, text);
    }
}

void TIPrefRes::FlushButtonClick() {
    ResetHotkeys(hotkeys);
    GlobalShortcutsCheckBox.SetChecked(false);
    GlobalShortcutsCheckBoxClick();
    PageControl1Change();
    Mark(GlobalShortcutsCheckBoxTag);
}

void TIPrefRes::DefaultButtonClick() {
    SetHotkeyDefaults(hotkeys);
    PageControl1Change();
    Mark(GlobalShortcutsCheckBoxTag);
}

void TIPrefRes::GlobalShortcutsCheckBoxClick() {
    const bool on = GlobalShortcutsCheckBox.Checked();
    for (vcl::TWinControl* c :
         std::initializer_list<vcl::TWinControl*>{&glHotkeysTreeView, &glSetHotKeyButton, &glHotKeyEdit,
                                                  &glFlushButton, &glHotkeySaveButton, &glHotkeyLoadButton})
        EnableControl(*c, on);
    for (vcl::TLabel* label : glLabels_) {
        label->HandleNeeded();
        EnableWindow(label->GetHandle(), on ? TRUE : FALSE);
    }
    Mark(GlobalShortcutsCheckBoxTag);
}

namespace {
std::optional<std::string> AskHotkeyFile(HWND owner, bool save) {
    if (TIPrefRes::HotkeyFileAnswer()) return TIPrefRes::HotkeyFileAnswer()(save);
    char file[MAX_PATH] = "";
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = kHotkeyFilter;
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    ofn.lpstrDefExt = "hkf";
    ofn.Flags = OFN_HIDEREADONLY | (save ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST);
    if (!(save ? GetSaveFileNameA(&ofn) : GetOpenFileNameA(&ofn))) return std::nullopt;
    return std::string(file);
}
} // namespace

void TIPrefRes::HotkeySaveButtonClick() {
    const auto file = AskHotkeyFile(GetHandle(), true);
    if (!file) return;
    hotkeys.globalEnabled = GlobalShortcutsCheckBox.Checked();
    // A fresh file in place of what was there, written whole.
    IniImage saved;
    for (const HotkeyFileEntry& e : HotkeyFileEntries(hotkeys))
        (void)saved.WriteString(e.section, e.key, e.value);
    (void)saved.SaveToFile(*file);
}

void TIPrefRes::HotkeyLoadButtonClick() {
    const auto file = AskHotkeyFile(GetHandle(), false);
    if (!file) return;
    Mark(GlobalShortcutsCheckBoxTag);
    hotkeys = ReadHotkeyFile([&](const char* section, const std::string& key, std::string& value) {
        // A default that no value can be tells a missing key apart.
        constexpr char kMissing[] = "\x01missing";
        char buffer[256] = "";
        GetPrivateProfileStringA(section, key.c_str(), kMissing, buffer, sizeof buffer, file->c_str());
        if (std::string(buffer) == kMissing) return false;
        value = buffer;
        return true;
    });
    GlobalShortcutsCheckBox.SetChecked(hotkeys.globalEnabled);
    GlobalShortcutsCheckBoxClick();
    PageControl1Change();
}

bool TIPrefRes::ApplyHotkeysPage() {
    if (Destroying || !GlobalShortcutsCheckBoxTag) return true;
    TIniFile site(ipath("#\\SiteApp.ini").str());
    for (const int i : HotkeyApplyOrder()) {
        const std::string name = HotkeyCommands()[static_cast<std::size_t>(i)].name;
        for (std::size_t id = 0; id < zul::kHotKeyNames.size(); ++id) {
            if (name != zul::kHotKeyNames[id]) continue;
            SiteAppSettings.localHotKeys[id] = hotkeys.local[static_cast<std::size_t>(i)];
            SiteAppSettings.globalHotKeys[id] = hotkeys.global[static_cast<std::size_t>(i)];
        }
        site.WriteString("SiteApp", "ShortCut" + name + "Local", hotkeys.local[static_cast<std::size_t>(i)]);
        site.WriteString("SiteApp", "ShortCut" + name, hotkeys.global[static_cast<std::size_t>(i)]);
    }
    std::uint16_t* codes[] = {&SiteAppSettings.execPlayerShortCut, &SiteAppSettings.execBrowserShortCut,
                              &SiteAppSettings.execDownloaderShortCut};
    for (int i = 0; i < kNavigatorCount; ++i) {
        const std::string& text = hotkeys.navigators[static_cast<std::size_t>(i)];
        *codes[i] = zul::TextToShortCut(text);
        site.WriteString("SiteApp", HotkeyNavigators()[static_cast<std::size_t>(i)].siteKey, text);
    }
    try {
        TIOption("Shortcut Keys", "DisableGlobalShortcuts").SetBool(!GlobalShortcutsCheckBox.Checked());
    } catch (const zul::OptionsWriteError&) {
    }
    GlobalShortcutsCheckBoxTag = 0;
    return true;
}
