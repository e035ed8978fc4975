// The player plug-in download (form "Download Plugin"): fetches a missing
// streaming player plug-in in two steps, a redirect file found under the
// configured address ([PlayerSettings] PluginRedirectUrl, then the plug-in's
// name and "redirect.txt") whose text is the address of the plug-in's zip
// archive, then the archive; unpacks the archive into a download folder in
// the temporary folder, copies the plug-in's library (its kind and
// "PLUG.DLL") into the program's Plugins folder, loads it and lets it install
// itself through its export "PluginInstall".
//
// What comes from the network decides no path: the archive's local name must
// be a plain file name; an archive is unpacked only when every entry's name
// stays inside the download folder and it holds the library of the kind that
// was asked for; the library installed must be a streaming plug-in (it
// exports "PluginInterface" and "PluginInstall"), else it is removed again.
//
// Threads: the form lives on the main thread. The transfers' threads only
// post to the form (the loaded messages, and a note that the status text or
// the progress changed); the form frees its transfers before anything else
// when it goes, which waits for their threads.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "download/download_messages.h"
#include "platform/vcl/vcl_win.h"

namespace zul::net {
class TIHTTPFTPStream;
}

class TDownloadPlugin : public vcl::TForm {
  public:
    explicit TDownloadPlugin(vcl::TForm* owner = nullptr);
    ~TDownloadPlugin() override;

    void SetPluginName(const std::string& name) { pluginName_ = name; }

    vcl::TLabel Label1, Label3, Label2;
    vcl::TProgressBar ProgressBar1;
    vcl::TLabel Label4;
    vcl::TButton Button1, Button2;
    vcl::TTimer Timer1;

    void Button1Click();
    void Button2Click();

    // What the form holds, for tests.
    [[nodiscard]] bool Busy() const noexcept { return busy_; }
    [[nodiscard]] const std::string& DownloadFolder() const noexcept { return downloadFolder_; }

  protected:
    void CreateParams(vcl::TCreateParams& p) override;
    LRESULT Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void DoShow() override;
    void DoClose() override;

  private:
    std::unique_ptr<zul::net::TIHTTPFTPStream> StartTransfer(const std::string& url, const std::string& file,
                                                             UINT doneMessage, bool progress);
    void RedirectLoaded();
    void ArchiveLoaded();
    void Timer1Timer();
    void ShowNews();
    // Shows numbered message n and closes the form.
    void Fail(int number);
    void RemoveDownloadFolder();

    std::string pluginName_;
    std::unique_ptr<zul::net::TIHTTPFTPStream> redirect_, archive_;
    std::string localFile_;
    std::string downloadFolder_;
    std::string temporaryFolder_;
    std::atomic<bool> cancelled_{false};
    bool busy_ = false;

    // Filled by the transfers' threads, shown by the form.
    std::mutex newsLock_;
    std::string statusText_;
    std::int64_t loaded_ = 0, total_ = 0;
    bool statusChanged_ = false;
};

// The player plug-in download as the streaming player asks for it: the form
// made for the kind, shown modally and freed.
void RunPluginDownload(const std::string& kind);
