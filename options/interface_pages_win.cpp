// The Interface pages of the Options dialog. P01: the page modes (several
// windows, snapping and its distance) and the background that transparent
// interfaces blend with (a picture, its style, a colour chosen with the
// colour picker), and the song pictures as backgrounds. P02: one tree per
// interface type (the interfaces, with the Winamp skins of the four Winamp
// interfaces as children), the preview of the selection, "Interface defaults"
// (the shade, play list and effects interfaces that belong to the player
// interface), and the buttons that register interface packages or install
// Winamp skins, and remove them.
//
// The catalogue, the choice and the background are reached only through the
// interface option manager; the page writes Options.ini itself only for its
// own switches and the background history.
#include "options/preferences_win.h"

#include <commctrl.h>
#include <commdlg.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <tuple>

#include "core/message_form_win.h"
#include "core/options.h"
#include "core/util/ipath.h"
#include "editor/skins/interface_options_win.h"

namespace {

// The colour picker's parking panel: away, and beside the colour button.
constexpr int kParked = -200, kShown = 299;
// The snap size's edit; its arrows stand right of it.
constexpr RECT kSnapEdit{128, 36, 158, 54};
constexpr int kHistoryKeys = 9;  // LastUsed_bkFile0 .. 8
constexpr int kHistoryShown = 7; // the drop-down lists 0 .. 6
// Yes and No, a warning, No the default.
constexpr int kUnregisterFlags = 308;
constexpr int kUnregisterMessage = 1011;

void WriteOption(const char* section, const std::string& key, const std::string& value) {
    try {
        TIOption(section, key).SetText(value);
    } catch (const zul::OptionsWriteError&) {
        // The options file could not be saved: the value stays unwritten.
    }
}

void WriteYesNo(const char* section, const char* key, bool value) {
    WriteOption(section, key, value ? "Yes" : "No");
}

std::string HistoryKey(int n) {
    return "LastUsed_bkFile" + std::to_string(n);
}

// A whole decimal number (optional sign), or nothing.
bool ParseInteger(const std::string& text, long& value) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    value = std::strtol(text.c_str(), &end, 10);
    return errno == 0 && end && *end == '\0' && !std::isspace(static_cast<unsigned char>(text[0]));
}

// ---------------------------------------------------------------- tree helpers

int RootIndex(HWND tree, HTREEITEM root) {
    const std::vector<HTREEITEM> roots = TreeChildren(tree, nullptr);
    const auto it = std::find(roots.begin(), roots.end(), root);
    return it == roots.end() ? -1 : static_cast<int>(it - roots.begin());
}

int IndexOf(const std::vector<std::string>& list, const std::string& text) {
    const auto it = std::find(list.begin(), list.end(), text);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

using Tree = TIPrefRes::InterfaceTypeTree;

// The {interface, skin} a node stands for: a root node its own entry of the
// name list with no skin, a skin node its parent's entry and its text.
std::pair<std::string, std::string> PairOf(const Tree& t, HTREEITEM node) {
    HWND h = t.tree->GetHandle();
    HTREEITEM parent = TreeView_GetParent(h, node);
    const int index = RootIndex(h, parent ? parent : node);
    std::string name = index >= 0 && index < static_cast<int>(t.names.size())
                           ? t.names[static_cast<std::size_t>(index)]
                           : "";
    return {std::move(name), parent ? TreeNodeText(h, node) : std::string()};
}

// The node of the interface (its root) or of its skin (a child); null when
// the tree has neither.
HTREEITEM NodeOf(const Tree& t, const std::string& interfaceName, const std::string& skin) {
    HWND h = t.tree->GetHandle();
    const int index = IndexOf(t.names, interfaceName);
    const std::vector<HTREEITEM> roots = TreeChildren(h, nullptr);
    if (index < 0 || index >= static_cast<int>(roots.size())) return nullptr;
    HTREEITEM root = roots[static_cast<std::size_t>(index)];
    if (skin.empty()) return root;
    for (HTREEITEM child : TreeChildren(h, root))
        if (TreeNodeText(h, child) == skin) return child;
    return nullptr;
}

void SetTabStop(vcl::TWinControl& control, bool on) {
    HWND h = control.GetHandle();
    LONG_PTR style = GetWindowLongPtrA(h, GWL_STYLE);
    style = on ? (style | WS_TABSTOP) : (style & ~static_cast<LONG_PTR>(WS_TABSTOP));
    SetWindowLongPtrA(h, GWL_STYLE, style);
}

// The indicators of "Interface defaults" on the sub-pages that only show it:
// a green tick for on, a grey dash for off.
zul::pic::TPicture Indicator(bool on) {
    zul::pic::Bitmap b(12, 11);
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    const zul::pic::Rgb back{GetRValue(face), GetGValue(face), GetBValue(face)};
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 12; ++x)
            b.SetPixel(x, y, back);
    const zul::pic::Rgb mark = on ? zul::pic::Rgb{0, 128, 0} : zul::pic::Rgb{128, 128, 128};
    if (on) {
        // A tick: down from (1,5) to (4,8), up to (10,2), two pixels thick.
        for (int i = 0; i <= 3; ++i) {
            b.SetPixel(1 + i, 5 + i, mark);
            b.SetPixel(1 + i, 4 + i, mark);
        }
        for (int i = 0; i <= 6; ++i) {
            b.SetPixel(4 + i, 8 - i, mark);
            b.SetPixel(4 + i, 7 - i, mark);
        }
    } else {
        for (int x = 2; x <= 9; ++x) {
            b.SetPixel(x, 5, mark);
            b.SetPixel(x, 6, mark);
        }
    }
    zul::pic::TPicture picture;
    picture.SetBitmap(std::move(b));
    return picture;
}

// The files the user picks in an open dialog; none when cancelled.
std::vector<std::string> AskFiles(HWND owner, const std::string& title, const char* filter, const char* ext,
                                  bool multiple) {
    if (const auto& answer = TIPrefRes::InterfaceFilesAnswer()) return answer(title);
    std::vector<char> buffer(32768, '\0');
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = filter;
    ofn.lpstrFile = buffer.data();
    ofn.nMaxFile = static_cast<DWORD>(buffer.size());
    ofn.lpstrTitle = title.empty() ? nullptr : title.c_str();
    ofn.lpstrDefExt = ext;
    ofn.Flags = OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_EXPLORER |
                (multiple ? OFN_ALLOWMULTISELECT : (OFN_HIDEREADONLY | OFN_ENABLESIZING));
    if (!GetOpenFileNameA(&ofn)) return {};
    // One file: its path. Several: the folder, then the names, each ended by a zero.
    std::vector<std::string> parts;
    for (const char* p = buffer.data(); *p; p += std::strlen(p) + 1)
        parts.emplace_back(p);
    if (parts.size() <= 1) return parts;
    std::string folder = parts.front();
    if (!folder.empty() && folder.back() != '\\') folder += '\\';
    std::vector<std::string> files;
    for (std::size_t i = 1; i < parts.size(); ++i)
        files.push_back(folder + parts[i]);
    return files;
}

} // namespace

// ---------------------------------------------------------------- controls

void TPanelSplitter::MouseDown(int screenPos) {
    (void)screenPos;
    dragging_ = true;
    SetCapture(handle_);
}

void TPanelSplitter::MouseMove(int screenPos) {
    if (!dragging_ || !parent_ || !onHeight) return;
    POINT bottom{0, parent_->Height()};
    ClientToScreen(parent_->GetHandle(), &bottom);
    onHeight(bottom.y - screenPos - Height() / 2);
}

void TPanelSplitter::MouseUp() {
    if (!dragging_) return;
    dragging_ = false;
    ReleaseCapture();
}

void TInterfaceTreeView::CreateParams(vcl::TCreateParams& p) {
    TCategoryTreeView::CreateParams(p);
    p.style &= ~static_cast<DWORD>(TVS_TRACKSELECT | WS_TABSTOP);
}

void TInterfaceTreeView::CreateWnd() {
    TCategoryTreeView::CreateWnd();
    TreeView_SetIndent(handle_, 19);
}

bool TInterfaceTreeView::Notified(const NMHDR& header, LRESULT& result) {
    if (header.code != TVN_SELCHANGEDA && header.code != TVN_SELCHANGEDW) return false;
    if (onChange) onChange(reinterpret_cast<const NMTREEVIEWA&>(header).itemNew.hItem);
    result = 0;
    return true;
}

// ---------------------------------------------------------------- construction

std::function<std::vector<std::string>(const std::string& title)>& TIPrefRes::InterfaceFilesAnswer() {
    static std::function<std::vector<std::string>(const std::string&)> answer;
    return answer;
}

void TIPrefRes::MakeInterfacePages() {
    auto* main = static_cast<TUpDownPagePanel*>(Panel(1));
    PageGroup(main, " Interface specific ", 6, 2, 343, 92);
    Place(MultiPages, main, 14, 18, 200, 17);
    MultiPages.SetText("Allow &multiple windows");
    Place(AttachMode, main, 14, 37, 114, 17);
    AttachMode.SetText("Sna&p windows at ");
    Place(SnapWindowEdit, main, kSnapEdit.left, kSnapEdit.top, kSnapEdit.right - kSnapEdit.left,
          kSnapEdit.bottom - kSnapEdit.top);
    SnapWindowEdit.SetText("100");
    main->upDownBuddy = &SnapWindowEdit;
    main->upDownMax = 100;
    SnapWindowLabelPixel = PageLabel(main, "pi&xels", 176, 39);
    Place(DownloadInterface, main, 14, 62, 160, 23);
    DownloadInterface.SetText("Do&wnload new Interface");
    PageGroup(main, " Background (usefull for transparent interfaces) ", 6, 98, 343, 100);
    PageLabel(main, "Image &File", 14, 118);
    Place(BkFileCombo, main, 84, 114, 228, 21);
    BkFileCombo.SetText("None");
    // Five lines in the opened list.
    BkFileCombo.dropDownHeight = 21 + 5 * 14 + 4;
    Place(BkFileBrowseButton, main, 316, 114, 26, 21);
    BkFileBrowseButton.SetText("...");
    PageLabel(main, "&Display", 14, 148);
    Place(Display, main, 84, 144, 110, 21);
    Display.SetItems({"Best fit", "Stretch", "Tile", "Centered"});
    Place(UseColorCheckBox, main, 206, 146, 84, 17);
    UseColorCheckBox.SetText("&Use color");
    Place(ColorButton, main, 296, 140, 28, 28);
    Place(ShowPlaylistBKCheckBox, main, 10, 208, 340, 17);
    ShowPlaylistBKCheckBox.SetText("Set &selected item image as background in playlist");
    Place(ShowPlayerBKCheckBox, main, 10, 228, 340, 17);
    ShowPlayerBKCheckBox.SetText("Set song image as bac&kground in player");
    // The picker's parking panel, put away while the picker is closed; it is
    // placed last so that it lies over the page's other controls when shown.
    Place(ColorsPanel, main, kParked, 168, 79, 122);
    ColorsPanel.bevelOuter = vcl::TBevelCut::None;
    ColorEnter = std::make_unique<TIColorEnterPanel>(&ColorsPanel);
    ColorEnter->onColorChosen = [this](COLORREF color) {
        ParkBackgroundColors();
        BackgroundColorChosen(color);
    };
    ColorEnter->onOther = [this] {
        ParkBackgroundColors();
        if (const std::optional<COLORREF> color = AskColor(ColorButton.FontColor(), ColorButton.GetHandle()))
            BackgroundColorChosen(*color);
    };
    ColorEnter->onClosed = [this] { ParkBackgroundColors(); };

    // P02: the trees at the bottom, the preview above, a bar between them.
    auto* choice = static_cast<TLayoutPanel*>(Panel(2));
    Place(Panel15, choice, 0, 0, 400, 300);
    choice->onResize = [this, choice] {
        if (!Destroying) Panel15.SetBounds(0, 0, choice->Width(), choice->Height());
    };
    Place(Panel8, &Panel15, 0, 0, 400, 189);
    Panel8.bevelOuter = vcl::TBevelCut::Raised;
    Panel8.bevelInner = vcl::TBevelCut::Lowered;
    Place(Splitter1, &Panel15, 0, 189, 400, 3);
    Place(Panel17, &Panel15, 0, 192, 400, 108);
    Place(Bevel2, &Panel8, 3, 3, 394, 183);
    Bevel2.bevelOuter = vcl::TBevelCut::Lowered;
    Place(InterfacePreview, &Bevel2, 1, 1, 392, 181);
    InterfacePreview.SetCenter(true);
    DownloadStatus = PageLabel(&Bevel2, "", 8, 8);
    DownloadStatus->Hide();
    for (std::size_t i = 0; i < interfaceTrees.size(); ++i) {
        TInterfaceTreeView& tree = *interfaceTrees[i].tree;
        Place(tree, &Panel17, 8, i == 0 ? 10 : 108 + 40, 206, 88);
        tree.onChange = [this, i](HTREEITEM node) { InterfaceTreeChange(static_cast<int>(i), node); };
    }
    Place(RegisterInterface, &Panel17, 222, 10, 130, 26);
    RegisterInterface.SetText("&Register");
    Place(UnRegisterInterface, &Panel17, 222, 40, 100, 26);
    UnRegisterInterface.SetText("&Unregister");
    Place(Suggestion, &Panel17, 222, 74, 150, 17);
    Suggestion.SetText("Interface &defaults");
    Place(Image1, &Panel17, 222, 76, 12, 11);
    Image1.SetPicture(Indicator(true));
    Image1.Hide();
    Place(Image2, &Panel17, 222, 76, 12, 11);
    Image2.SetPicture(Indicator(false));
    Image2.Hide();
    Label5 = PageLabel(&Panel17, "Interface defaults", 240, 75);
    Label5->Hide();

    for (auto [name, control] : std::initializer_list<std::pair<const char*, vcl::TWinControl*>>{
             {"MultiPages", &MultiPages},
             {"AttachMode", &AttachMode},
             {"SnapWindowEdit", &SnapWindowEdit},
             {"DownloadInterface", &DownloadInterface},
             {"BkFileCombo", &BkFileCombo},
             {"BkFileBrowseButton", &BkFileBrowseButton},
             {"Display", &Display},
             {"UseColorCheckBox", &UseColorCheckBox},
             {"ColorButton", &ColorButton},
             {"ShowPlaylistBKCheckBox", &ShowPlaylistBKCheckBox},
             {"ShowPlayerBKCheckBox", &ShowPlayerBKCheckBox},
             {"InterfaceTreeView", &InterfaceTreeView},
             {"ShadowTreeView", &ShadowTreeView},
             {"PlaylistTreeView", &PlaylistTreeView},
             {"SFXTreeView", &SFXTreeView},
             {"RegisterInterface", &RegisterInterface},
             {"UnRegisterInterface", &UnRegisterInterface},
             {"Suggestion", &Suggestion},
             {"InterfacePreview", &InterfacePreview}})
        named_.emplace_back(name, control);

    AttachMode.onClick = Guard([this] {
        EnableControl(SnapWindowEdit, AttachMode.Checked());
        if (auto* p = static_cast<TUpDownPagePanel*>(Panel(1)); p->upDown)
            EnableWindow(p->upDown, AttachMode.Checked() ? TRUE : FALSE);
        Mark(AttachModeTag);
    });
    SnapWindowEdit.onChange = Guard([this] { SnapWindowEditChange(); });
    MultiPages.onClick = Guard([this] { Mark(MultiPagesTag); });
    Display.onChange = Guard([this] { Mark(DisplayTag); });
    ShowPlaylistBKCheckBox.onClick = Guard([this] { Mark(ShowPlaylistBKCheckBoxTag); });
    ShowPlayerBKCheckBox.onClick = Guard([this] { Mark(ShowPlayerBKCheckBoxTag); });
    Suggestion.onClick = Guard([this] { Mark(SuggestionTag); });
    UseColorCheckBox.onClick = Guard([this] { UseColorCheckBoxClick(); });
    ColorButton.onClick = Guard([this] { ColorButtonClick(); });
    BkFileCombo.onChange = Guard([this] { BkFileComboChange(); });
    BkFileCombo.onDropDown = Guard([this] { BkFileComboDropDown(); });
    BkFileBrowseButton.onClick = Guard([this] { BkFileBrowseButtonClick(); });
    RegisterInterface.onClick = Guard([this] { RegisterInterfaceClick(); });
    UnRegisterInterface.onClick = Guard([this] { UnRegisterInterfaceClick(); });
    // Left as designed: downloading interfaces is not offered.
    DownloadInterface.onClick = [] {};
    Panel15.onResize = [this] { Panel15Resize(); };
    Panel17.onResize = [this] { Panel17Resize(); };
    Panel8.onResize = [this] { Panel8Resize(); };
    Splitter1.onHeight = [this](int height) {
        if (Destroying) return;
        Panel17.SetHeight(Panel17CanResize(height));
        Panel15Resize();
    };
}

// ---------------------------------------------------------------- loading

bool TIPrefRes::LoadInterfacePage() {
    if (Destroying || InterfacePageLoaded) return true;
    for (auto& t : interfaceTrees)
        t.names.clear();
    ParkBackgroundColors();
    Suggestion.SetChecked(TIOption("DesignSheet", "Suggestion").GetBool());
    bool multiple = false, docking = false;
    std::int32_t snap = 0;
    InterfaceManager().GetOtherOptions(multiple, docking, snap);
    MultiPages.SetChecked(multiple);
    AttachMode.SetChecked(docking);
    SnapWindowEdit.SetText(std::to_string(snap));
    AttachMode.onClick();
    ShowPlayerBKCheckBox.SetChecked(TIOption("OptionsSheet", "ShowPlayerBK").GetBool());
    ShowPlaylistBKCheckBox.SetChecked(TIOption("OptionsSheet", "ShowPlaylistBK").GetBool());
    std::string file;
    std::int32_t color = -1, style = 0;
    InterfaceManager().GetBackground("Interface", file, color, style);
    BkFileCombo.SetText(file.empty() || file == "None" ? std::string("None") : ipath(file).str());
    UseColorCheckBox.SetChecked(color != -1);
    if (color != -1) ColorButton.SetFontColor(static_cast<COLORREF>(color));
    EnableWindow(ColorButton.GetHandle(), color != -1 ? TRUE : FALSE);
    Display.SetItemIndex(style);
    EnableWindow(DownloadInterface.GetHandle(), FALSE);
    InterfacePageLoaded = true;
    LoadInterfaceTrees();
    // The arrows right of the edit, which gets back the width they took.
    if (auto* p = static_cast<TUpDownPagePanel*>(Panel(1)); p->upDown) {
        SnapWindowEdit.SetBounds(kSnapEdit.left, kSnapEdit.top, kSnapEdit.right - kSnapEdit.left,
                                 kSnapEdit.bottom - kSnapEdit.top);
        SetWindowPos(p->upDown, nullptr, kSnapEdit.right, kSnapEdit.top, 14, 18,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    return true;
}

bool TIPrefRes::LoadInterfaceTrees() {
    if (Destroying || InterfaceTreesLoaded) return true;
    std::vector<std::string> types;
    InterfaceManager().GetInterfaceTypes(types);
    for (const std::string& type : types) {
        // Classes other than the four have no tree on the page.
        auto it = std::find_if(interfaceTrees.begin(), interfaceTrees.end(),
                               [&](const Tree& t) { return type == t.type; });
        if (it == interfaceTrees.end()) continue;
        Tree& t = *it;
        HWND h = t.tree->GetHandle();
        TreeView_DeleteAllItems(h);
        t.names.clear();
        std::vector<std::string> list, skins;
        InterfaceManager().GetInterfaceList(type, list);
        for (const std::string& name : list) {
            t.names.push_back(name);
            HTREEITEM root = AddTreeNode(h, TVI_ROOT, InterfaceManager().GetInterfaceDesc(name));
            InterfaceManager().GetInterfaceSkins(name, skins);
            for (const std::string& skin : skins)
                AddTreeNode(h, root, skin);
        }
        std::string current, skin;
        InterfaceManager().GetCurrInterfaceSkin(type, current, skin);
        // An interface that is not listed (or a skin no longer installed)
        // selects nothing.
        if (HTREEITEM node = NodeOf(t, current, skin)) TreeView_SelectItem(h, node);
        t.interfaceName = current;
        t.skin = skin;
    }
    InterfaceTreesLoaded = true;
    LoadInterfacePage();
    return true;
}

void TIPrefRes::ShowInterfaceTree(int index) {
    if (Destroying || index < 0 || index >= static_cast<int>(interfaceTrees.size())) return;
    Tree& shown = interfaceTrees[static_cast<std::size_t>(index)];
    SetTabStop(*shown.tree, true);
    shown.tree->SetBounds(shown.tree->Left(), 10, shown.tree->Width(), std::max(0, Panel17.Height() - 20));
    for (Tree& t : interfaceTrees) {
        if (&t == &shown) continue;
        SetTabStop(*t.tree, false);
        t.tree->SetTop(Panel17.Height() + 40);
    }
    if (index == 0) {
        Suggestion.Show();
        Image1.Hide();
        Image2.Hide();
        Label5->Hide();
    } else {
        SyncTypeTree(shown.type);
        // Only shown here: a picture of the switch instead of the switch.
        Suggestion.Hide();
        vcl::TImage& on = Suggestion.Checked() ? Image1 : Image2;
        (Suggestion.Checked() ? Image2 : Image1).Hide();
        on.SetBounds(Suggestion.Left(), Suggestion.Top() + 2, 12, 11);
        on.Show();
        Label5->SetBounds(Suggestion.Left() + 18, Suggestion.Top() + 1, Label5->Width(), Label5->Height());
        Label5->Show();
    }
    InterfaceTreeChange(index, TreeView_GetSelection(shown.tree->GetHandle()));
}

// ---------------------------------------------------------------- the trees

void TIPrefRes::InterfaceTreeChange(int index, HTREEITEM node) {
    if (Destroying || !InterfaceTreesLoaded || Swapping) return;
    Tree& t = interfaceTrees[static_cast<std::size_t>(index)];
    Mark(t.tag);
    if (!node) return;
    const auto [name, skin] = PairOf(t, node);
    if (index != 0 && Marking() && Suggestion.Checked() && (name != t.interfaceName || skin != t.skin)) {
        // A choice of its own: the interface defaults are off, and stay so
        // after Apply.
        Suggestion.SetChecked(false);
        Mark(SuggestionTag);
        Image1.Hide();
        Image2.SetBounds(Suggestion.Left(), Suggestion.Top() + 2, 12, 11);
        Image2.Show();
    }
    t.interfaceName = name;
    t.skin = skin;
    SetWinampCaptions(index);
    ShowPreview(name, skin);
}

void TIPrefRes::SetWinampCaptions(int index) {
    const Tree& t = interfaceTrees[static_cast<std::size_t>(index)];
    const bool sfx = index == 3;
    if (t.interfaceName == t.winamp) {
        if (!winampCaptions) {
            winampCaptions = true;
            rememberedRegisterCaption = RegisterInterface.GetText();
            rememberedUnregisterCaption = UnRegisterInterface.GetText();
        }
        // Each Winamp interface's own spelling, also when another one's showed.
        RegisterInterface.SetText(sfx ? "Install Winamp Skin" : "&Install Winamp Skin");
        UnRegisterInterface.SetText(sfx ? "Remove Winamp Skin" : "&Remove Winamp Skin");
        if (index == 0) UnRegisterInterface.SetWidth(RegisterInterface.Width());
    } else if (winampCaptions) {
        winampCaptions = false;
        RegisterInterface.SetText(rememberedRegisterCaption);
        UnRegisterInterface.SetText(rememberedUnregisterCaption);
    }
}

void TIPrefRes::ShowPreview(const std::string& interfaceName, const std::string& skin) {
    if (Destroying || Applying) return;
    DownloadStatus->Hide();
    // An interface without a picture shows none, not the one shown before.
    previewPicture_.Clear();
    if (InterfaceManager().HasSkin(interfaceName))
        InterfaceManager().InterfaceSkinPreview(interfaceName, skin, previewPicture_);
    else
        InterfaceManager().InterfacePreview(interfaceName, previewPicture_);
    InterfacePreview.SetPicture(previewPicture_);
    InterfacePreview.Invalidate();
}

void TIPrefRes::SyncTypeTree(const std::string& type) {
    if (Destroying) return;
    auto it = std::find_if(interfaceTrees.begin(), interfaceTrees.end(),
                           [&](const Tree& t) { return type == t.type; });
    if (it == interfaceTrees.end()) return;
    Tree& t = *it;
    HWND h = t.tree->GetHandle();
    if (!TreeView_GetRoot(h)) return;
    if (!TreeView_GetSelection(h))
        if (HTREEITEM node = NodeOf(t, t.interfaceName, t.skin)) TreeView_SelectItem(h, node);
    if (type == "Interface" || !Suggestion.Checked()) return;
    const Tree& player = interfaceTrees[0];
    HTREEITEM playerNode = TreeView_GetSelection(player.tree->GetHandle());
    // No player interface chosen: nothing to follow.
    if (!playerNode) return;
    const auto [playerName, playerSkin] = PairOf(player, playerNode);
    std::string answer;
    InterfaceManager().GetCorrespondentInterface(playerName, type, answer);
    if (answer.empty()) return;
    const std::vector<HTREEITEM> roots = TreeChildren(h, nullptr);
    const int index = std::max(0, IndexOf(t.names, answer));
    if (index >= static_cast<int>(roots.size())) return;
    HTREEITEM node = roots[static_cast<std::size_t>(index)];
    if (!playerSkin.empty())
        for (HTREEITEM child : TreeChildren(h, node))
            if (TreeNodeText(h, child) == playerSkin) {
                node = child;
                break;
            }
    if (node != TreeView_GetSelection(h)) TreeView_SelectItem(h, node);
}

int TIPrefRes::GetVisibleTreeSelection(std::string& interfaceName, std::string& skin, HTREEITEM& node) {
    interfaceName.clear();
    skin.clear();
    node = nullptr;
    for (std::size_t i = 0; i < interfaceTrees.size(); ++i) {
        const Tree& t = interfaceTrees[i];
        if (t.tree->Top() != 10) continue;
        node = TreeView_GetSelection(t.tree->GetHandle());
        if (node) std::tie(interfaceName, skin) = PairOf(t, node);
        return static_cast<int>(i);
    }
    return -1;
}

// ---------------------------------------------------------------- applying

bool TIPrefRes::ApplyInterfacePages() {
    if (Destroying) return true;
    if (ShowPlaylistBKCheckBoxTag)
        WriteYesNo("OptionsSheet", "ShowPlaylistBK", ShowPlaylistBKCheckBox.Checked());
    if (ShowPlayerBKCheckBoxTag) WriteYesNo("OptionsSheet", "ShowPlayerBK", ShowPlayerBKCheckBox.Checked());
    ShowPlaylistBKCheckBoxTag = ShowPlayerBKCheckBoxTag = 0;
    if (MultiPagesTag || AttachModeTag || SnapWindowEditTag) {
        long snap = 10;
        if (!ParseInteger(SnapWindowEdit.GetText(), snap)) snap = 10;
        snap = std::clamp(snap, 0L, 100L);
        InterfaceManager().SetOtherOptions(MultiPages.Checked(), AttachMode.Checked(),
                                           static_cast<std::int32_t>(snap));
        MultiPagesTag = AttachModeTag = SnapWindowEditTag = 0;
    }

    std::vector<std::string> interfaces(interfaceTrees.size()), skins(interfaceTrees.size());
    {
        Tree& player = interfaceTrees[0];
        if (HTREEITEM node = TreeView_GetSelection(player.tree->GetHandle()))
            std::tie(interfaces[0], skins[0]) = PairOf(player, node);
        else if (!player.names.empty())
            interfaces[0] = player.names.front();
    }
    for (std::size_t i = 1; i < interfaceTrees.size(); ++i) {
        Tree& t = interfaceTrees[i];
        SyncTypeTree(t.type);
        if (HTREEITEM node = TreeView_GetSelection(t.tree->GetHandle()))
            std::tie(interfaces[i], skins[i]) = PairOf(t, node);
    }
    for (std::size_t i = 0; i < interfaceTrees.size(); ++i) {
        interfaceTrees[i].interfaceName = interfaces[i];
        interfaceTrees[i].skin = skins[i];
    }

    const bool treeMarked =
        std::any_of(interfaceTrees.begin(), interfaceTrees.end(), [](const Tree& t) { return t.tag != 0; });
    if (ColorButtonTag || UseColorCheckBoxTag || treeMarked || SuggestionTag || BkFileComboTag ||
        DisplayTag) {
        std::string picture = BkFileCombo.GetText();
        // An empty box means no picture, as "None" does.
        if (picture.empty()) picture = "None";
        const std::int32_t color =
            UseColorCheckBox.Checked() ? static_cast<std::int32_t>(ColorButton.FontColor()) : -1;
        InterfaceManager().SetCurrInterfaceSkin(interfaces, skins, picture, color,
                                                std::max(0, Display.ItemIndex()));
        if (SuggestionTag) WriteYesNo("DesignSheet", "Suggestion", Suggestion.Checked());
        ColorButtonTag = UseColorCheckBoxTag = SuggestionTag = BkFileComboTag = DisplayTag = 0;
        for (Tree& t : interfaceTrees)
            t.tag = 0;
    }
    return true;
}

// ---------------------------------------------------------------- P01 handlers

void TIPrefRes::SnapWindowEditChange() {
    Mark(SnapWindowEditTag);
    const std::string text = SnapWindowEdit.GetText();
    long value = 0;
    if (!ParseInteger(text, value) || value < 0 || text[0] == '+' || text[0] == '-')
        SnapWindowEdit.SetText("10");
    else if (value > 100)
        SnapWindowEdit.SetText("100");
}

void TIPrefRes::UseColorCheckBoxClick() {
    EnableWindow(ColorButton.GetHandle(), UseColorCheckBox.Checked() ? TRUE : FALSE);
    Mark(UseColorCheckBoxTag);
}

void TIPrefRes::ColorButtonClick() {
    // Beside the button, within the page however narrow the dialog makes it.
    const int left = std::max(0, std::min(kShown, Panel(1)->Width() - ColorsPanel.Width() - 2));
    OpenColorPicker(ColorsPanel, *ColorEnter, left, ColorButton.FontColor());
}

void TIPrefRes::ParkBackgroundColors() {
    ParkColorPicker(ColorsPanel);
}

void TIPrefRes::BackgroundColorChosen(COLORREF color) {
    ColorChosen(ColorButton, ColorButtonTag, color);
}

void TIPrefRes::BkFileComboDropDown() {
    // The typed or chosen text stays: closing the list unchosen keeps the picture.
    std::vector<std::string> items{"None"};
    for (int n = 0; n < kHistoryShown; ++n) {
        const std::string file = TIOption("DesignSheet", HistoryKey(n)).GetText();
        if (!file.empty()) items.push_back(file);
    }
    BkFileCombo.SetItems(std::move(items));
}

void TIPrefRes::PushBackgroundHistory(const std::string& file) {
    const auto& items = BkFileCombo.Items();
    if (std::find(items.begin(), items.end(), file) != items.end()) return;
    for (int n = kHistoryKeys - 2; n >= 0; --n) {
        const std::string older = TIOption("DesignSheet", HistoryKey(n)).GetText();
        if (!older.empty()) WriteOption("DesignSheet", HistoryKey(n + 1), older);
    }
    WriteOption("DesignSheet", HistoryKey(0), file);
    BkFileCombo.InsertItem(0, file);
}

void TIPrefRes::BkFileComboChange() {
    Mark(BkFileComboTag);
    const std::string text = BkFileCombo.GetText();
    std::string ext = ipath(text).GetFileExtention();
    if (!ext.empty() && ext.front() == '.') ext.erase(0, 1);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (ext != "bmp" && ext != "jpg" && ext != "jpeg") return;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(FileSystemPath(text), ec)) return;
    PushBackgroundHistory(text);
}

void TIPrefRes::BkFileBrowseButtonClick() {
    const std::vector<std::string> files =
        AskFiles(BkFileBrowseButton.GetHandle(), "",
                 "All Pictures (*.jpg;*.jpeg;*.bmp)\0*.jpg;*.jpeg;*.bmp\0JPEG Image File (*.jpg)\0*.jpg\0"
                 "JPEG Image File (*.jpeg)\0*.jpeg\0Bitmaps (*.bmp)\0*.bmp\0All Files\0*.*\0",
                 nullptr, false);
    if (files.empty()) return;
    BkFileCombo.SetText(files.front());
    PushBackgroundHistory(files.front());
    Mark(BkFileComboTag);
}

// ---------------------------------------------------------------- P02 handlers

void TIPrefRes::RegisterInterfaceClick() {
    std::string name, skin;
    HTREEITEM node = nullptr;
    if (GetVisibleTreeSelection(name, skin, node) < 0) return;
    auto& manager = InterfaceManager();
    if (manager.HasSkin(name)) {
        manager.InstallInterfaceSkin(name);
        // Every Winamp interface lists every installed skin.
        std::vector<std::string> winamp, skins;
        zul::skins::TSkinsManager::GetInterfaceTypes(winamp);
        for (const std::string& w : winamp) {
            const std::string type = manager.GetInterfaceType(w);
            auto it = std::find_if(interfaceTrees.begin(), interfaceTrees.end(),
                                   [&](const Tree& t) { return type == t.type; });
            if (it == interfaceTrees.end()) continue;
            HTREEITEM root = NodeOf(*it, w, "");
            if (!root) continue;
            HWND h = it->tree->GetHandle();
            for (HTREEITEM child : TreeChildren(h, root))
                TreeView_DeleteItem(h, child);
            manager.GetInterfaceSkins(w, skins);
            for (const std::string& s : skins)
                AddTreeNode(h, root, s);
        }
        return;
    }
    for (const std::string& file : AskFiles(RegisterInterface.GetHandle(), "Register new interfaces",
                                            "Interface design files (*.idf)\0*.IDF\0", "IDF", true)) {
        std::vector<std::string> names;
        manager.RegisterInterface(file, names);
        for (const std::string& registered : names) {
            const std::string type = manager.GetInterfaceType(registered);
            // A section of no interface type (a page of an interface) gets no node.
            auto it = std::find_if(interfaceTrees.begin(), interfaceTrees.end(),
                                   [&](const Tree& t) { return type == t.type; });
            if (it == interfaceTrees.end()) continue;
            AddTreeNode(it->tree->GetHandle(), TVI_ROOT, registered);
            it->names.push_back(registered);
        }
    }
}

void TIPrefRes::UnRegisterInterfaceClick() {
    // A box the user switched off (-1) counts as No.
    if (MainMessageBoxNum(0, kUnregisterMessage, kUnregisterFlags, 0) != IDYES) return;
    std::string name, skin;
    HTREEITEM node = nullptr;
    const int index = GetVisibleTreeSelection(name, skin, node);
    if (index < 0 || !node) return;
    auto& manager = InterfaceManager();
    if (manager.HasSkin(name))
        manager.UnreginsterInterfaceSkin(name, skin);
    else
        manager.UnRegisterInterface(name);
    Tree& t = interfaceTrees[static_cast<std::size_t>(index)];
    HWND h = t.tree->GetHandle();
    const bool root = TreeView_GetParent(h, node) == nullptr;
    const int position = root ? RootIndex(h, node) : -1;
    // The name list first: the tree's next selection maps through it.
    if (position >= 0 && position < static_cast<int>(t.names.size()))
        t.names.erase(t.names.begin() + position);
    TreeView_DeleteItem(h, node);
}

// ---------------------------------------------------------------- layout

int TIPrefRes::Panel17CanResize(int height) const {
    if (height > Panel15.Height() - 30) return std::max(40, Panel15.Height() - 30);
    return std::max(40, height);
}

void TIPrefRes::Panel15Resize() {
    if (Destroying) return;
    const int w = Panel15.Width(), h = Panel15.Height();
    int bottom = Panel17.Height();
    if (bottom > h - 30) bottom = std::max(40, h - 31);
    Panel17.SetBounds(0, h - bottom, w, bottom);
    Splitter1.SetBounds(0, h - bottom - 3, w, 3);
    Panel8.SetBounds(0, 0, w, std::max(0, h - bottom - 3));
}

void TIPrefRes::Panel17Resize() {
    if (Destroying) return;
    for (Tree& t : interfaceTrees) {
        if (t.tree->Top() == 10)
            t.tree->SetHeight(std::max(0, Panel17.Height() - 20));
        else
            t.tree->SetTop(Panel17.Height() + 40);
    }
}

void TIPrefRes::Panel8Resize() {
    if (Destroying) return;
    Bevel2.SetBounds(3, 3, std::max(0, Panel8.Width() - 6), std::max(0, Panel8.Height() - 6));
    // The preview stays centred in what is left.
    InterfacePreview.SetBounds(1, 1, std::max(0, Panel8.Width() - 8), std::max(0, Panel8.Height() - 8));
}
