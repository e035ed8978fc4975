#include <winsock2.h> // before windows.h (the bars bring it)

#include "download/preview_form_win.h"

#include "audio/audio_messages.h"
#include "audio/audio_player_win.h"
#include "audio/player_thread_win.h"
#include "core/app_frame_win.h"
#include "core/instance_names.h"
#include "core/main_thread_win.h"
#include "core/messages.h"
#include "core/options.h"
#include "core/status_manager_win.h"
#include "core/util/ipath.h"
#include "core/util/pic_collection.h"
#include "download/download_manager_win.h"
#include "download/questions_win.h"
#include "library/plist_pane_win.h"
#include "library/plist_tree_win.h"
#include "playlist/plist.h"
#include "net/url_texts.h"
#include "site/scroll/uni_scroll_win.h"
#include "site/scroll_messages.h"

#include <commdlg.h>
#include <shlobj.h>

#include <algorithm>
#include <filesystem>
#include <vector>

TPrevDownloadForm* PrevDownloadForm = nullptr;

namespace {

PreviewHooks& Hooks() {
    static PreviewHooks h;
    return h;
}

// The background picture all preview windows share, and the name it was read under.
struct Skin {
    zul::pic::TPicture background;
    std::string name;
};
Skin& SharedSkin() {
    static Skin s;
    return s;
}

constexpr char kBackgroundName[] = "BackReg.bmp";
constexpr int kDefaultWidth = 336, kDefaultHeight = 170;
constexpr int kVolumeBarOption = 0x40000;

// The open windows (and the ones closed but not freed yet), and the window
// whose thread frees a closed one after its own messages are done.
std::vector<std::unique_ptr<TPrevDownloadForm>>& Windows() {
    static std::vector<std::unique_ptr<TPrevDownloadForm>> w;
    return w;
}
HWND Reaper() {
    static std::unique_ptr<zul::MainThreadCallWindow> window;
    if (!window) window = std::make_unique<zul::MainThreadCallWindow>();
    return window->Handle();
}

std::string CollectionFile() {
    return ipath("#\\Data\\prdfpc.pcl").str();
}

bool FileExists(const std::string& path) {
    return !path.empty() && ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('\\');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('\\');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string WithBackslash(std::string folder) {
    if (folder.empty() || folder.back() != '\\') folder += '\\';
    return folder;
}

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

std::string DownloadFolder() {
    const std::string folder = TIOption("Directories", "Data Files Directory").GetText();
    return folder.empty() ? "c:\\" : folder;
}

std::optional<std::string> SaveDialog(const std::string& folder, const std::string& name,
                                      const std::string& filter) {
    char file[MAX_PATH] = "";
    lstrcpynA(file, name.c_str(), sizeof file);
    // The filter text separates its parts with "|"; the dialog wants NULs.
    std::string parts = filter.empty() ? std::string("All files (*.*)|*.*") : filter;
    std::replace(parts.begin(), parts.end(), '|', '\0');
    parts.push_back('\0');
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.lpstrFilter = parts.c_str();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    ofn.lpstrInitialDir = folder.c_str();
    ofn.Flags = OFN_HIDEREADONLY | OFN_ENABLESIZING | OFN_EXPLORER;
    if (!::GetSaveFileNameA(&ofn)) return std::nullopt;
    return std::string(file);
}

// Selects the library tree's "Last Opened" node, the list the player plays
// what the preview hands it from. The special lists ("Favorites" and "Last
// Opened") are made when missing; "Last Opened" is looked for only when
// "Favorites" is there. Nothing without the tree and its library root.
void SelectLastOpenedNode() {
    TPListTree* tree = SharedPListPane ? SharedPListPane->Tree() : nullptr;
    if (!tree) return;
    (void)TPList().EnsureFavoritesLists(tree);
    const std::string lists = TPList::GetListsDir() + "\\";
    if (!tree->FindNodeByPath(lists + "Favorites")) return;
    const HTREEITEM lastOpened = tree->FindNodeByPath(lists + "Last Opened");
    if (!lastOpened) return;
    if (!tree->FirstChild(lastOpened)) (void)tree->FillNodeChildren(lastOpened);
    TreeView_SelectItem(tree->Handle(), lastOpened);
}

int Seconds(const zul::audio::PlayTime& t) {
    return t[0] * 3600 + t[1] * 60 + t[2];
}

} // namespace

void SetPreviewHooks(PreviewHooks hooks) {
    Hooks() = std::move(hooks);
}

// ------------------------------------------------------------ the time label

void TPrevDownloadForm::ClickLabel::CreateParams(vcl::TCreateParams& p) {
    vcl::TLabel::CreateParams(p);
    p.style |= SS_NOTIFY;
}

void TPrevDownloadForm::ClickLabel::Notify(WORD code) {
    if (code == STN_CLICKED && onClick) onClick();
}

// ------------------------------------------------------------ making

TPrevDownloadForm::TPrevDownloadForm() {
    windowClassName = "IBrowserPreviewDialog";
    borderStyle = vcl::TBorderStyle::None;
    centerOnScreen = true;
    SetCaption("ZUL Preview");
    pickSaveName = SaveDialog;
    pickFolder = BrowseForFolder;
    BuildSkin();
    HandleNeeded();
    icon_ = static_cast<HICON>(
        ::LoadImageA(nullptr, ipath("#\\Data\\Prev.ico").str().c_str(), IMAGE_ICON, 16, 16, LR_LOADFROMFILE));
    if (icon_) ::PostMessageA(handle_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon_));
    MakeButtons();
    // The bars read their pictures from the collection under "trk".
    const std::string collection = CollectionFile();
    positionBar_ =
        std::make_unique<TUniScroll>(this, TUniScroll::TRect{94, 92, 224, 103}, 0, "trk", collection, false);
    volumeBar_ =
        std::make_unique<TUniScroll>(this, TUniScroll::TRect{286, 89, 297, 129}, 1, "trk", collection, false);
    positionBar_->SetPageStep(0);
    positionBar_->SetRange(0, 100);
    positionBar_->SetPosition(0);
    volumeBar_->SetPageStep(0);
    volumeBar_->SetRange(0, 100);
    volumeBar_->SetStyle(volumeBar_->GetStyle() | kVolumeBarOption);
    for (TUniScroll* bar : {positionBar_.get(), volumeBar_.get()}) {
        bar->SetVisible(true);
        bar->HandleNeeded();
        bar->SetNotifyWindow(handle_);
    }
    PlaceControls();
    SetRegion();
    if (AudioPlayer) AudioPlayer->AddListenerWindow(handle_);
    if (StatusManager) StatusManager->AddHandle(handle_);
}

TPrevDownloadForm::~TPrevDownloadForm() {
    if (PrevDownloadForm == this) PrevDownloadForm = nullptr;
    if (!closed_) DoClose();
    play_.reset();
    download_.reset();
    cancel_.reset();
    open_.reset();
    browse_.reset();
    close_.reset();
    minimize_.reset();
    help_.reset();
    to_.reset();
    positionBar_.reset();
    volumeBar_.reset();
    DestroyHandle();
    if (icon_) ::DestroyIcon(icon_);
}

void TPrevDownloadForm::CreateParams(vcl::TCreateParams& p) {
    vcl::TForm::CreateParams(p);
    // No owner: the window has a task-bar button of its own.
    p.parent = nullptr;
    p.style |= WS_SYSMENU;
    p.exStyle |= WS_EX_APPWINDOW;
}

void TPrevDownloadForm::CreateWnd() {
    for (vcl::TEdit* edit : {&URLEdt, &DownloadEdt}) {
        edit->SetVisible(true);
        ::SendMessageA(edit->GetHandle(), EM_SETREADONLY, TRUE, 0);
    }
    StatusLbl.SetAutoSize(false);
    StatusLbl.SetVisible(true);
    TimeLbl.SetAutoSize(false);
    TimeLbl.SetVisible(true);
    TimeLbl.onClick = [this] { TimeLblClick(); };
    // The key buttons stand below the window's shape: only their keys reach them.
    const struct {
        vcl::TButton& button;
        const char* text;
        std::function<void()> click;
    } keys[] = {{Button3, "&p", [this] { PlayPauseBtnClick(); }},
                {Button4, "&o", [this] { OpenZulBtnClick(); }},
                {Button5, "&d", [this] { DownloadSaveBtnClick(); }},
                {Button6, "&t", [this] { ToBtnClick(); }},
                {Button1, "Cancel", [this] { CancelBtnClick(); }}};
    int left = 0;
    for (const auto& k : keys) {
        k.button.SetText(k.text);
        k.button.onClick = k.click;
        k.button.SetBounds(left, 400, 40, 20);
        k.button.SetVisible(true);
        left += 44;
    }
    Button5.isDefault = true;
    Button1.isCancel = true;
}

void TPrevDownloadForm::BuildSkin() {
    Skin& skin = SharedSkin();
    const std::string collection = CollectionFile();
    if ((skin.background.Pixels().Empty() && FileExists(collection)) || skin.name != kBackgroundName) {
        zul::pic::TPicture picture;
        if (FileExists(collection)) {
            TPicCollection c(collection.c_str(), false);
            if (c.IndexOf(kBackgroundName) >= 0) c.GetPicture(kBackgroundName, &picture);
        }
        if (!picture.Pixels().Empty()) picture.GetBitmap().SetPixelFormat(zul::pic::PixelFormat::Bgr24);
        skin.background = std::move(picture);
        skin.name = kBackgroundName;
    }
    const int w = skin.background.Pixels().Empty() ? kDefaultWidth : skin.background.Width();
    const int h = skin.background.Pixels().Empty() ? kDefaultHeight : skin.background.Height();
    SetClientSize(w, h);
}

void TPrevDownloadForm::MakeButtons() {
    const struct {
        std::unique_ptr<TIButton>& button;
        const char* name;
        const char* hint;
        std::function<void()> click;
        bool focusRect, tabStop;
    } buttons[] = {
        {play_, "Play", "Preview selected URL", [this] { PlayPauseBtnClick(); }, true, true},
        {download_, "Download", "Download to download directory", [this] { DownloadSaveBtnClick(); }, true,
         true},
        {to_, "to", "Download to specified directory", [this] { ToBtnClick(); }, false, false},
        {open_, "Open", "Play URL in ZUL Player", [this] { OpenZulBtnClick(); }, true, true},
        {cancel_, "Cancel", "Close the window", [this] { CancelBtnClick(); }, true, true},
        {browse_, "Browse", "Change download directory", [this] { BrowseDownloadFoldeBtnClick(); }, false,
         true},
        {close_, "Close", "Close", [this] { CancelBtnClick(); }, false, false},
        {minimize_, "Minimize", "Minimize", [this] { MinimBtnClick(); }, false, false},
        {help_, "Help", "Help", [this] { HelpBtnClick(); }, false, false},
    };
    for (const auto& b : buttons) {
        b.button = std::make_unique<TIButton>(this, b.name);
        b.button->hint = b.hint;
        b.button->focusRect = b.focusRect;
        b.button->OnClick = [click = b.click](TIButton&) { click(); };
        b.button->SetVisible(true);
        b.button->HandleNeeded();
        if (!b.tabStop)
            ::SetWindowLongPtrA(b.button->GetHandle(), GWL_STYLE,
                                ::GetWindowLongPtrA(b.button->GetHandle(), GWL_STYLE) & ~WS_TABSTOP);
    }
    close_->linked = cancel_.get();
    cancel_->linked = close_.get();
    to_->linked = download_.get();
    SetActiveControl(play_.get());
}

void TPrevDownloadForm::PlaceControls() {
    URLEdt.SetBounds(10, 26, 307, 21);
    DownloadEdt.SetBounds(10, 57, 291, 21);
    StatusLbl.SetBounds(9, 149, 248, 13);
    TimeLbl.SetBounds(229, 91, 50, 13);
    close_->SetBounds(323, 3, close_->Width(), close_->Height());
    minimize_->SetBounds(322 - minimize_->Width(), 3, minimize_->Width(), minimize_->Height());
    help_->SetBounds(321 - minimize_->Width() - help_->Width(), 3, help_->Width(), help_->Height());
    play_->SetBounds(18, 88, play_->Width(), play_->Height());
    download_->SetBounds(18, 118, download_->Width(), download_->Height());
    to_->SetBounds(18 + download_->Width(), 118, to_->Width(), to_->Height());
    open_->SetBounds(117, 118, open_->Width(), open_->Height());
    cancel_->SetBounds(200, 118, cancel_->Width(), cancel_->Height());
    browse_->SetBounds(301, 57, browse_->Width(), browse_->Height());
}

void TPrevDownloadForm::SetRegion() {
    static const POINT kShape[] = {{0, 0},     {335, 0},   {335, 114}, {334, 116}, {332, 120}, {331, 121},
                                   {308, 160}, {307, 162}, {306, 164}, {301, 169}, {0, 169}};
    if (const HRGN region = ::CreatePolygonRgn(kShape, static_cast<int>(std::size(kShape)), WINDING))
        if (!::SetWindowRgn(handle_, region, TRUE)) ::DeleteObject(region);
}

TIButton* TPrevDownloadForm::Button(const std::string& name) const {
    if (name == "Play") return play_.get();
    if (name == "Download") return download_.get();
    if (name == "to") return to_.get();
    if (name == "Open") return open_.get();
    if (name == "Cancel") return cancel_.get();
    if (name == "Browse") return browse_.get();
    if (name == "Close") return close_.get();
    if (name == "Minimize") return minimize_.get();
    if (name == "Help") return help_.get();
    return nullptr;
}

// ------------------------------------------------------------ showing

void TPrevDownloadForm::ShowFor(const std::string& url, const std::string& contentType) {
    ResetDisplay();
    info_ = TFileInfo{};
    info_.downloadFolder = DownloadFolder();
    info_.url = url;
    info_.contentType = contentType;
    URLEdt.SetText(url);
    ::SendMessageA(URLEdt.GetHandle(), EM_SETSEL, url.size(), url.size());
    SetCaption(zul::download::PreviewCaption(url));
    const std::string target = zul::download::PreviewTarget(info_.downloadFolder, url);
    DownloadEdt.SetText(target);
    ::SendMessageA(DownloadEdt.GetHandle(), EM_SETSEL, target.size(), target.size());
    foreground_ = ::GetForegroundWindow();
    Show();
    // The window joins the applications and comes to the front once.
    if (IAppRegistry* r = zul::AppRegistry()) r->AddAppForm(this, zul::kAppPreview);
    ::SetForegroundWindow(handle_);
    ::SetWindowPos(handle_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    ::SetWindowPos(handle_, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    if (play_) play_->SetFocus();
}

void TPrevDownloadForm::DoClose() {
    if (closed_) return;
    closed_ = true;
    if (foreground_ && ::IsWindow(foreground_)) ::SetForegroundWindow(foreground_);
    if (elementAdded_) {
        DeleteStreamFile();
        RemoveAddedElement();
    }
    if (HandleAllocated()) {
        if (StatusManager) StatusManager->RemoveHandle(handle_);
        if (AudioPlayer) AudioPlayer->RemoveListenerWindow(handle_);
    }
    if (PrevDownloadForm == this) PrevDownloadForm = nullptr;
    // Freed once this window's own messages are done; then it leaves the
    // applications (which may end the program when it was the last).
    (void)zul::PostCall(Reaper(), [this] {
        auto& w = Windows();
        const auto it = std::find_if(w.begin(), w.end(), [this](const auto& p) { return p.get() == this; });
        if (it == w.end()) return;
        std::unique_ptr<TPrevDownloadForm> gone = std::move(*it);
        w.erase(it);
        gone.reset();
    });
    if (IAppRegistry* r = zul::AppRegistry()) r->RemoveAppForm(this);
}

// ------------------------------------------------------------ messages

LRESULT TPrevDownloadForm::Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_ACTIVATE:
        (void)vcl::TForm::Dispatch(msg, wParam, lParam);
        if (LOWORD(wParam) != WA_INACTIVE)
            ::SetWindowPos(handle_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_CTLCOLORSTATIC: {
        const HWND control = reinterpret_cast<HWND>(lParam);
        const HDC dc = reinterpret_cast<HDC>(wParam);
        if (control == URLEdt.GetHandle() || control == DownloadEdt.GetHandle()) {
            ::SetBkColor(dc, RGB(0xC0, 0xC0, 0xC0));
            return reinterpret_cast<LRESULT>(::GetStockObject(LTGRAY_BRUSH));
        }
        ::SetBkMode(dc, TRANSPARENT);
        // The labels show the background through: the brush is the background,
        // its origin moved to the label's place in the window.
        if (const HBRUSH brush = LabelBrush()) {
            RECT r{};
            ::GetWindowRect(control, &r);
            ::MapWindowPoints(nullptr, handle_, reinterpret_cast<POINT*>(&r), 1);
            ::SetBrushOrgEx(dc, -r.left, -r.top, nullptr);
            return reinterpret_cast<LRESULT>(brush);
        }
        return reinterpret_cast<LRESULT>(::GetStockObject(NULL_BRUSH));
    }
    case WM_PLAYER_NOTIFY:
        OnPlayerNotify(wParam, lParam);
        return 0;
    case WM_UNISCROLL_HNOTIFY: {
        TAudioPlayerThread* thread = AudioPlayerThread.load();
        if (playing_ && AudioPlayer && thread) {
            if (started_ && !paused_) {
                const long long units = AudioPlayer->GetPlayLengthUnits();
                (void)thread->PostSeek(static_cast<int>(units * positionBar_->GetPosition() / 100));
            }
        } else {
            positionBar_->SetPosition(0);
        }
        return 0;
    }
    case WM_UNISCROLL_VNOTIFY:
        if (AudioPlayer) AudioPlayer->SetMonoVolume(zul::download::VolumeOfBar(volumeBar_->GetPosition()));
        return 0;
    case WM_ZUL_STATUS_CHANGED:
        if (started_ && StatusManager) StatusLbl.SetCaption(StatusManager->GetStatusText(0).c_str());
        return 0;
    case WM_LBUTTONDOWN:
        if (static_cast<short>(HIWORD(lParam)) <= 14) {
            dragging_ = true;
            dragFrom_ = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
            ::SetCapture(handle_);
        }
        return 0;
    case WM_MOUSEMOVE:
        if (dragging_) {
            const int dx = static_cast<short>(LOWORD(lParam)) - dragFrom_.x;
            const int dy = static_cast<short>(HIWORD(lParam)) - dragFrom_.y;
            RECT r{};
            ::GetWindowRect(handle_, &r);
            const int x = r.left + (std::abs(dx) >= 5 ? dx : 0), y = r.top + (std::abs(dy) >= 5 ? dy : 0);
            if (x != r.left || y != r.top)
                ::SetWindowPos(handle_, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        return 0;
    case WM_LBUTTONUP:
        if (dragging_) {
            dragging_ = false;
            ::ReleaseCapture();
        }
        return 0;
    default:
        break;
    }
    return vcl::TForm::Dispatch(msg, wParam, lParam);
}

void TPrevDownloadForm::Paint(HDC dc) {
    const zul::pic::Bitmap& b = SharedSkin().background.Pixels();
    if (!b.Empty()) {
        vcl::DrawPixels(dc, b, 0, 0, b.Width(), b.Height());
        return;
    }
    RECT r{};
    ::GetClientRect(handle_, &r);
    ::FillRect(dc, &r, static_cast<HBRUSH>(::GetStockObject(LTGRAY_BRUSH)));
}

HBRUSH TPrevDownloadForm::LabelBrush() {
    const zul::pic::Bitmap& b = SharedSkin().background.Pixels();
    if (!labelBrush_ && !b.Empty()) {
        WindowDc screen(nullptr);
        UniqueBitmap picture(::CreateCompatibleBitmap(screen.get(), b.Width(), b.Height()));
        UniqueCreatedDc memory(::CreateCompatibleDC(screen.get()));
        if (!picture || !memory) return nullptr;
        {
            DcSelection selection(memory.get(), picture.get());
            vcl::DrawPixels(memory.get(), b, 0, 0, b.Width(), b.Height());
        }
        // The brush keeps a copy of the picture.
        labelBrush_.reset(::CreatePatternBrush(picture.get()));
    }
    return labelBrush_.get();
}

void TPrevDownloadForm::RefreshVolumeBar() {
    if (AudioPlayer && volumeBar_)
        volumeBar_->SetPosition(zul::download::VolumeBarPosition(AudioPlayer->GetMonoVolume()));
}

void TPrevDownloadForm::OnPlayerNotify(WPARAM code, LPARAM lParam) {
    switch (static_cast<int>(code)) {
    case kNotifyVolume:
        RefreshVolumeBar();
        return;
    case kNotifyItemEnded:
        ended_ = true;
        if (playing_) ResetDisplay();
        return;
    default:
        break;
    }
    if (!started_) return;
    switch (static_cast<int>(code)) {
    case kNotifyStarted: {
        ended_ = false;
        if (!AudioPlayer) break;
        AudioPlayer->SetKeepStreamFile(false);
        if (AudioPlayer->GetCurrentElem() != zul::download::PreviewLocation({info_.url, info_.contentType}))
            break;
        info_.streamFile = AudioPlayer->GetStreamFileName();
        if (info_.streamFile.empty())
            noStreamFile_ = true;
        else
            playing_ = true;
        break;
    }
    case kNotifyPosition: {
        RefreshVolumeBar();
        if (!playing_ || !AudioPlayer) break;
        const int length = Seconds(AudioPlayer->GetPlayLength());
        if (length == 0) break;
        zul::audio::PlayTime at{0, 0, 0};
        if (lParam) std::memcpy(at.data(), reinterpret_cast<const void*>(lParam), 3);
        positionBar_->SetPosition(zul::download::PreviewPositionBar(Seconds(at), length));
        TimeLbl.SetCaption(zul::download::PreviewTimeText(at[0], at[1], at[2], length, showElapsed_));
        break;
    }
    case kNotifyStopped:
        if (!playing_) break;
        ended_ = false;
        RemoveAddedElement();
        elementAdded_ = false;
        DeleteStreamFile();
        ResetDisplay();
        break;
    case kNotifyPaused:
        SetPlayButton(false);
        paused_ = true;
        break;
    case kNotifyResumed:
        SetPlayButton(true);
        paused_ = false;
        break;
    case kNotifyCannotPlay:
        ResetDisplay();
        break;
    default:
        break;
    }
}

void TPrevDownloadForm::SetPlayButton(bool pause) {
    if (!play_) return;
    // Without the collection the button has no pictures to change (and
    // opening the missing file would only report it).
    if (FileExists(CollectionFile())) play_->LoadPictures(pause ? "Pause" : "Play");
    play_->SetHint(pause ? "Pause" : "Preview selected URL");
    play_->tag = pause ? 1 : 0;
}

void TPrevDownloadForm::ResetDisplay() {
    started_ = false;
    paused_ = false;
    StatusLbl.SetCaption("");
    if (positionBar_) positionBar_->SetPosition(0);
    RefreshVolumeBar();
    SetPlayButton(false);
    TimeLbl.SetCaption("00 :00");
    playing_ = false;
}

void TPrevDownloadForm::RemoveAddedElement() {
    if (element_ && DownloadManager) DownloadManager->RemoveLibraryElement(element_);
    element_ = nullptr;
}

void TPrevDownloadForm::DeleteStreamFile() {
    // A file the player still holds open stays; its stream deletes it when it goes.
    if (!info_.streamFile.empty()) ::DeleteFileA(info_.streamFile.c_str());
}

void TPrevDownloadForm::StopPreview() {
    if (started_ && playing_) {
        if (TAudioPlayerThread* thread = AudioPlayerThread.load()) (void)thread->PostStop();
        RemoveAddedElement();
        elementAdded_ = false;
        DeleteStreamFile();
    }
    playing_ = false;
    ResetDisplay();
}

// ------------------------------------------------------------ commands

void TPrevDownloadForm::PlayPauseBtnClick() {
    TAudioPlayerThread* thread = AudioPlayerThread.load();
    if (play_ && play_->tag == 1) {
        paused_ = true;
        if (thread) (void)thread->PostPause();
        return;
    }
    if (!started_) {
        started_ = true;
        SetPlayButton(true);
        const std::string location = zul::download::PreviewLocation({info_.url, info_.contentType});
        // The element shows in "Current Downloads" while the preview lasts.
        element_ = DownloadManager ? DownloadManager->AddLibraryElement(2, location) : nullptr;
        elementAdded_ = true;
        if (thread) (void)thread->PostPlayLocations({location}, true);
        return;
    }
    if (paused_ && thread) (void)thread->PostPause();
}

bool TPrevDownloadForm::AskOverwrite(std::string& target) {
    TDownOverwrite overwrite(this);
    overwrite.SetFileName(target);
    overwrite.SetFolder(FolderOf(target));
    (void)overwrite.ShowModal();
    switch (overwrite.Answer()) {
    case TDownOverwrite::kOverwrite:
        ::DeleteFileA(target.c_str());
        return true;
    case TDownOverwrite::kResume:
        return true;
    case TDownOverwrite::kRename:
        target = overwrite.NewName();
        return !target.empty();
    default:
        return false;
    }
}

void TPrevDownloadForm::DownloadSaveBtnClick() {
    std::string target = DownloadEdt.GetText();
    if (FileExists(target)) {
        if (!AskOverwrite(target)) return;
        DownloadEdt.SetText(target);
        target = DownloadEdt.GetText();
    }
    KeepFile(target);
    Close();
}

void TPrevDownloadForm::ToBtnClick() {
    struct Modal {
        Modal() { DialogActive = true; }
        ~Modal() { DialogActive = false; }
    } modal;
    const std::string shown = DownloadEdt.GetText();
    const std::string filter = AudioPlayer ? AudioPlayer->GetSupportedFilesFilter() : std::string();
    const std::optional<std::string> chosen =
        pickSaveName ? pickSaveName(FolderOf(shown), NameOf(shown), filter) : std::nullopt;
    if (!chosen || chosen->empty()) return;
    std::string target = *chosen;
    // A name without an extension takes the one of the URL's file name.
    if (NameOf(target).find('.') == std::string::npos) {
        const std::string urlName = zul::net::GetURLFileName(info_.url);
        const std::size_t dot = urlName.rfind('.');
        if (dot != std::string::npos) target += urlName.substr(dot);
    }
    if (FileExists(target) && !AskOverwrite(target)) return;
    KeepFile(target);
    Close();
}

void TPrevDownloadForm::OpenZulBtnClick() {
    const std::string location = zul::download::PreviewLocation({info_.url, info_.contentType});
    if (started_ && playing_ && AudioPlayer) {
        // The player goes on with the stream: its file is the player's now.
        AudioPlayer->SetKeepStreamFile(true);
        info_.streamFile.clear();
    }
    PreviewHooks& h = Hooks();
    if (h.clearLastOpened) h.clearLastOpened();
    if (h.addToLastOpened) h.addToLastOpened(location);
    if (h.playLastOpenedItem) h.playLastOpenedItem(1);
    SelectLastOpenedNode();
    if (h.openPlayer) h.openPlayer();
    Close();
}

void TPrevDownloadForm::CancelBtnClick() {
    StopPreview();
    Close();
}

void TPrevDownloadForm::BrowseDownloadFoldeBtnClick() {
    const std::string shown = DownloadEdt.GetText();
    const std::optional<std::string> folder = pickFolder ? pickFolder(FolderOf(shown)) : std::nullopt;
    if (!folder) return;
    const std::string text = WithBackslash(*folder) + NameOf(shown);
    DownloadEdt.SetText(text);
    ::SendMessageA(DownloadEdt.GetHandle(), EM_SETSEL, text.size(), text.size());
    if (folder->empty()) return;
    try {
        TIOption("Directories", "Data Files Directory").SetText(*folder);
    } catch (const zul::OptionsWriteError&) {
        // Not kept for the next time; the window goes on with the folder.
    }
}

void TPrevDownloadForm::HelpBtnClick() {
    if (Hooks().runHelp) Hooks().runHelp("::/Preview.htm");
}

void TPrevDownloadForm::MinimBtnClick() {
    ::ShowWindow(handle_, SW_MINIMIZE);
}

void TPrevDownloadForm::TimeLblClick() {
    showElapsed_ = !showElapsed_;
}

// ------------------------------------------------------------ keeping the file

bool TPrevDownloadForm::CopyStreamFile(const std::string& target) {
    if (info_.streamFile.empty() || FileExists(target)) return false;
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(FolderOf(target)), ec);
    return ::CopyFileA(info_.streamFile.c_str(), target.c_str(), TRUE) != FALSE;
}

void TPrevDownloadForm::AddToDownloaded(const std::string& target) {
    if (DownloadManager) (void)DownloadManager->AddLibraryElement(1, target);
}

void TPrevDownloadForm::QueueDownload(const std::string& target) {
    if (!DownloadManager) return;
    const std::string session = DownloadManager->AddSession(zul::net::GetURLHost(info_.url), info_.url);
    if (session.empty()) return;
    const std::string source = ReplaceAll(info_.url, "%20", " ");
    if (!DownloadManager->AddItem(session, target, source, "", "", "")) return;
    DownloadManager->StartSession(session);
}

void TPrevDownloadForm::KeepFile(const std::string& target) {
    bool gaps = false, complete = false;
    if (playing_) {
        if (AudioPlayer) AudioPlayer->GetStreamState(gaps, complete);
        // Only a whole buffer that was copied is the file; anything else is
        // fetched by a download, which goes on after the bytes on disk.
        if (!gaps && CopyStreamFile(target) && complete)
            AddToDownloaded(target);
        else
            QueueDownload(target);
        StopPreview();
    } else if (ended_) {
        if (AudioPlayer) AudioPlayer->GetStreamState(gaps, complete);
        if (!gaps && CopyStreamFile(target) && complete)
            AddToDownloaded(target);
        else
            QueueDownload(target);
    } else {
        QueueDownload(target);
    }
}

// ------------------------------------------------------------ opening

void OpenPreviewWindow(const std::string& text) {
    const zul::download::PreviewLink link = zul::download::ParsePreviewCommand(text);
    if (link.url.empty()) {
        // Nothing opens: the program ends when nothing else is open.
        // The placeholder is only compared, never used as a window.
        if (IAppRegistry* r = zul::AppRegistry()) {
            static vcl::TForm placeholder;
            r->AddAppForm(&placeholder, zul::kAppPreview);
            r->RemoveAppForm(&placeholder);
        }
        return;
    }
    auto window = std::make_unique<TPrevDownloadForm>();
    TPrevDownloadForm* shown = window.get();
    Windows().push_back(std::move(window));
    PrevDownloadForm = shown;
    shown->ShowFor(link.url, link.contentType);
}
