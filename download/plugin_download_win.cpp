#include "download/plugin_download_win.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

#include "audio/foreign_guard_win.h"
#include "core/app_frame_win.h"
#include "core/archive_win.h"
#include "core/message_form_win.h"
#include "core/options.h"
#include "download/plugin_download.h"
#include "net/proxy_settings.h"
#include "net/transfer_win.h"
#include "platform/unzip32/zip_archive.h"
#include "playlist/plist.h"

namespace {

using StreamPluginInstallFn = std::int32_t(WINAPI*)(const char* downloadFolder);

constexpr std::int32_t kResumeOverlap = 4096;
// An archive larger than this is no player plug-in.
constexpr std::uintmax_t kMaxArchive = 256u << 20;

bool FolderExists(const std::string& path) {
    const DWORD a = GetFileAttributesA(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

bool MakeFolders(const std::string& path) {
    if (path.empty() || FolderExists(path)) return true;
    const auto cut = path.find_last_of('\\');
    if (cut != std::string::npos && cut > 0 && path[cut - 1] != ':' && !MakeFolders(path.substr(0, cut)))
        return false;
    return CreateDirectoryA(path.c_str(), nullptr) || FolderExists(path);
}

// Creates the file empty (or empties it); false when it cannot be.
bool CreateEmpty(const std::string& path) {
    HANDLE f = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) return false;
    CloseHandle(f);
    return true;
}

bool ReadWhole(const std::string& path, std::string& out, std::uintmax_t max) {
    std::ifstream f(path, std::ios::binary | std::ios::ate);
    if (!f) return false;
    const auto size = static_cast<std::uintmax_t>(f.tellg());
    if (size > max) return false;
    f.seekg(0);
    out.assign(std::istreambuf_iterator<char>(f), {});
    return f.good() || f.eof();
}

// Deletes a folder and everything in it; false when something stayed.
bool DeleteFolder(std::string folder, int depth) {
    if (folder.empty()) return false;
    if (folder.back() != '\\') folder += '\\';
    WIN32_FIND_DATAA fd;
    HANDLE find = FindFirstFileA((folder + "*").c_str(), &fd);
    bool ok = true;
    if (find != INVALID_HANDLE_VALUE) {
        do {
            const std::string name = fd.cFileName;
            if (name == "." || name == "..") continue;
            const std::string path = folder + name;
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                ok = DeleteFolder(path, depth + 1) && ok;
            } else if (!DeleteFileA(path.c_str())) {
                // A read-only file gets normal attributes and goes; one whose
                // attributes cannot change ends the deletion.
                if (!SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL)) {
                    ok = false;
                    break;
                }
                ok = DeleteFileA(path.c_str()) && ok;
            }
        } while (FindNextFileA(find, &fd));
        FindClose(find);
    }
    if (!ok) return false;
    bool removed = RemoveDirectoryA(folder.c_str()) != 0;
    if (depth == 0 && !removed) {
        folder.pop_back();
        removed = RemoveDirectoryA(folder.c_str()) != 0;
    }
    return removed;
}

} // namespace

TDownloadPlugin::TDownloadPlugin(vcl::TForm* owner)
    : vcl::TForm(owner), Label1(this), Label3(this), Label2(this), ProgressBar1(this), Label4(this),
      Button1(this), Button2(this) {
    windowClassName = "TDownloadPlugin";
    borderStyle = vcl::TBorderStyle::Dialog;
    centerOnScreen = true;
    SetCaption("Download Plugin");
    SetClientSize(379, 107);
    Label1.SetBounds(32, 8, 0, 0);
    Label1.SetCaption("To play the file you've selected ZUL Player needs  to download");
    Label3.SetBounds(16, 24, 0, 0);
    Label3.SetCaption("correspondent plugin!");
    Label2.SetBounds(136, 24, 0, 0);
    Label2.SetCaption("Do you want to download now?");
    ProgressBar1.SetBounds(16, 56, 265, 16);
    ProgressBar1.SetRange(0, 0);
    Label4.SetAutoSize(false);
    Label4.SetBounds(8, 80, 281, 13);
    Button1.SetBounds(296, 40, 75, 25);
    Button1.SetText("&Download");
    Button1.SetVisible(true);
    Button1.SetTabOrder(0);
    Button1.onClick = [this] { Button1Click(); };
    Button2.SetBounds(296, 72, 75, 25);
    Button2.SetText("&Cancel");
    Button2.SetVisible(true);
    Button2.SetTabOrder(1);
    Button2.modalResult = 2;
    Button2.isCancel = true;
    Button2.onClick = [this] { Button2Click(); };
    SetActiveControl(&Button1);
    Timer1.SetEnabled(false);
    Timer1.onTimer = [this] { Timer1Timer(); };
}

TDownloadPlugin::~TDownloadPlugin() {
    // The transfers' threads end before the form they post to goes.
    cancelled_ = true;
    redirect_.reset();
    archive_.reset();
    Timer1.SetEnabled(false);
}

void TDownloadPlugin::CreateParams(vcl::TCreateParams& p) {
    vcl::TForm::CreateParams(p);
    p.style |= WS_MINIMIZEBOX;
}

void TDownloadPlugin::DoShow() {
    if (IAppRegistry* registry = zul::AppRegistry()) registry->AddDialogWindow(GetHandle());
}

void TDownloadPlugin::DoClose() {
    if (IAppRegistry* registry = zul::AppRegistry()) registry->RemoveDialogWindow(GetHandle());
}

LRESULT TDownloadPlugin::Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_PLUGIN_REDIRECT_LOADED:
        if (!cancelled_) RedirectLoaded();
        return 0;
    case WM_PLUGIN_ARCHIVE_LOADED:
        if (!cancelled_) ArchiveLoaded();
        return 0;
    case WM_PLUGIN_TRANSFER_NEWS:
        ShowNews();
        return 0;
    default:
        return vcl::TForm::Dispatch(msg, wParam, lParam);
    }
}

void TDownloadPlugin::Fail(int number) {
    (void)MainMessageBoxNum(0, number, 0, -1);
    Close();
}

std::unique_ptr<zul::net::TIHTTPFTPStream> TDownloadPlugin::StartTransfer(const std::string& url,
                                                                          const std::string& file,
                                                                          UINT doneMessage, bool progress) {
    auto stream = std::make_unique<zul::net::TIHTTPFTPStream>("", "", file);
    stream->SetOptions(GetInternetClientOptions(-1));
    stream->ResumeRollback = kResumeOverlap;
    stream->Complete = false;
    stream->FileLocation = url;
    stream->Mode = zul::net::kModeFile;
    const HWND form = GetHandle();
    stream->OnStatus = [this, form](zul::net::TIHTTPFTPStream*, int type, const std::string& text) {
        using namespace zul::net;
        if (type != kTransferConnecting && type != kTransferDone && type != kTransferProgress &&
            type != kTransferError)
            return;
        {
            std::lock_guard guard(newsLock_);
            statusText_ = text;
            statusChanged_ = true;
        }
        PostMessageA(form, WM_PLUGIN_TRANSFER_NEWS, 0, 0);
    };
    stream->OnTransferDone = [this, form, doneMessage](zul::net::TIHTTPFTPStream*) {
        if (!cancelled_) PostMessageA(form, doneMessage, 0, 0);
    };
    if (progress) {
        stream->OnPacketReceived = [this, form](zul::net::TIHTTPFTPStream* s, std::int64_t, std::int32_t,
                                                const void*, std::int32_t) {
            {
                std::lock_guard guard(newsLock_);
                total_ = s->GetFullSize();
                loaded_ = s->GetLoadedSize();
            }
            PostMessageA(form, WM_PLUGIN_TRANSFER_NEWS, 0, 0);
        };
    }
    stream->Refresh(false);
    return stream;
}

void TDownloadPlugin::ShowNews() {
    std::string text;
    bool changed = false;
    std::int64_t loaded = 0, total = 0;
    {
        std::lock_guard guard(newsLock_);
        text = statusText_;
        changed = statusChanged_;
        statusChanged_ = false;
        loaded = loaded_;
        total = total_;
    }
    if (changed) Label4.SetText(text);
    if (total <= 0) return;
    if (ProgressBar1.Max() == 0)
        ProgressBar1.SetRange(0, static_cast<int>(std::min<std::int64_t>(total, INT32_MAX)));
    ProgressBar1.SetPosition(static_cast<int>(std::min<std::int64_t>(loaded, INT32_MAX)));
}

// ------------------------------------------------------------- the steps

void TDownloadPlugin::Button1Click() {
    if (busy_) return;
    busy_ = true;
    char temp[500] = {};
    const DWORD n = GetTempPathA(sizeof temp, temp);
    if (n == 0 || n >= sizeof temp) return Fail(30);
    temporaryFolder_ = temp;
    downloadFolder_ = temporaryFolder_ + pluginName_ + "Plugin";
    if (!FolderExists(downloadFolder_) && !CreateDirectoryA(downloadFolder_.c_str(), nullptr))
        return Fail(28);
    const std::string prefix = TIOption("PlayerSettings", "PluginRedirectUrl").GetText();
    if (prefix.empty()) return Fail(31);
    const std::string url = zul::download::RedirectUrl(prefix, pluginName_);
    localFile_ = downloadFolder_ + "\\redirect.txt";
    if (!CreateEmpty(localFile_)) return Fail(28);
    redirect_ = StartTransfer(url, localFile_, WM_PLUGIN_REDIRECT_LOADED, false);
    cancelled_ = false;
}

void TDownloadPlugin::RedirectLoaded() {
    const bool arrived = redirect_ && redirect_->GetTransferResult() == 0 && redirect_->IsTransferDone();
    // The transfer is over: its file is let go before it is read.
    redirect_.reset();
    std::string content;
    if (!arrived || !ReadWhole(localFile_, content, 1u << 16)) return Fail(27);
    const std::string url = zul::download::ArchiveUrlOf(content);
    const std::string name = zul::download::ArchiveFileName(url);
    if (name.empty()) return Fail(28);
    localFile_ = downloadFolder_ + "\\" + name;
    if (!CreateEmpty(localFile_)) return Fail(28);
    archive_ = StartTransfer(url, localFile_, WM_PLUGIN_ARCHIVE_LOADED, true);
}

void TDownloadPlugin::ArchiveLoaded() {
    const bool arrived = archive_ && archive_->GetTransferResult() == 0 && archive_->IsTransferDone();
    archive_.reset();
    if (!arrived) return Fail(29);
    Timer1.SetEnabled(true);
}

void TDownloadPlugin::Timer1Timer() {
    Timer1.SetEnabled(false);
    // The archive is looked at before anything of it is written: it must be
    // the plug-in asked for, and every entry must stay in the download folder.
    std::string bytes;
    std::string why;
    std::optional<std::vector<zul::zip::Entry>> entries;
    if (ReadWhole(localFile_, bytes, kMaxArchive))
        entries = zul::zip::ReadDirectory({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()},
                                          &why);
    if (entries) why = zul::download::RefusalOf(*entries, pluginName_);
    if (!entries || !why.empty()) {
        RemoveDownloadFolder();
        return Fail(32);
    }
    if (UnzipArchive(localFile_, downloadFolder_) == 1) {
        const std::string plugins = TPList::GetProgramDir() + "\\Plugins";
        const std::string library = zul::download::PluginLibraryName(pluginName_);
        const std::string installed = plugins + "\\" + library;
        const std::string unpacked = downloadFolder_ + "\\" + library;
        (void)MakeFolders(plugins);
        if (GetFileAttributesA(installed.c_str()) != INVALID_FILE_ATTRIBUTES) DeleteFileA(installed.c_str());
        (void)CopyFileA(unpacked.c_str(), installed.c_str(), FALSE);
        if (HMODULE module = LoadLibraryA(installed.c_str())) {
            const auto install = reinterpret_cast<StreamPluginInstallFn>(
                reinterpret_cast<void*>(GetProcAddress(module, "PluginInstall")));
            // Only a streaming player plug-in stays installed.
            if (!install || !GetProcAddress(module, "PluginInterface")) {
                FreeLibrary(module);
                DeleteFileA(installed.c_str());
                return Fail(32);
            }
            // A plug-in that faults while it installs has failed to install.
            std::int32_t result = -1;
            const bool ran = zul::audio::CallGuarded(zul::audio::RangeOfModule(module),
                                                     [&] { result = install(downloadFolder_.c_str()); });
            if (!ran || result == -1) return Fail(33);
        }
    }
    TIOption names("PlayerDownloadablePlugins", "Names");
    names.SetText(zul::download::NamesWith(names.GetText(), pluginName_));
    RemoveDownloadFolder();
    Close();
}

void TDownloadPlugin::RemoveDownloadFolder() {
    if (zul::download::LiesInside(downloadFolder_, temporaryFolder_)) (void)DeleteFolder(downloadFolder_, 0);
}

void TDownloadPlugin::Button2Click() {
    cancelled_ = true;
    redirect_.reset();
    archive_.reset();
    busy_ = false;
    Close();
}

void RunPluginDownload(const std::string& kind) {
    auto form = std::make_unique<TDownloadPlugin>();
    form->SetPluginName(kind);
    (void)form->ShowModal();
}
