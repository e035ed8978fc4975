// The browser window's source windows: the side-tool base (a main control,
// a tool beside it behind a splitter, a toggle button on the splitter), the
// URL list that collects chosen addresses, and the Local, HTTP, FTP and Radio
// windows that fill the window's tabs. Each window holds its tab's settings
// until its tab is first shown (SetupTab) and writes back what it holds, or
// what the user changed, when the browser window closes.
#pragma once

#include <windows.h>

#include "browser/local_files_win.h"
#include "browser/source_tabs.h"
#include "browser/web_pane_win.h"
#include "platform/vcl/vcl_win.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TParamExchange;

using TNotifyEvent = std::function<void(void* sender)>;

struct TAddToolParams {
    std::int32_t Align = 0; // 1 top, 2 bottom, 3 left, 4 right (low byte)
    std::int32_t ToolSize = 0;
    std::int32_t InitOpen = 0; // 1: the tool starts shown (low byte)
    std::int32_t ButtonSize = 0;
};

class TAddToolWnd;

// The strip between tool and main control; dragging it sizes the tool.
class TToolSplitter : public vcl::TCustomControl {
  public:
    explicit TToolSplitter(TAddToolWnd* owner);
    int minSize = 18;

  protected:
    void CreateParams(vcl::TCreateParams& p) override;
    LRESULT Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void Paint(HDC dc) override;

  private:
    TAddToolWnd* owner_;
    bool dragging_ = false;
    int grabbedAt_ = 0, startSize_ = 0;
};

class TAddToolWnd : public vcl::TPanel {
  public:
    explicit TAddToolWnd(vcl::TWinControl* owner);
    ~TAddToolWnd() override;

    [[nodiscard]] bool AttachTools(vcl::TWinControl* main, vcl::TWinControl* tool,
                                   const TAddToolParams& params);
    void ShowTool();
    void HideTool();
    [[nodiscard]] bool IsToolShown() const { return shown_; }
    [[nodiscard]] int ToolSize() const { return params_.ToolSize; }
    [[nodiscard]] const TAddToolParams& Params() const { return params_; }
    [[nodiscard]] vcl::TButton& ToggleButton() { return toggle_; }
    [[nodiscard]] TToolSplitter* Splitter() const { return splitter_.get(); }
    [[nodiscard]] vcl::TWinControl* Tool() const { return tool_; }

    TNotifyEvent OnToolToggled, OnToolResized;

  protected:
    void Resize() override;
    // The toggle button's text stands for the subclass's glyph.
    void SetToggleGlyph(const std::string& name);

  private:
    friend class TToolSplitter;
    void Arrange();
    void PlaceToggle();
    void SplitterDragged(int size, bool ended);
    [[nodiscard]] bool Horizontal() const {
        return (params_.Align & 0xff) == 1 || (params_.Align & 0xff) == 2;
    }

    vcl::TButton toggle_;
    bool shown_ = false;
    vcl::TWinControl* main_ = nullptr;
    vcl::TWinControl* tool_ = nullptr;
    std::unique_ptr<TToolSplitter> splitter_;
    TAddToolParams params_;
    std::string glyph_;
};

// A report-style list view of the URL list.
class TUrlListView : public vcl::TWinControl {
  public:
    explicit TUrlListView(vcl::TWinControl* parent) : vcl::TWinControl(parent) {}
    std::function<void(WORD key)> onKey;
    std::function<void(int x, int y)> onContextMenu;

  protected:
    void CreateParams(vcl::TCreateParams& p) override;
    bool Notified(const NMHDR& header, LRESULT& result) override;
    LRESULT Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) override;
};

class TFileListSelectWnd : public vcl::TPanel {
  public:
    explicit TFileListSelectWnd(vcl::TWinControl* owner);
    ~TFileListSelectWnd() override;

    void AddUrl(const std::string& address, const std::string& contentType);
    void AddFile(const std::string& path) { AddUrl(path, ""); }
    int GetUrls(std::vector<std::string>& urls, std::vector<std::string>* types) const;
    void ClearUrls();
    void SetDownloadVisible(bool visible);
    [[nodiscard]] int Count() const { return static_cast<int>(rows_.size()); }
    [[nodiscard]] std::string Caption(int i) const { return rows_.at(static_cast<std::size_t>(i)).name; }
    void SelectAll();
    // What the Delete key does to the selected rows.
    void DeleteSelected();
    void SetSelected(int i, bool on);
    [[nodiscard]] int SelectedIndex() const;

    TNotifyEvent OnPlayUrls, OnDownloadUrls;

    [[nodiscard]] vcl::TButton& PlayButton() { return play_; }
    [[nodiscard]] vcl::TButton& DownloadButton() { return download_; }
    [[nodiscard]] TUrlListView& List() { return list_; }

  protected:
    void CreateWnd() override;
    void Resize() override;
    LRESULT Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) override;

  private:
    void Layout();
    void Fill();
    void Key(WORD key);
    TUrlListView list_;
    std::vector<zul::browser::UrlListRow> rows_;
    std::vector<std::string> types_;
    vcl::TButton play_, download_;
    bool downloadVisible_ = true;
};

// A source window whose main control is a web pane: its settings, and the
// pane's page reports passed up.
class TFileOpenPaneWnd : public TAddToolWnd {
  public:
    void OpenUrl(const std::string& address) { pane_.SetAddressAndGo(address); }
    [[nodiscard]] bool IsCloseOnSelect() const { return pane_.CloseOnSelect(); }
    [[nodiscard]] TUniWebBrowserWnd& Pane() { return pane_; }

    TNotifyEvent OnCloseRequest;
    TURLsEvent OnUrlsChosen;
    TTextEvent OnPageRequest, OnPageComplete, OnPageStatus, OnPageTitle;

  protected:
    explicit TFileOpenPaneWnd(vcl::TWinControl* owner);
    void ReadPaneTab(const TParamExchange& settings);
    // Before the tab was set up, the values read are written.
    void WritePaneTab(TParamExchange& settings) const;
    // Arranges pane and tool, builds the pane and connects its reports.
    void SetUpPane(vcl::TWinControl& tool);
    virtual void PaneChose(const std::vector<std::string>& urls, const std::vector<std::string>* types) = 0;

    bool setUp_ = false;
    bool initOpen_ = false, closeRead_ = false;
    int toolWidth_ = 80;
    TUniWebBrowserWnd pane_;
};

// The HTTP and FTP windows: a web pane with the URL list at the bottom.
class TFileOpenWebWnd : public TFileOpenPaneWnd {
  public:
    void ReadTabSettings(const TParamExchange& settings) { ReadPaneTab(settings); }
    void WriteTabSettings(TParamExchange& settings) const { WritePaneTab(settings); }
    void SetupTab();
    [[nodiscard]] TFileListSelectWnd& UrlList() { return list_; }

  protected:
    TFileOpenWebWnd(vcl::TWinControl* owner, bool ftp);

  private:
    void PaneChose(const std::vector<std::string>& urls, const std::vector<std::string>* types) override;
    void HandOver(bool download);
    bool ftp_;
    TFileListSelectWnd list_;
};

class TFileOpenHttpWnd : public TFileOpenWebWnd {
  public:
    explicit TFileOpenHttpWnd(vcl::TWinControl* owner) : TFileOpenWebWnd(owner, false) {}
};
class TFileOpenFtpWnd : public TFileOpenWebWnd {
  public:
    explicit TFileOpenFtpWnd(vcl::TWinControl* owner) : TFileOpenWebWnd(owner, true) {}
};

// Seven channel slots that keep stream addresses.
class TFOIRadioPanel : public vcl::TPanel {
  public:
    explicit TFOIRadioPanel(vcl::TWinControl* owner);
    ~TFOIRadioPanel() override;

    void SetChannelUrl(int n, const std::string& address, bool show);
    void SelectChannel(int n);
    void StoreChannelUrl(const std::string& address);
    [[nodiscard]] std::string ChannelUrl(int n) const;
    [[nodiscard]] int SelectedChannel() const; // 1 to 7, 0 none
    void ReadChannels(const TParamExchange& settings);
    void WriteChannels(TParamExchange& settings) const;

    // What the buttons do (the flat buttons' clicks).
    void ChannelClick(int n);
    void PlayClick(int n);
    void EditClick(bool down);
    [[nodiscard]] vcl::TEdit& AddressEdit() { return edit_; }
    [[nodiscard]] vcl::TClickButton& ChannelButton(int n) {
        return *channels_.at(static_cast<std::size_t>(n - 1));
    }
    [[nodiscard]] vcl::TButton& PlayButton(int n) { return *plays_.at(static_cast<std::size_t>(n - 1)); }
    [[nodiscard]] vcl::TClickButton& EditButton() { return editButton_; }

    TTextEvent OnPlayChannel;

  protected:
    void CreateWnd() override;
    void Resize() override;

  private:
    std::unique_ptr<TParamExchange> urls_;
    std::vector<std::unique_ptr<vcl::TClickButton>> channels_;
    std::vector<std::unique_ptr<vcl::TButton>> plays_;
    vcl::TEdit edit_;
    vcl::TClickButton editButton_;
};

class TFileOpenRadioWnd : public TFileOpenPaneWnd {
  public:
    explicit TFileOpenRadioWnd(vcl::TWinControl* owner);
    void ReadTabSettings(const TParamExchange& settings);
    void WriteTabSettings(TParamExchange& settings) const;
    void SetupTab();
    [[nodiscard]] TFOIRadioPanel& Channels() { return channels_; }

  private:
    void PaneChose(const std::vector<std::string>& urls, const std::vector<std::string>* types) override;
    TFOIRadioPanel channels_;
};

// The Local tab: the local files panel with the URL list at the bottom.
// Chosen paths are collected in the list while it is shown, or handed up at
// once; the panel's keys of [LocalSettings] go to the panel as they are read.
class TFileOpenLocalWnd : public TAddToolWnd {
  public:
    explicit TFileOpenLocalWnd(vcl::TWinControl* owner);
    ~TFileOpenLocalWnd() override;
    void ReadTabSettings(const TParamExchange& settings);
    void WriteTabSettings(TParamExchange& settings) const;
    void SetupTab();
    // The panel's boxes once the tab was set up, the values read before.
    [[nodiscard]] bool KeepStructure() const;
    [[nodiscard]] bool RecurseSubDirs() const;
    [[nodiscard]] const std::string& InitDir() const { return initDir_; }
    [[nodiscard]] TFileListSelectWnd& UrlList() { return list_; }
    [[nodiscard]] TFOLocalFiles& Files() { return *files_; }
    // The panel's report of chosen paths.
    void FilesChosen(const std::vector<std::string>& paths);

    TNotifyEvent OnCloseRequest;
    TURLsEvent OnUrlsChosen;
    // "Open In New Window" on a folder.
    TTextEvent OnOpenInNewWindow;

  private:
    void Play();
    bool setUp_ = false;
    bool initOpen_ = false;
    int toolWidth_ = 80;
    bool keepStructure_ = false, recurseSubDirs_ = false;
    std::string initDir_;
    std::unique_ptr<TFOLocalFiles> files_;
    TFileListSelectWnd list_;
};
