// The preview window: window class "IBrowserPreviewDialog", opened for a media
// link that a browser caught. It shows the link, plays it through the front
// player while the player buffers it in a stream file, and keeps the file:
// it copies what the player buffered when that is whole, or queues a download
// of the link with the download manager, into the data-files folder or a
// file the user names; or it hands the link to the player application.
//
// The window reaches the player only through its operations and hears from
// it through the notifications it listens to; everything runs on the
// user-interface thread. Each request makes a new window; the windows are
// owned by this module and freed (after they closed) from a posted call.
#pragma once

#include "core/util/handle_win.h"
#include "download/ibutton_win.h"
#include "download/preview_link.h"
#include "platform/picture/picture.h"
#include "platform/vcl/vcl_win.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class TUniScroll;

// The link of the window: URL, content type (or the extension given instead),
// the download folder, and the stream file in which the player buffers it.
struct TFileInfo {
    std::string url, contentType, downloadFolder, streamFile;
};

class TPrevDownloadForm : public vcl::TForm {
  public:
    TPrevDownloadForm();
    ~TPrevDownloadForm() override;

    // Shows the window for a link: resets the display, reads the download
    // folder again, and fills the edits and the caption.
    void ShowFor(const std::string& url, const std::string& contentType);

    // The commands of the buttons and keys.
    void PlayPauseBtnClick();
    void DownloadSaveBtnClick();
    void ToBtnClick();
    void OpenZulBtnClick();
    void CancelBtnClick();
    void BrowseDownloadFoldeBtnClick();
    void HelpBtnClick();
    void MinimBtnClick();
    void TimeLblClick();

    // What a test (or the program) reads of the window.
    [[nodiscard]] const TFileInfo& FileInfo() const { return info_; }
    [[nodiscard]] bool Started() const { return started_; }
    [[nodiscard]] bool Playing() const { return playing_; }
    [[nodiscard]] bool Paused() const { return paused_; }
    [[nodiscard]] bool ElementAdded() const { return elementAdded_; }
    [[nodiscard]] std::string TimeText() const { return TimeLbl.GetText(); }
    [[nodiscard]] TIButton* Button(const std::string& name) const;
    [[nodiscard]] TUniScroll* PositionBar() const { return positionBar_.get(); }
    [[nodiscard]] TUniScroll* VolumeBar() const { return volumeBar_.get(); }

    vcl::TEdit URLEdt{this}, DownloadEdt{this};
    vcl::TLabel StatusLbl{this};
    class ClickLabel : public vcl::TLabel {
      public:
        explicit ClickLabel(vcl::TWinControl* parent) : vcl::TLabel(parent) {}
        std::function<void()> onClick;

      protected:
        void CreateParams(vcl::TCreateParams& p) override;
        void Notify(WORD code) override;
    };
    ClickLabel TimeLbl{this};
    // The key buttons, below the visible area: only their keys act.
    vcl::TButton Button3{this}, Button4{this}, Button5{this}, Button6{this}, Button1{this};

    // The save dialog of "to" (folder, file name, filter): the chosen path,
    // none when cancelled; and the folder picker of "Browse". Replaceable for tests.
    std::function<std::optional<std::string>(const std::string& folder, const std::string& name,
                                             const std::string& filter)>
        pickSaveName;
    std::function<std::optional<std::string>(const std::string& start)> pickFolder;

  protected:
    void CreateParams(vcl::TCreateParams& p) override;
    void CreateWnd() override;
    LRESULT Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void Paint(HDC dc) override;
    void DoClose() override;

  private:
    void MakeButtons();
    void BuildSkin();
    void PlaceControls();
    void SetRegion();
    void OnPlayerNotify(WPARAM code, LPARAM lParam);
    void RefreshVolumeBar();
    void ResetDisplay();
    void StopPreview();
    void RemoveAddedElement();
    void DeleteStreamFile();
    // Answers the overwrite question for an existing target: false when the
    // command ends; the target may change (Rename).
    bool AskOverwrite(std::string& target);
    void KeepFile(const std::string& target);
    // Copies the player's stream file to the target, never over a file that
    // exists; false when nothing was copied.
    bool CopyStreamFile(const std::string& target);
    void AddToDownloaded(const std::string& target);
    void QueueDownload(const std::string& target);
    void SetPlayButton(bool pause);
    // The background as a brush, for the labels that show it through.
    HBRUSH LabelBrush();

    TFileInfo info_;
    std::unique_ptr<TIButton> play_, download_, cancel_, open_, browse_, close_, minimize_, help_, to_;
    std::unique_ptr<TUniScroll> positionBar_, volumeBar_;
    bool started_ = false, playing_ = false, paused_ = false, ended_ = false;
    bool elementAdded_ = false, noStreamFile_ = false, showElapsed_ = false;
    bool dragging_ = false;
    POINT dragFrom_{};
    void* element_ = nullptr;
    HWND foreground_ = nullptr;
    HICON icon_ = nullptr;
    UniqueBrush labelBrush_;
    bool closed_ = false;
};

// What the window reaches of the program above it: the player application
// (opened and brought to the front), its "Last Opened" list, and the help.
// Set by the program at start-up; a hook left empty does nothing.
struct PreviewHooks {
    std::function<void()> openPlayer;
    std::function<void()> clearLastOpened;
    std::function<void(const std::string& location)> addToLastOpened;
    std::function<void(int n)> playLastOpenedItem;
    std::function<void(const std::string& topic)> runHelp;
};
void SetPreviewHooks(PreviewHooks hooks);

// The latest preview window, while it is open.
extern TPrevDownloadForm* PrevDownloadForm;

// Opens a preview window for the command-line text that follows "/*PREVIEW"
// (see ParsePreviewCommand). When no window opens (no text, or no URL in
// it), a placeholder joins and leaves the applications registry, so the
// program ends when no other application is open.
void OpenPreviewWindow(const std::string& text);
