#include "browser/source_windows_win.h"

#include "audio/audio_player_win.h"
#include "core/options.h"
#include "core/param_exchange.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdlib>

using zul::browser::SettingNumber;

namespace {

std::string Value(const TParamExchange& settings, const char* name, bool& present) {
    char* v = settings.GetString(name);
    present = v != nullptr;
    std::string s = v ? v : "";
    std::free(v);
    return s;
}

// A flag: true when the value reads as a non-zero number; def when missing.
bool ReadFlag(const TParamExchange& settings, const char* name, bool def) {
    bool present = false;
    const std::string v = Value(settings, name, present);
    if (!present) return def;
    return SettingNumber(v).value_or(0) != 0;
}

int ReadInt(const TParamExchange& settings, const char* name, int def) {
    bool present = false;
    const std::string v = Value(settings, name, present);
    return present ? SettingNumber(v).value_or(def) : def;
}

void SetInt(TParamExchange& settings, const char* name, int v) {
    settings.SetString(name, std::to_string(v).c_str());
}

// A pane never built writes the values it read (its controls hold none yet).
void WritePaneSettings(const TUniWebBrowserWnd& pane, bool built, bool closeRead, TParamExchange& settings) {
    if (built) {
        pane.SaveSettings(settings);
        return;
    }
    settings.SetString("WBURLOpen", pane.StartURL.c_str());
    SetInt(settings, "WBOpeningCloseWindow", closeRead ? 1 : 0);
    SetInt(settings, "WBViewerIsListView", pane.ListMode ? 1 : 0);
    SetInt(settings, "WBDownloadURL", pane.DownloadSelected ? 1 : 0);
}

} // namespace

// --- the splitter -----------------------------------------------------------

TToolSplitter::TToolSplitter(TAddToolWnd* owner) : vcl::TCustomControl(owner), owner_(owner) {}

void TToolSplitter::CreateParams(vcl::TCreateParams& p) {
    vcl::TCustomControl::CreateParams(p);
    p.className = "TToolSplitter";
}

void TToolSplitter::Paint(HDC dc) {
    RECT r{0, 0, Width(), Height()};
    FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
}

LRESULT TToolSplitter::Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) {
    const int align = owner_->Params().Align & 0xff;
    const bool horizontal = align == 1 || align == 2;
    switch (msg) {
    case WM_SETCURSOR:
        SetCursor(LoadCursor(nullptr, horizontal ? IDC_SIZENS : IDC_SIZEWE));
        return TRUE;
    case WM_LBUTTONDOWN:
    case WM_MOUSEMOVE: {
        POINT pt{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        ClientToScreen(handle_, &pt);
        const int pos = horizontal ? pt.y : pt.x;
        vcl::TWinControl* tool = owner_->Tool();
        if (msg == WM_LBUTTONDOWN) {
            if (!owner_->IsToolShown() || !tool) return 0;
            dragging_ = true;
            grabbedAt_ = pos;
            startSize_ = horizontal ? tool->Height() : tool->Width();
            SetCapture(handle_);
        } else if (dragging_) {
            // A tool at the bottom or right grows as the strip moves towards the start.
            const int delta = (align == 2 || align == 4) ? grabbedAt_ - pos : pos - grabbedAt_;
            owner_->SplitterDragged(std::max(startSize_ + delta, 0), false);
        }
        return 0;
    }
    case WM_LBUTTONUP:
        if (dragging_) {
            dragging_ = false;
            ReleaseCapture();
            vcl::TWinControl* tool = owner_->Tool();
            owner_->SplitterDragged(tool ? (horizontal ? tool->Height() : tool->Width()) : 0, true);
        }
        return 0;
    case WM_CAPTURECHANGED:
        dragging_ = false;
        break;
    default:
        break;
    }
    return vcl::TCustomControl::Dispatch(msg, wParam, lParam);
}

// --- the side-tool base -----------------------------------------------------

TAddToolWnd::TAddToolWnd(vcl::TWinControl* owner) : vcl::TPanel(owner), toggle_(this) {
    bevelOuter = vcl::TBevelCut::None;
    toggle_.onClick = [this] {
        if (shown_)
            HideTool();
        else
            ShowTool();
    };
}

TAddToolWnd::~TAddToolWnd() = default;

void TAddToolWnd::SetToggleGlyph(const std::string& name) {
    glyph_ = name;
    // The glyph's picture: an arrow pointing where the tool goes.
    toggle_.SetText(name == "fotoolsv.bmp" ? "\xab" : "\xbb");
}

bool TAddToolWnd::AttachTools(vcl::TWinControl* main, vcl::TWinControl* tool, const TAddToolParams& params) {
    const int align = params.Align & 0xff;
    if (!main || !tool || align < 1 || align > 4) return false;
    if (main_ || tool_) {
        toggle_.Hide();
        if (main_) main_->Hide();
        if (tool_) tool_->Hide();
        splitter_.reset();
        main_ = tool_ = nullptr;
        shown_ = false;
    }
    main_ = main;
    tool_ = tool;
    params_ = params;
    if (params_.ToolSize < 25) params_.ToolSize = 60;
    tool_->SetParent(this);
    main_->SetParent(this);
    splitter_ = std::make_unique<TToolSplitter>(this);
    splitter_->minSize = params_.ButtonSize + 5;
    tool_->Show();
    splitter_->Show();
    main_->Show();
    toggle_.Show();
    if ((params_.InitOpen & 0xff) == 1)
        ShowTool();
    else
        HideTool();
    return true;
}

// Tool, strip and main control from the side that Align names; the strip is
// ButtonSize thick and the hidden tool as thick as the strip.
void TAddToolWnd::Arrange() {
    if (!main_ || !tool_ || !splitter_) return;
    const int align = params_.Align & 0xff;
    const int W = Width(), H = Height();
    const int b = params_.ButtonSize;
    const int t = shown_ ? params_.ToolSize : b;
    const int toolThick = shown_ ? t : 0;
    switch (align) {
    case 1:
        tool_->SetBounds(0, 0, W, toolThick);
        splitter_->SetBounds(0, toolThick, W, b);
        main_->SetBounds(0, toolThick + b, W, std::max(H - toolThick - b, 0));
        break;
    case 2:
        tool_->SetBounds(0, H - toolThick, W, toolThick);
        splitter_->SetBounds(0, H - toolThick - b, W, b);
        main_->SetBounds(0, 0, W, std::max(H - toolThick - b, 0));
        break;
    case 3:
        tool_->SetBounds(0, 0, toolThick, H);
        splitter_->SetBounds(toolThick, 0, b, H);
        main_->SetBounds(toolThick + b, 0, std::max(W - toolThick - b, 0), H);
        break;
    case 4:
        tool_->SetBounds(W - toolThick, 0, toolThick, H);
        splitter_->SetBounds(W - toolThick - b, 0, b, H);
        main_->SetBounds(0, 0, std::max(W - toolThick - b, 0), H);
        break;
    default:
        break;
    }
    tool_->SetVisible(shown_);
    PlaceToggle();
}

void TAddToolWnd::PlaceToggle() {
    if (!splitter_) return;
    const int L = splitter_->Left(), T = splitter_->Top(), W = splitter_->Width(), H = splitter_->Height();
    if (Horizontal()) {
        if (shown_)
            toggle_.SetBounds(W / 3, T + 1, W / 3, H - 2);
        else
            toggle_.SetBounds(0, T + 1, W, H - 2);
    } else {
        if (shown_)
            toggle_.SetBounds(L + 1, H / 3, W - 2, H / 3);
        else
            toggle_.SetBounds(L + 1, 0, W - 2, H);
    }
    if (toggle_.HandleAllocated())
        SetWindowPos(toggle_.GetHandle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void TAddToolWnd::ShowTool() {
    shown_ = true;
    Arrange();
    if (OnToolToggled) OnToolToggled(this);
}

void TAddToolWnd::HideTool() {
    shown_ = false;
    Arrange();
    if (OnToolToggled) OnToolToggled(this);
}

void TAddToolWnd::SplitterDragged(int size, bool ended) {
    if (!ended) {
        params_.ToolSize = std::max(size, splitter_ ? splitter_->minSize : 0);
        Arrange();
        return;
    }
    params_.ToolSize = size == 0 ? 20 : size;
    Arrange();
    if (OnToolResized) OnToolResized(this);
}

void TAddToolWnd::Resize() {
    Arrange();
}

// --- the URL list -----------------------------------------------------------

void TUrlListView::CreateParams(vcl::TCreateParams& p) {
    vcl::TWinControl::CreateParams(p);
    p.className = WC_LISTVIEWA;
    p.systemClass = true;
    p.style = WS_CHILD | WS_TABSTOP | LVS_REPORT | LVS_NOCOLUMNHEADER | LVS_SHOWSELALWAYS;
    p.exStyle = WS_EX_CLIENTEDGE;
}

bool TUrlListView::Notified(const NMHDR& header, LRESULT& result) {
    if (header.code == LVN_KEYDOWN) {
        if (onKey) onKey(reinterpret_cast<const NMLVKEYDOWN&>(header).wVKey);
        result = 0;
        return true;
    }
    if (header.code == NM_RCLICK && onContextMenu) {
        POINT pt;
        GetCursorPos(&pt);
        onContextMenu(pt.x, pt.y);
        result = 1;
        return true;
    }
    return false;
}

// Enter plays the list, also in a window with buttons.
LRESULT TUrlListView::Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_GETDLGCODE)
        return vcl::WithReturnKey(vcl::TWinControl::Dispatch(msg, wParam, lParam), lParam);
    return vcl::TWinControl::Dispatch(msg, wParam, lParam);
}

TFileListSelectWnd::TFileListSelectWnd(vcl::TWinControl* owner)
    : vcl::TPanel(owner), list_(this), play_(this), download_(this) {
    bevelOuter = vcl::TBevelCut::None;
    play_.SetText("Play");
    download_.SetText("Save");
    play_.onClick = [this] {
        if (OnPlayUrls) OnPlayUrls(this);
    };
    download_.onClick = [this] {
        if (OnDownloadUrls) OnDownloadUrls(this);
    };
    list_.onKey = [this](WORD key) { Key(key); };
    list_.onContextMenu = [this](int x, int y) {
        HMENU menu = CreatePopupMenu();
        AppendMenuA(menu, MF_STRING, 1, "Select All");
        AppendMenuA(menu, MF_STRING, 2, "Clear All");
        const int cmd = TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY, x, y, 0, GetHandle(), nullptr);
        DestroyMenu(menu);
        if (cmd == 1) SelectAll();
        if (cmd == 2) ClearUrls();
    };
}

TFileListSelectWnd::~TFileListSelectWnd() = default;

void TFileListSelectWnd::CreateWnd() {
    list_.Show();
    play_.Show();
    download_.SetVisible(downloadVisible_);
    HWND lv = list_.GetHandle();
    ListView_SetExtendedListViewStyle(lv, LVS_EX_FULLROWSELECT);
    const char* names[2] = {"FileName", "URL"};
    for (int i = 0; i < 2; ++i) {
        LVCOLUMNA c{};
        c.mask = LVCF_TEXT | LVCF_WIDTH;
        c.pszText = const_cast<char*>(names[i]);
        c.cx = 100;
        (void)SendMessageA(lv, LVM_INSERTCOLUMNA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&c));
    }
    (void)vcl::AttachToolTip(GetHandle(), play_.GetHandle(), "Play URLs");
    (void)vcl::AttachToolTip(GetHandle(), download_.GetHandle(), "Download URLs");
    Fill();
    Layout();
}

void TFileListSelectWnd::Layout() {
    const int W = Width(), H = Height();
    const int listWidth = std::max(W - (downloadVisible_ ? 90 : 49), 0);
    list_.SetBounds(3, 1, listWidth, std::max(H - 3, 0));
    if (list_.HandleAllocated()) {
        ListView_SetColumnWidth(list_.GetHandle(), 0, 150);
        ListView_SetColumnWidth(list_.GetHandle(), 1, std::max(listWidth - 157, 0));
    }
    play_.SetBounds(3 + listWidth + 5, 2, 36, 36);
    download_.SetBounds(3 + listWidth + 5 + 36 + 5, 2, 36, 36);
}

void TFileListSelectWnd::Resize() {
    Layout();
}

void TFileListSelectWnd::Fill() {
    if (!list_.HandleAllocated()) return;
    HWND lv = list_.GetHandle();
    ListView_DeleteAllItems(lv);
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        LVITEMA item{};
        item.mask = LVIF_TEXT;
        item.iItem = static_cast<int>(i);
        item.pszText = const_cast<char*>(rows_[i].name.c_str());
        const int at =
            static_cast<int>(SendMessageA(lv, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
        item.iItem = at;
        item.iSubItem = 1;
        item.pszText = const_cast<char*>(rows_[i].address.c_str());
        (void)SendMessageA(lv, LVM_SETITEMTEXTA, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&item));
    }
}

void TFileListSelectWnd::AddUrl(const std::string& address, const std::string& contentType) {
    rows_.push_back(zul::browser::MakeUrlListRow(address));
    types_.push_back(contentType);
    Fill();
}

int TFileListSelectWnd::GetUrls(std::vector<std::string>& urls, std::vector<std::string>* types) const {
    urls.clear();
    if (types) types->clear();
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        urls.push_back(rows_[i].address);
        if (types) types->push_back(types_[i]);
    }
    return static_cast<int>(rows_.size());
}

void TFileListSelectWnd::ClearUrls() {
    rows_.clear();
    types_.clear();
    Fill();
}

void TFileListSelectWnd::SetDownloadVisible(bool visible) {
    downloadVisible_ = visible;
    download_.SetVisible(visible && HandleAllocated());
    Layout();
}

void TFileListSelectWnd::SetSelected(int i, bool on) {
    if (!list_.HandleAllocated()) return;
    ListView_SetItemState(list_.GetHandle(), i, on ? LVIS_SELECTED : 0, LVIS_SELECTED);
}

void TFileListSelectWnd::SelectAll() {
    for (int i = 0; i < Count(); ++i)
        SetSelected(i, true);
}

int TFileListSelectWnd::SelectedIndex() const {
    if (!list_.HandleAllocated()) return -1;
    return ListView_GetNextItem(const_cast<TUrlListView&>(list_).GetHandle(), -1, LVNI_SELECTED);
}

void TFileListSelectWnd::DeleteSelected() {
    if (!list_.HandleAllocated()) return;
    HWND lv = list_.GetHandle();
    int first = -1;
    for (int i = Count() - 1; i >= 0; --i) {
        if (!(ListView_GetItemState(lv, i, LVIS_SELECTED) & LVIS_SELECTED)) continue;
        rows_.erase(rows_.begin() + i);
        types_.erase(types_.begin() + i);
        first = i;
    }
    Fill();
    if (first >= 0 && first < Count()) SetSelected(first, true);
}

void TFileListSelectWnd::Key(WORD key) {
    if (key == VK_RETURN) {
        if (OnPlayUrls) OnPlayUrls(this);
    } else if (key == VK_DELETE) {
        DeleteSelected();
    } else if (key == 'A' && (GetKeyState(VK_CONTROL) & 0x8000)) {
        SelectAll();
    }
}

LRESULT TFileListSelectWnd::Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) {
    // The list view sends Enter to its parent as a plain key: it reports it as NM_RETURN.
    if (msg == WM_NOTIFY) {
        const auto* h = reinterpret_cast<const NMHDR*>(lParam);
        if (h && list_.HandleAllocated() && h->hwndFrom == list_.GetHandle() && h->code == NM_RETURN) {
            if (OnPlayUrls) OnPlayUrls(this);
            return 0;
        }
    }
    return vcl::TPanel::Dispatch(msg, wParam, lParam);
}

// --- windows with a web pane ---------------------------------------------

TFileOpenPaneWnd::TFileOpenPaneWnd(vcl::TWinControl* owner) : TAddToolWnd(owner), pane_(this) {
    SetToggleGlyph("fotoolsh.bmp");
    pane_.ShowCloseButton = false;
}

void TFileOpenPaneWnd::ReadPaneTab(const TParamExchange& settings) {
    initOpen_ = ReadFlag(settings, "AddToolInitOpen", initOpen_);
    toolWidth_ = ReadInt(settings, "AddToolWidth", toolWidth_);
    closeRead_ = ReadFlag(settings, "WBOpeningCloseWindow", false);
    pane_.LoadSettings(settings, true, true, true);
}

void TFileOpenPaneWnd::WritePaneTab(TParamExchange& settings) const {
    WritePaneSettings(pane_, setUp_, closeRead_, settings);
    SetInt(settings, "AddToolInitOpen", setUp_ ? (IsToolShown() ? 1 : 0) : (initOpen_ ? 1 : 0));
    SetInt(settings, "AddToolWidth", setUp_ ? ToolSize() : toolWidth_);
}

void TFileOpenPaneWnd::SetUpPane(vcl::TWinControl& tool) {
    setUp_ = true;
    (void)AttachTools(&pane_, &tool, {2, toolWidth_, initOpen_ ? 1 : 0, 13});
    pane_.Build();
    pane_.OnPlayURLs = [this](void*, const std::vector<std::string>& urls,
                              const std::vector<std::string>* types) { PaneChose(urls, types); };
    pane_.OnURLRequest = [this](void*, const std::string& u) {
        if (OnPageRequest) OnPageRequest(this, u);
    };
    pane_.OnURLComplete = [this](void*, const std::string& u) {
        if (OnPageComplete) OnPageComplete(this, u);
    };
    pane_.OnStatus = [this](void*, const std::string& t) {
        if (OnPageStatus) OnPageStatus(this, t);
    };
    pane_.OnTitle = [this](void*, const std::string& t) {
        if (OnPageTitle) OnPageTitle(this, t);
    };
}

// --- HTTP and FTP -----------------------------------------------------------

TFileOpenWebWnd::TFileOpenWebWnd(vcl::TWinControl* owner, bool ftp)
    : TFileOpenPaneWnd(owner), ftp_(ftp), list_(this) {
    if (ftp) {
        pane_.ShowTypeButton = false;
        pane_.ListMode = true;
    }
}

void TFileOpenWebWnd::SetupTab() {
    if (setUp_) return;
    SetUpPane(list_);
    pane_.SetDefaultFtp(ftp_);
    list_.OnPlayUrls = [this](void*) { HandOver(false); };
    list_.OnDownloadUrls = [this](void*) { HandOver(true); };
}

void TFileOpenWebWnd::PaneChose(const std::vector<std::string>& urls, const std::vector<std::string>* types) {
    if (IsToolShown()) {
        for (std::size_t i = 0; i < urls.size(); ++i)
            list_.AddUrl(urls[i], types && i < types->size() ? (*types)[i] : std::string());
    } else if (OnUrlsChosen) {
        OnUrlsChosen(this, urls, types);
    }
    if (pane_.CloseOnSelect() && !IsToolShown() && OnCloseRequest) OnCloseRequest(this);
}

// The browser window reads the download flag from the pane during the
// hand-over, so the buttons set it for the moment of the call.
void TFileOpenWebWnd::HandOver(bool download) {
    const bool kept = pane_.DownloadSelected;
    pane_.DownloadSelected = download;
    if (OnUrlsChosen) {
        std::vector<std::string> urls, types;
        (void)list_.GetUrls(urls, &types);
        OnUrlsChosen(this, urls, &types);
        list_.ClearUrls();
    }
    if (pane_.CloseOnSelect() && !IsToolShown() && OnCloseRequest) OnCloseRequest(this);
    pane_.DownloadSelected = kept;
}

// --- the channel panel ------------------------------------------------------

TFOIRadioPanel::TFOIRadioPanel(vcl::TWinControl* owner)
    : vcl::TPanel(owner), urls_(std::make_unique<TParamExchange>()), edit_(this),
      editButton_(this, BS_AUTOCHECKBOX | BS_PUSHLIKE) {
    bevelOuter = vcl::TBevelCut::None;
    for (int n = 1; n <= 7; ++n) {
        auto c = std::make_unique<vcl::TClickButton>(this, BS_AUTOCHECKBOX | BS_PUSHLIKE);
        c->SetText(std::to_string(n));
        c->onClick = [this, n] { ChannelClick(n); };
        auto p = std::make_unique<vcl::TButton>(this);
        p->SetText("play");
        p->onClick = [this, n] { PlayClick(n); };
        channels_.push_back(std::move(c));
        plays_.push_back(std::move(p));
    }
    editButton_.SetText("Edit");
    editButton_.onClick = [this] { EditClick(editButton_.Checked()); };
    EditClick(false);
    Resize();
}

// The buttons show once the panel has its window: showing them earlier would
// make the windows of everything around the panel before its owner is built.
void TFOIRadioPanel::CreateWnd() {
    for (auto& c : channels_)
        c->Show();
    for (auto& p : plays_)
        p->Show();
    editButton_.Show();
    edit_.Show();
    EditClick(editButton_.Checked());
}

TFOIRadioPanel::~TFOIRadioPanel() = default;

void TFOIRadioPanel::Resize() {
    const zul::browser::ChannelPanelLayout l = zul::browser::LayOutChannelPanel(Width());
    for (std::size_t i = 0; i < 7; ++i) {
        channels_[i]->SetBounds(l.channel[i].left, l.channel[i].top, l.channel[i].width, l.channel[i].height);
        plays_[i]->SetBounds(l.play[i].left, l.play[i].top, l.play[i].width, l.play[i].height);
    }
    edit_.SetBounds(l.edit.left, l.edit.top, std::max(l.edit.width, 0), l.edit.height);
    editButton_.SetBounds(l.editButton.left, l.editButton.top, l.editButton.width, l.editButton.height);
}

std::string TFOIRadioPanel::ChannelUrl(int n) const {
    bool present = false;
    return Value(*urls_, ("channelURL" + std::to_string(n)).c_str(), present);
}

void TFOIRadioPanel::SetChannelUrl(int n, const std::string& address, bool show) {
    urls_->SetString(("channelURL" + std::to_string(n)).c_str(), address.c_str());
    if (show) edit_.SetText(address);
}

int TFOIRadioPanel::SelectedChannel() const {
    for (std::size_t i = 0; i < channels_.size(); ++i)
        if (channels_[i]->Checked()) return static_cast<int>(i) + 1;
    return 0;
}

void TFOIRadioPanel::SelectChannel(int n) {
    for (std::size_t i = 0; i < channels_.size(); ++i)
        channels_[i]->SetChecked(static_cast<int>(i) + 1 == n);
    edit_.SetText(ChannelUrl(n));
}

void TFOIRadioPanel::ChannelClick(int n) {
    SetChannelUrl(n, edit_.GetText(), true);
    SelectChannel(n);
}

void TFOIRadioPanel::PlayClick(int n) {
    if (OnPlayChannel) OnPlayChannel(this, ChannelUrl(n));
}

void TFOIRadioPanel::StoreChannelUrl(const std::string& address) {
    SetChannelUrl(SelectedChannel(), address, true);
}

void TFOIRadioPanel::EditClick(bool down) {
    editButton_.SetChecked(down);
    if (edit_.HandleAllocated()) SendMessageA(edit_.GetHandle(), EM_SETREADONLY, down ? FALSE : TRUE, 0);
    edit_.SetColor(down ? COLOR_WINDOW : COLOR_BTNFACE);
    edit_.Invalidate();
    if (!down) {
        const int n = SelectedChannel();
        if (n > 0) SetChannelUrl(n, edit_.GetText(), true);
    }
}

void TFOIRadioPanel::ReadChannels(const TParamExchange& settings) {
    for (int n = 0; n <= 7; ++n) {
        bool present = false;
        const std::string v = Value(settings, ("channelURL" + std::to_string(n)).c_str(), present);
        if (present) urls_->SetString(("channelURL" + std::to_string(n)).c_str(), v.c_str());
    }
}

void TFOIRadioPanel::WriteChannels(TParamExchange& settings) const {
    for (std::int32_t i = 0; i < urls_->GetCount(); ++i) {
        char* name = urls_->GetNameAt(i);
        char* value = urls_->GetStringAt(i);
        settings.SetString(name, value ? value : "");
        std::free(name);
        std::free(value);
    }
}

// --- Radio ------------------------------------------------------------------

TFileOpenRadioWnd::TFileOpenRadioWnd(vcl::TWinControl* owner) : TFileOpenPaneWnd(owner), channels_(this) {
    pane_.ShowTypeButton = false;
    pane_.ShowDownloadButton = false;
    pane_.ListMode = false;
}

void TFileOpenRadioWnd::ReadTabSettings(const TParamExchange& settings) {
    ReadPaneTab(settings);
    channels_.ReadChannels(settings);
}

void TFileOpenRadioWnd::WriteTabSettings(TParamExchange& settings) const {
    WritePaneTab(settings);
    channels_.WriteChannels(settings);
}

void TFileOpenRadioWnd::SetupTab() {
    if (setUp_) return;
    SetUpPane(channels_);
    channels_.OnPlayChannel = [this](void*, const std::string& address) {
        if (OnUrlsChosen) OnUrlsChosen(this, {address}, nullptr);
    };
}

void TFileOpenRadioWnd::PaneChose(const std::vector<std::string>& urls,
                                  const std::vector<std::string>* types) {
    if (IsToolShown()) {
        if (urls.empty()) return;
        channels_.StoreChannelUrl(urls.front());
    } else if (OnUrlsChosen) {
        OnUrlsChosen(this, urls, types);
    }
    if (pane_.CloseOnSelect() && OnCloseRequest) OnCloseRequest(this);
}

// --- Local ------------------------------------------------------------------

TFileOpenLocalWnd::TFileOpenLocalWnd(vcl::TWinControl* owner)
    : TAddToolWnd(owner), files_(std::make_unique<TFOLocalFiles>(this)), list_(this) {
    SetToggleGlyph("fotoolsh.bmp");
}

TFileOpenLocalWnd::~TFileOpenLocalWnd() = default;

void TFileOpenLocalWnd::ReadTabSettings(const TParamExchange& settings) {
    initOpen_ = ReadFlag(settings, "AddToolInitOpen", initOpen_);
    toolWidth_ = ReadInt(settings, "AddToolWidth", toolWidth_);
    keepStructure_ = ReadFlag(settings, "FileListKeepStructure", keepStructure_);
    recurseSubDirs_ = ReadFlag(settings, "FileListRecurseSubDirs", recurseSubDirs_);
    bool present = false;
    const std::string dir = Value(settings, "FileListInitDir", present);
    if (present) initDir_ = dir;
    // The panel's own keys go to it at once.
    const std::string close = Value(settings, "OpeningCloseWindow", present);
    if (present) files_->SetOpeningCloseWindow(SettingNumber(close).value_or(0) != 0);
    const std::string style = Value(settings, "ViewStyle", present);
    if (present) files_->SetViewStyle(SettingNumber(style).value_or(2));
    const std::string splitter = Value(settings, "SplitterPos", present);
    if (present) files_->SetTreeWidth(SettingNumber(splitter).value_or(100) - files_->DirList().Left());
}

void TFileOpenLocalWnd::WriteTabSettings(TParamExchange& settings) const {
    const TFOLocalFiles& files = *files_;
    SetInt(settings, "AddToolInitOpen", setUp_ ? (IsToolShown() ? 1 : 0) : (initOpen_ ? 1 : 0));
    SetInt(settings, "AddToolWidth", setUp_ ? ToolSize() : toolWidth_);
    SetInt(settings, "FileListKeepStructure", KeepStructure() ? 1 : 0);
    SetInt(settings, "FileListRecurseSubDirs", RecurseSubDirs() ? 1 : 0);
    settings.SetString("FileListInitDir", setUp_ ? files_->FilesList().GetPath().c_str() : initDir_.c_str());
    SetInt(settings, "OpeningCloseWindow", files.IsOpeningCloseWindow() ? 1 : 0);
    SetInt(settings, "ViewStyle", files.ViewStyle());
    SetInt(settings, "SplitterPos", files_->DirList().Left() + files.TreeWidth());
}

bool TFileOpenLocalWnd::KeepStructure() const {
    return setUp_ ? files_->KeepStructureBox().Checked() : keepStructure_;
}

bool TFileOpenLocalWnd::RecurseSubDirs() const {
    return setUp_ ? files_->RecurseBox().Checked() : recurseSubDirs_;
}

void TFileOpenLocalWnd::SetupTab() {
    if (setUp_) return;
    setUp_ = true;
    TFOLocalFiles& files = *files_;
    (void)AttachTools(&files, &list_, {2, toolWidth_, initOpen_ ? 1 : 0, 13});
    files.KeepStructureBox().SetChecked(keepStructure_);
    files.SetRecurseSubDirs(recurseSubDirs_);
    files.OnFilesSelected = [this](TFOLocalFiles*, const std::vector<std::string>& paths) {
        FilesChosen(paths);
    };
    files.OnOpenInNewWindow = [this](const std::string& folder) {
        if (OnOpenInNewWindow) OnOpenInNewWindow(this, folder);
    };
    files.OnGetHomeDir = [](std::string& path) {
        path = TIOption("Directories", "Data Files Directory").GetText();
    };
    files.SetFilter(AudioPlayer ? AudioPlayer->GetSupportedFilesFilter() : std::string());
    files.Navigate(initDir_);
    list_.OnPlayUrls = [this](void*) { Play(); };
    list_.SetDownloadVisible(false);
}

void TFileOpenLocalWnd::FilesChosen(const std::vector<std::string>& paths) {
    if (IsToolShown()) {
        for (const std::string& p : paths)
            list_.AddFile(p);
    } else if (OnUrlsChosen) {
        OnUrlsChosen(this, paths, nullptr);
    }
    if (files_->IsOpeningCloseWindow() && !IsToolShown() && OnCloseRequest) OnCloseRequest(this);
}

void TFileOpenLocalWnd::Play() {
    if (!OnUrlsChosen) return;
    std::vector<std::string> paths;
    (void)list_.GetUrls(paths, nullptr);
    OnUrlsChosen(this, paths, nullptr);
    list_.ClearUrls();
    if (files_->IsOpeningCloseWindow() && OnCloseRequest) OnCloseRequest(this);
}
