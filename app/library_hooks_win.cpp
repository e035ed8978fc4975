#include "app/library_hooks_win.h"

#include "app/app_shell_win.h"
#include "app/back_window_win.h"
#include "app/last_opened_win.h"
#include "app/player_menu_win.h"
#include "app/player_error_win.h"
#include "audio/analyzer_win.h"
#include "audio/audio_player_win.h"
#include "audio/ra_player_win.h"
#include "browser/web_browse_list_win.h"
#include "core/main_thread_win.h"
#include "core/message_form_win.h"
#include "core/options.h"
#include "core/random_index.h"
#include "core/status_manager_win.h"
#include "core/util/pic_messages.h"
#include "download/download_manager_win.h"
#include "download/plugin_download_win.h"
#include "editor/skins/skin_hooks_win.h"
#include "library/password_form_win.h"
#include "library/password_list.h"
#include "library/plist_tree_win.h"
#include "net/bk_picture_win.h"
#include "net/file_stream.h"
#include "net/peer_fetch_win.h"
#include "net/status_sink.h"
#include "net/transfer_win.h"
#include "net/url_list_win.h"
#include "options/preferences_win.h"
#include "playlist/library_env.h"
#include "playlist/peer_client_win.h"
#include "playlist/plist.h"
#include "site/site_hooks.h"

#include <windows.h>

#include <memory>
#include <thread>

namespace {

void TransferWriteError(const std::string& text, const std::string& caption) {
    (void)MainMessageBox(0, text, caption, MB_OK | MB_ICONHAND, 0);
}

// A stream that could not copy its source in.
void StreamCopyFailed(const std::string&) {
    (void)MainMessageBoxNum(0, 20, MB_OK | MB_ICONHAND, 0);
}

// The front player's texts: status codes and values to the status manager,
// captions and the tray tool tip to the player application's shell.
class PlayerHost final : public AudioPlayerHost {
  public:
    void SetStatusCode(int code) override {
        RecordEvent("player-status " + std::to_string(code));
        if (StatusManager) StatusManager->SetStatusCode(code);
    }
    void SetStatusValue(const std::string& name, const std::string& value) override {
        if (name == "song") RecordEvent("player-song " + value);
        if (StatusManager) StatusManager->SetValue(name.c_str(), value.c_str());
    }
    void ResetStatusCode(int code) override {
        if (StatusManager) StatusManager->ResetStatusCode(code);
    }
    [[nodiscard]] bool HasShell() const override { return AppShell != nullptr; }
    void SetRunningCaption(const std::string& text) override {
        if (AppShell) AppShell->SetRuningCaptionText(text);
    }
    void SetCaptionFixedSection(const std::string& text) override {
        if (AppShell) AppShell->SetCaptionFixedSection(text);
    }
    void SetTrayToolTip(const std::string& text) override {
        if (AppShell) AppShell->SetSysTrayIconToolTip(text);
    }
    int ShowPlayerError(const std::string& location, const std::string& error,
                        const std::string& secondCaption) override {
        return ::ShowPlayerError(location, error, secondCaption);
    }
    void DownloadBackground(const std::string& picture) override {
        zul::net::DownloadPlayerBackground(picture);
    }
    void StorePlayerSetting(const std::string& key, const std::string& value) override {
        try {
            TIOption("PlayerSettings", key).SetText(value);
        } catch (const zul::OptionsWriteError&) {
            RecordEvent("player-setting-not-stored " + key);
        }
    }
    std::string ReadSetting(const std::string& section, const std::string& key) override {
        return TIOption(section, key).GetText();
    }
};
PlayerHost playerHost;

// What the network code reports: status codes and values to the status
// manager, numbered messages through the library's box. The library views do
// not exist yet, so no view has a busy indicator.
class NetStatus final : public zul::net::StatusSink {
  public:
    void SetStatusCode(int code) override {
        if (StatusManager) StatusManager->SetStatusCode(code);
    }
    void ResetStatusCode(int code) override {
        if (StatusManager) StatusManager->ResetStatusCode(code);
    }
    void SetStatusValue(const std::string& name, const std::string& value) override {
        if (StatusManager) StatusManager->SetValue(name.c_str(), value.c_str());
    }
    std::optional<std::string> StatusText(int code) override {
        if (!StatusManager) return std::nullopt;
        return std::string(StatusManager->GetStatusText(code).c_str());
    }
    void NumberedMessage(int number) override { plist::NumberedMessage(number); }
};
NetStatus netStatus;
// The thread that installed the hooks (the main thread) runs the login dialog of web and FTP folders.
std::unique_ptr<zul::MainThreadCallWindow> loginDialogThread;

} // namespace

void InstallLibraryHooks() {
    SetAudioPlayerHost(&playerHost);
    // A streaming player plug-in that is missing is fetched by the download
    // manager's plug-in download.
    SetStreamPluginDownload([](const std::string& kind) {
        RecordEvent("plugin-download " + kind);
        RunPluginDownload(kind);
    });
    plist::LibraryHooks& h = plist::Hooks();
    // The library asks with the plain flags: an OK button, no icon.
    h.numberedMessage = [](int number) { (void)MainMessageBoxNum(0, number, MB_OK, -1); };
    h.messageBox = [](const std::string& text, const std::string& caption) {
        (void)MainMessageBox(0, text, caption, MB_OK, 0);
    };
    h.randomIndex = [](int n) { return GetRandomIndex(n); };
    // The data-files folder comes from the options store (the library reads it
    // there when this hook is empty). The library tree is the play list
    // pane's: the special lists made on disk (the download lists, "Last
    // Opened") show in it at once. The tree builds its roots when a special
    // list is asked for before the pane was ever shown (a download that ends
    // with the play list page never opened), and the pane then finds them built.
    h.dataFilesSetting = nullptr;
    h.treeHasRoot = [](TPListTree* tree) { return tree && tree->LibraryRoot() != nullptr; };
    h.treeInitView = [](TPListTree* tree) {
        if (tree) tree->InitView();
    };
    h.treeAddRootChild = [](TPListTree* tree, const std::string& name, int image) {
        if (tree) (void)tree->AddLibraryRootChild(name, image);
    };

    zul::pic::SetPictureMessageHandler([](const std::string& text, const std::string& caption) {
        (void)MainMessageBox(0, text, caption, MB_OK | MB_ICONEXCLAMATION, 0);
    });
    zul::net::TIHTTPFTPThread::SetWriteErrorHook(&TransferWriteError);
    zul::net::TIAPIFileStream::SetCopyFailedHook(&StreamCopyFailed);
    // The network code reports through its status sink and finds a link's
    // address in the library's link table.
    zul::net::SetStatusSink(&netStatus);
    zul::net::SetLinkAddressSource(&GetNetworkLinkAddress);
    // Logins of web and FTP folders come from the password list or the login dialog.
    loginDialogThread = std::make_unique<zul::MainThreadCallWindow>();
    SetPasswordDialogThreadWindow(loginDialogThread->Handle());
    zul::net::SetListPasswordHooks(
        [](const std::string& list, const std::string& key, std::string& user, std::string& password,
           bool& remember, bool ask, bool mainThread) {
            return ReadListPassword(list, key, user, password, remember, ask, mainThread) == 1;
        },
        [](const std::string& key, const std::string& user, const std::string& password) {
            (void)zul::library::WriteListPassword(key, user, password);
        });

    // Other users' lists and files: the peer client with the transfer status
    // shown by the status manager; it asks for a protected share's password
    // in its own dialog on this (the main) thread.
    plist::PeerClientEnv peer;
    peer.statusCode = [](int code, bool set) {
        if (!StatusManager) return;
        if (set)
            StatusManager->SetStatusCode(code);
        else
            StatusManager->ResetStatusCode(code);
    };
    peer.statusValue = [](const std::string& name, const std::string& value) {
        if (StatusManager) StatusManager->SetValue(name.c_str(), value.c_str());
    };
    peer.peerPort = zul::net::PeerPort();
    // Files of other users and of the web that the library asks for become
    // download sessions.
    ConnectDownloadSessions(peer);
    // Web and FTP folder links keep their listings with the files buffer.
    plist::InstallPeerClient(std::move(peer), [] { return FilesBuffer; });
    // Other users' node icons the tree fetches go into the network cache.
    TPListTree::SetFilesBufferSource([] { return FilesBuffer; });
    // So do the browser's link lists.
    TWebBrowseListView::SetFilesBufferSource([] { return FilesBuffer; });

    // The site pages: a right click pops the player's menu up with its
    // options items; dropped files become the "Last Opened" list and play.
    zul::site::SetPlayerMenu([](int x, int y) {
        if (!PlayerPopupMenu) return;
        PlayerPopupMenu->SetOptionsEnabled(true);
        PlayerPopupMenu->Popup(x, y, BackWindowHandle);
    });
    zul::site::SetDroppedFiles([](const std::vector<std::string>& files) {
        ClearLastOpened();
        const int added = AddToLastOpened(files);
        (void)PlayLastOpenedItem(1);
        return added == -1 ? -1 : LastOpenedCount();
    });
    // The desktop figure opens its page of the Options dialog.
    zul::site::SetOptionsDialog([](const std::string& category) { OpenOptionsDialog(category); });
    // So does the spectrum analyzer's Options command.
    TiAnalizer::SetOptionsOpener([](const std::string& category) { OpenOptionsDialog(category); });
    // Winamp interface folders take the skin the options name as their pages load.
    zul::skins::InstallWinampSkinCheck();
}

void RemoveLibraryHooks() {
    zul::skins::RemoveWinampSkinCheck();
    zul::site::SetPlayerMenu(nullptr);
    TiAnalizer::SetOptionsOpener(nullptr);
    zul::site::SetDroppedFiles(nullptr);
    zul::site::SetOptionsDialog(nullptr);
    TPListTree::SetFilesBufferSource(nullptr);
    TWebBrowseListView::SetFilesBufferSource(nullptr);
    plist::UninstallPeerClient();
    SetStreamPluginDownload(nullptr);
    SetAudioPlayerHost(nullptr);
    plist::LibraryHooks& h = plist::Hooks();
    h.numberedMessage = nullptr;
    h.messageBox = nullptr;
    h.randomIndex = nullptr;
    h.treeHasRoot = nullptr;
    h.treeInitView = nullptr;
    h.treeAddRootChild = nullptr;
    zul::pic::SetPictureMessageHandler(nullptr);
    zul::net::TIHTTPFTPThread::SetWriteErrorHook(nullptr);
    zul::net::TIAPIFileStream::SetCopyFailedHook(nullptr);
    zul::net::SetLinkAddressSource(nullptr);
    zul::net::SetStatusSink(nullptr);
    zul::net::SetListPasswordHooks(nullptr, nullptr);
    SetPasswordDialogThreadWindow(nullptr);
    FreePasswordForm();
    loginDialogThread.reset();
}

void RaiseLibraryMessagesForTest() {
    // A worker thread, as the libraries' own threads would: each box is shown
    // on the main thread and answered there before the next one is asked for.
    std::thread([] {
        plist::NumberedMessage(7);
        plist::ShowMessageBox("Playlist library message", "Playlist caption");
        zul::pic::ShowPictureMessage("Picture library message", "Picture caption");
    }).detach();
}
