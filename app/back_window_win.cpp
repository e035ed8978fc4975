#include "app/back_window_win.h"

#include "download/questions_win.h"
#include "download/download_manager_win.h"

#include "app/app_messages.h"
#include "app/app_shell_win.h"
#include "app/app_switch.h"
#include "app/browser_selection_win.h"
#include "core/help_win.h"
#include "app/last_opened_win.h"
#include "app/library_hooks_win.h"
#include "app/opener_hooks_win.h"
#include "app/player_error_win.h"
#include "app/player_menu_win.h"
#include "app/zul_manager_win.h"
#include "audio/files_opener_win.h"
#include "browser/uni_open_dialog_win.h"
#include "audio/plugins_window_win.h"
#include "core/ini_file.h"
#include "core/instance_names.h"
#include "core/machine_names.h"
#include "core/main_thread_win.h"
#include "core/message_form_win.h"
#include "core/options.h"
#include "core/standins_win.h"
#include "core/status_manager_win.h"
#include "core/timer_manager_win.h"
#include "core/util/ipath_win.h"
#include "library/element_making.h"
#include "library/plist_pane_win.h"
#include "playlist/plist.h"
#include "library/tree_play_host_win.h"
#include "net/files_buffer_win.h"
#include "options/options_messages.h"
#include "options/preferences_win.h"
#include "net/peer_fetch_win.h"
#include "playlist/reg_ids.h"
#include "playlist/server_link_win.h"
#include "site/controls/standins_win.h"
#include "site/site_app_win.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <memory>
#include <thread>
#include <vector>

QuorArrays::TIArray<TLocalHotKey> LocalHotKeys;
bool HotKeyBusy = false;

namespace {

bool TestSeamsOn() {
    char v[8];
    DWORD n = GetEnvironmentVariableA("ZUL_TEST_SEAMS", v, sizeof v);
    return n == 1 && v[0] == '1';
}
// Test seam (only with ZUL_TEST_SEAMS=1): ZUL_PEER_PORT names the port other
// users' servers listen on, so that tests on loopback need not take 2332.
void ApplyPeerPortSeam() {
    if (!TestSeamsOn()) return;
    char v[16];
    const DWORD n = GetEnvironmentVariableA("ZUL_PEER_PORT", v, sizeof v);
    if (n == 0 || n >= sizeof v) return;
    const int port = std::atoi(v);
    if (port > 0 && port < 65536) zul::net::SetPeerPort(port);
}
HANDLE readyMutex = nullptr; // held to the end of the process

std::string SiteAppFile() {
    return ExecutableFolder() + "\\SiteApp.ini";
}

// Each setting is read as at most 999 characters.
std::string ReadSiteApp(const TIniFile& ini, const std::string& key) {
    return ini.ReadString("SiteApp", key, "??").substr(0, 999);
}

std::string ReadOptionText(const char* section, const char* key) {
    return TIOption(section, key).GetText();
}

// A file named relative to the program's current folder, made absolute: the
// "Last Opened" list keeps it, and its relative entries (a playlist's) need
// the folder it lies in. URLs and another user's files (".\Network\...",
// which the player reads from that user) stay as they are.
std::string AbsoluteFilePath(const std::string& path) {
    if (path.empty() || path.find("://") != std::string::npos || IsNetworkPath(path)) return path;
    char buf[MAX_PATH];
    const DWORD n = GetFullPathNameA(path.c_str(), sizeof buf, buf, nullptr);
    if (n == 0 || n >= sizeof buf) return path;
    return std::string(buf, n);
}

// Replaces the short (8.3) parts of a path by their long names.
std::string ExpandShortPath(const std::string& path) {
    char buf[MAX_PATH];
    DWORD n = GetLongPathNameA(path.c_str(), buf, sizeof buf);
    if (n == 0 || n >= sizeof buf) return path.substr(0, 259);
    return std::string(buf, n);
}

// The hand-over text: read within the clipboard block and only when the block
// holds its terminating zero (a block without one is not a command line).
std::string ReadHandOverText(HWND window) {
    std::string text;
    UINT format = RegisterClipboardFormatA(zul::MachineName(zul::kHandOverClipboardFormat).c_str());
    if (!format || !OpenClipboard(window)) return text;
    if (HANDLE data = GetClipboardData(format)) {
        SIZE_T size = GlobalSize(data);
        if (const char* p = static_cast<const char*>(GlobalLock(data))) {
            SIZE_T len = 0;
            while (len < size && p[len] != '\0')
                ++len;
            if (len < size) text.assign(p, len);
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

bool KeyHeld(int vk) {
    return (GetKeyState(vk) & 0x8000) != 0;
}

bool ShortCutMatches(std::uint16_t sc, WPARAM key) {
    if (sc == 0 || (sc & 0xFF) != key) return false;
    return KeyHeld(VK_SHIFT) == ((sc & zul::kScShift) != 0) &&
           KeyHeld(VK_MENU) == ((sc & zul::kScAlt) != 0) && KeyHeld(VK_CONTROL) == ((sc & zul::kScCtrl) != 0);
}

TSiteMainPage* PageOfWindow(HWND w) {
    if (!w) return nullptr;
    for (auto* p : OpenSitePages())
        if (p->HandleAllocated() && p->GetHandle() == w) return p;
    return nullptr;
}

UINT_PTR trayTimer = 0;
void CALLBACK TrayClickTimer(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    trayTimer = 0;
    TrayClickPending = false;
    if (vcl::Application) vcl::Application->BringToFront();
}

} // namespace

namespace {
void AppendLine(const char* variable, const std::string& line) {
    char logPath[MAX_PATH];
    DWORD n = GetEnvironmentVariableA(variable, logPath, sizeof logPath);
    if (n == 0 || n >= sizeof logPath) return;
    if (FILE* f = std::fopen(logPath, "ab")) {
        std::string t = line + "\n";
        std::fwrite(t.data(), 1, t.size(), f);
        std::fclose(f);
    }
}
} // namespace

void RecordHandOver(const std::string& line) {
    AppendLine("ZUL_HANDOVER_LOG", line);
}
void RecordEvent(const std::string& line) {
    AppendLine("ZUL_EVENT_LOG", line);
}

// ------------------------------------------------------------ construction

TBackForm::TFrameViews::TFrameViews(TBackForm& form) {
    BackForm = &form;
    BackWindowHandle = form.GetHandle();
    if (!BackWindowHandle) {
        BackForm = nullptr;
        throw -1;
    }
}

TBackForm::TFrameViews::~TFrameViews() {
    BackForm = nullptr;
    BackWindowHandle = nullptr;
}

TBackForm::TBackForm() : vcl::TForm(nullptr) {
    windowClassName = zul::MachineName(zul::kBackWindowClass);
    borderStyle = vcl::TBorderStyle::None;
    AddSongTimer.SetInterval(1000);
    AddSongTimer.onTimer = [this] { AddSongTimer.SetEnabled(false); };
    frame_.emplace(*this);
    ApplyPeerPortSeam();
    core_ = std::make_unique<zul::TCoreObjects>(BackWindowHandle);

    // The application gets no taskbar button of its own.
    if (vcl::Application && vcl::Application->Handle())
        SetWindowLongPtrA(vcl::Application->Handle(), GWL_EXSTYLE, WS_EX_TOOLWINDOW);

    SetBounds(-5, -5, 1, 1);
    FitFormToScreen(this, true);

    {
        TIniFile siteApp(SiteAppFile());
        SiteAppSettings = zul::ReadSiteAppSettings(
            [&siteApp](const std::string& key) { return ReadSiteApp(siteApp, key); });
    }
    RegisterHotKeys(false);

    playListPane_.emplace(SharedPListPane, std::make_unique<TPTreeListView>(BackWindowHandle));
    SharedPListPane->SetBounds(10, 10, 300, 300);
    SharedPListPane->HandleNeeded();
    // The library menu's Options item opens the Options dialog.
    if (TPListPopupMenu* libraryMenu = SharedPListPane->PopupMenu()) {
        libraryMenu->showPreferences = [] { OpenOptionsDialog(""); };
        // A list short cut (ShortCuts.ini) opens its list as the play list.
        libraryMenu->openList = [](const std::string& list) {
            if (TAudioPlayerThread* thread = AudioPlayerThread)
                (void)thread->PostOpenList(list, true, nullptr);
        };
    }
    // Register me here registers the user with the program's registrations.
    if (TPListTreeEdit* edit = SharedPListPane->Edit()) {
        edit->registerAt = [](const std::string& host) { return RegIDs && RegIDs->Register(host); };
        // Download Link queues its files with the download manager.
        ConnectLinkDownloads(*edit);
        // The links chosen in the browser come to the library.
        ConnectBrowserSelections(*edit);
        // Pasting other users' nodes asks whether their files come along;
        // the question's box opens the downloader window to follow them.
        edit->askDataFiles = [] {
            TDownloadQuestionForm question;
            const bool yes = question.ShowModal() == TDownloadQuestionForm::kYes;
            if (yes && question.CheckBox1.Checked() && ZULManager)
                (void)ZULManager->OpenApplication(zul::kAppDownloader, "");
            return yes;
        };
    }
    // The network panel's buttons open the browser and the downloader.
    SharedPListPane->openApplication = [](int kind) {
        if (ZULManager) (void)ZULManager->OpenApplication(kind, "");
    };
    // The tool bar's Load button plays "Last Opened".
    if (TPListToolBar* bar = SharedPListPane->ToolBar()) bar->playLastOpened = [] { (void)PlayLastOpened(); };
    // Add asks with the open dialog; its internet page opens the browser.
    if (TreeAdding* adding = SharedPListPane->Adding())
        adding->openDialog = []() -> std::unique_ptr<zul::library::OpenDialog> {
            auto dialog = std::make_unique<TUniOpenDialog>();
            dialog->openBrowser = [] {
                if (ZULManager) (void)ZULManager->OpenApplication(zul::kAppBrowser, "");
            };
            return dialog;
        };
    ConnectPlayerToTree();
    // The player menu is made with the playlist pane and goes with it: its
    // Explore walks the pane's tree, its Paste fills the tree's "Last
    // Opened" and its Network item shows the pane's network panel.
    playerMenu_ = std::make_unique<TPlayerPopupMenu>(SharedPListPane->Tree(), SharedPListPane->Edit());
    playerMenu_->showNetworkPanel = [] {
        if (SharedPListPane) SharedPListPane->ShowNetworkPanel();
    };

    if (vcl::Application) {
        vcl::Application->onMessage = [this](MSG& m, bool& handled) { AppMessageHandler(m, handled); };
        vcl::Application->onActivate = [] {};
    }

    char temp[MAX_PATH];
    DWORD tn = GetTempPathA(MAX_PATH, temp);
    if (tn > 0 && tn < MAX_PATH) {
        std::string leftover(temp, tn);
        if (leftover.back() != '\\') leftover += '\\';
        leftover += "zinsttemp~.exe";
        if (GetFileAttributesA(leftover.c_str()) != INVALID_FILE_ATTRIBUTES) DeleteFileA(leftover.c_str());
    }

    readyMutex = CreateMutexA(nullptr, TRUE, zul::MachineName(zul::kMutexReady).c_str());

    std::string reduced = CommandLine;
    int kind = ParseAppSwitch(reduced);
    ZULManager->OpenApplication(kind, reduced);
    if (!CommandLine.empty() && kind == zul::kAppPlayer) {
        try {
            HandFileToPlayer(CommandLine, false);
        } catch (...) {
            HandOverPlayState = 0;
            throw;
        }
        HandOverPlayState = 0;
    }
}

TBackForm::~TBackForm() {
    BeforeDestruction();
}

void TBackForm::CreateParams(vcl::TCreateParams& p) {
    vcl::TForm::CreateParams(p);
    p.parent = vcl::Application ? vcl::Application->Handle() : nullptr;
    p.exStyle |= WS_EX_TOOLWINDOW;
}

void TBackForm::BeforeDestruction() {
    if (freed_) return;
    freed_ = true;
    RegisterHotKeys(true);
    playerMenu_.reset();
    // The player plays through no tree from here on.
    if (AudioPlayer) AudioPlayer->SetPlayTreeHost(nullptr);
    playListPane_.reset();
    // The player's shell, when the player application is still open.
    if (ZULManager) ZULManager->ClosePlayerShell();
    core_.reset();
    RecordEvent("core-freed");
    // The workers that post calls here are gone with the core: calls still
    // queued are freed, never run.
    if (HandleAllocated()) zul::DropPostedCalls(GetHandle());
    frame_.reset();
}

// A double click or Enter on a node of the library tree or a row of the
// element list makes that node the player's play list; the tree and the list
// mark the node that plays.
void TBackForm::ConnectPlayerToTree() {
    TPListTree* tree = SharedPListPane ? SharedPListPane->Tree() : nullptr;
    if (!tree || !AudioPlayer) return;
    treePlayHost_ = std::make_unique<TreePlayHost>(
        BackWindowHandle, [] { return SharedPListPane ? SharedPListPane->Tree() : nullptr; });
    AudioPlayer->SetPlayTreeHost(treePlayHost_.get());
    auto play = [](HTREEITEM node) {
        if (AudioPlayer) (void)AudioPlayer->PlayTreeNode(TPListTree::Ref(node), -1, true);
    };
    tree->SetOnPlayNode(play);
    if (TreeElements* elements = SharedPListPane->Elements()) elements->onPlay = play;
    tree->SetPlayingNodeSource(
        [] { return AudioPlayer ? TPListTree::Item(AudioPlayer->CurrentNode()) : HTREEITEM(nullptr); });
    // The pane's status bar follows the front player.
    if (TPListStatusBar* status = SharedPListPane->StatusBar())
        status->SetPlayer(AudioPlayer, AudioPlayerThread.load());
    // Files dropped on the tree or pasted into it are kept when the front
    // player plays them, named by their titles as the options say.
    if (TPListTreeEdit* edit = SharedPListPane->Edit()) edit->addingContext = FrontPlayerAddingContext;
}

zul::library::AddingContext TBackForm::FrontPlayerAddingContext() {
    zul::library::AddingContext context;
    if (!AudioPlayer) return context;
    std::vector<std::string> kinds;
    AudioPlayer->GetSupportedExtensions(kinds);
    for (const std::string& e : kinds)
        context.kinds.extensions.insert(zul::library::UpperCase(e));
    kinds.clear();
    AudioPlayer->GetSupportedContentTypes(kinds);
    for (const std::string& t : kinds)
        context.kinds.contentTypes.insert(zul::library::UpperCase(t));
    context.titles.readTitles = std::atoi(TIOption("OptionsSheet", "ReadFileTitles").GetText().c_str());
    context.titles.underscoreToSpace = TIOption("OptionsSheet", "UnderscoreToSpace").GetBool();
    context.titles.spaceFrom20 = TIOption("OptionsSheet", "SpaceFrom20").GetBool();
    context.readTitle = [](const std::string& location) {
        return AudioPlayer ? AudioPlayer->GetDescriptionFromFile(location) : std::string();
    };
    context.describe = context.readTitle;
    context.filesFilter = AudioPlayer->GetSupportedFilesFilter();
    return context;
}

// Hands the file of a command line to the player's "Last Opened" list.
void TBackForm::HandFileToPlayer(const std::string& commandLine, bool fromHandOver) {
    std::string text = fromHandOver ? commandLine.substr(0, 1255) : commandLine;
    bool add = text.find("/ADD") != std::string::npos;
    auto first = text.find('"'), last = text.rfind('"');
    if (first != std::string::npos && last != first) text = text.substr(first + 1, last - first - 1);
    std::string path = AbsoluteFilePath(ExpandShortPath(text));
    if (!fromHandOver) {
        AddSongTimer.SetEnabled(false);
        AddSongTimer.SetEnabled(true);
        if (add || HandOverPlayState == 1) {
            AddToLastOpened(path);
        } else {
            ClearLastOpened();
            AddToLastOpened(path);
            (void)PlayLastOpenedItem(1);
        }
        RecordEvent(std::string(add ? "add " : "play ") + path);
        return;
    }
    if (ReadOptionText("MiscellaneousSheet", "Enqueue") == "Yes") add = !add;
    if (AddSongTimer.Enabled() || add) {
        AddSongTimer.SetEnabled(false);
        AddSongTimer.SetInterval(2000);
        AddSongTimer.SetEnabled(true);
        AddToLastOpened(path);
        RecordEvent("add " + path);
    } else {
        AddSongTimer.SetEnabled(true);
        bool replace = HandOverPlayState == 0 || HandOverPlayState == 2;
        if (replace) ClearLastOpened();
        AddToLastOpened(path);
        if (replace) (void)PlayLastOpenedItem(1);
        if (HandOverPlayState > 0) --HandOverPlayState;
        RecordEvent(std::string(replace ? "play " : "add ") + path);
    }
}

// ------------------------------------------------------------ messages

LRESULT TBackForm::Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) {
    // Calls worker threads run on this thread (the opener stops its streams here).
    if (zul::HandleRunInMainThread(msg, lParam)) return 0;
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        BeginPaint(GetHandle(), &ps);
        EndPaint(GetHandle(), &ps);
        return 0;
    }
    case WM_QUERYENDSESSION:
        if (ZULManager) ZULManager->ShutDownApplication();
        return 1;
    case WM_NCPAINT:
        return 0;
    case WM_HOTKEY:
        DoHotKeyCommand(static_cast<int>(wParam));
        return 0;
    case WM_ZUL_MESSAGE_BOX_NUM:
        return HandleNumberedMessageBox(this, static_cast<LPARAM>(wParam));
    case WM_ZUL_MESSAGE_BOX_TEXT:
        return HandleTextMessageBox(this, static_cast<LPARAM>(wParam));
    case WM_ZUL_IGNORED:
        return 0;
    case WM_ZUL_ACTIVATE:
        RecordHandOver("555 " + std::to_string(static_cast<long long>(wParam)));
        if (ZULManager) ZULManager->OpenApplication(zul::kAppPlayer, "");
        BringPlayerToFront();
        return 0;
    case WM_ZUL_PLAYER_ERROR:
        // 1 retry, 2 go on, 3 stop; without the dialog the player goes on.
        // While the program goes down the player stops there: also while the
        // last application's close waits for the threads, this one among them.
        if (freed_ || TZULManager::ClosingDown() || (vcl::Application && vcl::Application->Terminated()))
            return 3;
        return PlayerError ? PlayerError->ShowModal() : 2;
    case WM_CLOSE:
        // A play-error box the player thread waits on is answered "stop"
        // first, and the program closes once the box is gone: closing inside
        // the box's loop would free the pages and the player under it.
        if (PlayerError && PlayerError->InModal()) {
            PlayerError->SetModalResult(3);
            PostMessageA(GetHandle(), WM_CLOSE, 0, 0);
            return 0;
        }
        // Closing the program's main window closes every application; the
        // last one to go ends the program.
        if (ZULManager) ZULManager->CloseAllApplications();
        return 0;
    case WM_ZUL_TEST_LIBRARY_BOXES:
        if (TestSeamsOn()) RaiseLibraryMessagesForTest();
        return 0;
    case WM_ZUL_TEST_PLAYER_ERROR:
        if (TestSeamsOn())
            std::thread([] {
                int answer = ShowPlayerError("C:\\Music\\broken.mp3", "Not supported format!", "&Previous");
                RecordEvent("player-error-answer " + std::to_string(answer));
            }).detach();
        return 0;
    case WM_ZUL_TEST_STOP_ON_MAIN_THREAD:
        if (TestSeamsOn()) EndCurrentReaderForTest();
        return 0;
    case WM_ZUL_TEST_SITE_PAGE: {
        if (!TestSeamsOn()) return 0;
        char name[256] = "";
        if (!GlobalGetAtomNameA(static_cast<ATOM>(lParam), name, sizeof name)) return 0;
        switch (wParam) {
        case kTestOpenPage:
            return OpenSitePage(name);
        case kTestClosePage:
            return CloseSitePage(name, nullptr);
        case kTestOpenClosePage:
            return OpenCloseSitePage(name);
        case kTestCloseInMain:
            return CloseSitePage(name, OpenSitePages().empty() ? nullptr : OpenSitePages().front());
        default:
            return 0;
        }
    }
    case WM_ZUL_TEST_THROW:
        if (TestSeamsOn()) throw std::runtime_error("test seam: failure in a window procedure");
        break;
    case WM_ZUL_TEST_BUSY:
        if (!TestSeamsOn()) break;
        Sleep(static_cast<DWORD>(std::min<WPARAM>(wParam, 30000)));
        return 0;
    case WM_ZUL_HANDOVER:
        ReceiveCommandLine(static_cast<int>(static_cast<INT_PTR>(wParam)));
        return 0;
    default:
        break;
    }
    return vcl::TForm::Dispatch(msg, wParam, lParam);
}

void TBackForm::ReceiveCommandLine(int kind) {
    std::string text = ReadHandOverText(GetHandle());
    RecordHandOver("1352 " + std::to_string(kind) + " " + text);
    if (ZULManager) ZULManager->OpenApplication(kind, text);
    if (!text.empty() && kind == zul::kAppPlayer) HandFileToPlayer(text, true);
}

void TBackForm::AppMessageHandler(MSG& msg, bool& handled) {
    const bool keyDown = msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN;
    if (keyDown) {
        const struct {
            std::uint16_t sc;
            int kind;
        } execs[] = {{SiteAppSettings.execPlayerShortCut, zul::kAppPlayer},
                     {SiteAppSettings.execBrowserShortCut, zul::kAppBrowser},
                     {SiteAppSettings.execDownloaderShortCut, zul::kAppDownloader}};
        for (const auto& e : execs) {
            if (ShortCutMatches(e.sc, msg.wParam)) {
                if (ZULManager) ZULManager->OpenApplication(e.kind, "");
                handled = true;
                return;
            }
        }
    }
    auto& pages = OpenSitePages();
    if (pages.empty()) return;
    HWND active = GetActiveWindow();
    if (msg.message == WM_SYSCOMMAND) {
        if ((msg.wParam & 0xFFF0) == SC_CLOSE && PageOfWindow(active)) {
            TerminateSiteApp();
            handled = true;
        }
        return;
    }
    if (!keyDown) return;
    switch (msg.wParam) {
    case VK_ESCAPE:
        if (PageOfWindow(active)) {
            DoHotKeyCommand(zul::kHotKeyMinimize);
            handled = true;
        }
        return;
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
        if (auto* p = PageOfWindow(active); p && p->PageName() == "PlayList") return;
        break;
    case VK_APPS: {
        TSiteMainPage* page = nullptr;
        for (auto* p : pages)
            if (p->HandleAllocated() && GetAncestor(p->GetHandle(), GA_ROOT) == active) page = p;
        // Site pages in design mode do not exist in this program yet: the first
        // page is never a design page.
        if (page && PlayerPopupMenu) {
            POINT origin{0, 0};
            ClientToScreen(active, &origin);
            PlayerPopupMenu->SetOptionsEnabled(true);
            PlayerPopupMenu->Popup(origin.x, origin.y, BackWindowHandle);
        }
        return;
    }
    case VK_F1: {
        TSiteMainPage* page = nullptr;
        for (auto* p : pages)
            if (p->HandleAllocated() && GetAncestor(p->GetHandle(), GA_ROOT) == active) page = p;
        std::string topic;
        if (page) {
            topic = page->PageName() == "PlayList" ? "::/playlist_properties.htm"
                    : page->PageName() == "SFX"    ? "::/SFX_application.htm"
                                                   : "::/About.htm";
        } else {
            char cls[450] = "";
            if (active) GetClassNameA(active, cls, sizeof cls);
            std::string c = cls;
            if (c == "TAdvancedFileOpenForm")
                topic = "::/Zul_browser.htm";
            else if (c == "IBrowserPreviewDialog")
                topic = "::/Preview.htm";
            else if (c == "ZULDownloaderForm")
                topic = "::/Zul_downloader.htm";
            else if (c == "TIPreferences") {
                PostMessageA(active, WM_ZUL_PREFERENCES_HELP, 0, 0);
                handled = true;
                return;
            } else
                return;
        }
        RunHelp(topic);
        handled = true;
        return;
    }
    default:
        break;
    }
    if (DialogActive) return;
    for (const TLocalHotKey& k : LocalHotKeys) {
        if (static_cast<WPARAM>(k.key) != msg.wParam) continue;
        if (KeyHeld(VK_SHIFT) != ((k.modifiers & 4) != 0) || KeyHeld(VK_MENU) != ((k.modifiers & 1) != 0) ||
            KeyHeld(VK_CONTROL) != ((k.modifiers & 2) != 0))
            continue;
        DoHotKeyCommand(k.id);
        handled = true;
        return;
    }
}

void TBackForm::DoHotKeyCommand(int id) {
    RecordEvent("hotkey " + std::to_string(id));
    if (OpenSitePages().empty() || HotKeyBusy) return;
    HotKeyBusy = true;
    struct Clear {
        ~Clear() { HotKeyBusy = false; }
    } clear;
    TAudioPlayerThread* thread = AudioPlayerThread;
    if (!AudioPlayer || !thread) return;
    auto millis = [](const zul::audio::PlayTime& hms) {
        return (hms[0] * 3600 + hms[1] * 60 + hms[2]) * 1000.0;
    };
    switch (id) {
    case zul::kHotKeyPlay:
        (void)thread->PostPlay();
        break;
    case zul::kHotKeyStop:
        (void)thread->PostStop();
        break;
    case zul::kHotKeyPause:
        (void)thread->PostPause();
        break;
    case zul::kHotKeyPrev:
        (void)thread->PostPrevious();
        break;
    case zul::kHotKeyNext:
        (void)thread->PostNext();
        break;
    case zul::kHotKeyOpen:
        BringPlayerToFront();
        (void)PlayLastOpened();
        break;
    case zul::kHotKeyMinimize:
        MinimizeSiteApp();
        break;
    case zul::kHotKeyPlList:
        OpenClosePlayListPage();
        BringPlayerToFront();
        break;
    case zul::kHotKeyClose:
        TerminateSiteApp();
        break;
    case zul::kHotKeyVolH:
    case zul::kHotKeyVolL: {
        long v = static_cast<long>(AudioPlayer->GetMonoVolume()) + (id == zul::kHotKeyVolH ? 6553 : -6553);
        v = v > 65535 ? 65535 : v < 0 ? 0 : v;
        AudioPlayer->SetMonoVolume(static_cast<std::uint16_t>(v));
        AudioPlayer->SendToListeners(WM_PLAYER_NOTIFY, kNotifyVolume, 0);
        break;
    }
    case zul::kHotKeyTimerH:
    case zul::kHotKeyTimerL: {
        double p = millis(AudioPlayer->GetCurPosition()), l = millis(AudioPlayer->GetPlayLength());
        if (l <= 0) break;
        double units = AudioPlayer->GetPlayLengthUnits();
        if (id == zul::kHotKeyTimerH && l > p + 10000)
            (void)thread->PostSeek(static_cast<int>((p + 10000) / l * units));
        if (id == zul::kHotKeyTimerL && p >= 10000)
            (void)thread->PostSeek(static_cast<int>((p - 10000) / l * units));
        break;
    }
    default:
        break; // Shadow, Preferences and anything else: nothing
    }
}

// ------------------------------------------------------------ free functions

void RegisterHotKeys(bool unregisterOnly) {
    LocalHotKeys.Clear();
    HWND back = BackWindowHandle;
    for (int i = 0; i < 15; ++i) {
        const int id = zul::kFirstHotKeyId + i;
        if (back) UnregisterHotKey(back, id);
        if (unregisterOnly) continue;
        const std::string& text = SiteAppSettings.globalHotKeys[static_cast<size_t>(i)];
        if (text.empty() || text == "None") continue;
        std::uint16_t sc = zul::TextToShortCut(text);
        if (sc == 0 || !back) continue;
        // A key that another program holds is refused silently.
        if (RegisterHotKey(back, id, zul::ModifierBits(sc), sc & 0xFF))
            RecordEvent("hotkey-registered " + std::to_string(id));
    }
    if (unregisterOnly) return;
    for (int i = 0; i < 15; ++i) {
        const std::string& text = SiteAppSettings.localHotKeys[static_cast<size_t>(i)];
        if (text.empty() || text == "None") continue;
        std::uint16_t sc = zul::TextToShortCut(text);
        if (sc == 0) continue;
        LocalHotKeys.Add(
            {static_cast<std::int32_t>(zul::ModifierBits(sc)), sc & 0xFF, zul::kFirstHotKeyId + i});
    }
}

void BringPlayerToFront() {
    auto& pages = OpenSitePages();
    if (pages.empty()) return;
    if (vcl::Application) vcl::Application->BringToFront();
    TSiteMainPage* page = pages.front();
    HWND h = page->GetHandle();
    if (page->HasOwnTaskbarButton() && IsIconic(h)) ShowWindow(h, SW_RESTORE);
    page->Show();
    SetForegroundWindow(GetAncestor(h, GA_ROOT));
}

void TrayIconNotify(UINT mouseMessage) {
    switch (mouseMessage) {
    case WM_LBUTTONUP:
        if (trayTimer) KillTimer(nullptr, trayTimer);
        trayTimer = SetTimer(nullptr, 1122, GetDoubleClickTime(), &TrayClickTimer);
        BringPlayerToFront();
        TrayClickPending = true;
        break;
    case WM_RBUTTONUP: {
        if (!PlayerPopupMenu) break;
        POINT pt;
        GetCursorPos(&pt);
        PlayerPopupMenu->SetOptionsEnabled(false);
        PlayerPopupMenu->Popup(pt.x, pt.y, BackWindowHandle);
        break;
    }
    default:
        break;
    }
}

void RunningCaptionChanged(const std::string& caption) {
    if (PluginsManagerWindow) PluginsManagerWindow->SetTitle(caption);
}
