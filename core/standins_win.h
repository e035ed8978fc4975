// The least of the neighbouring subsystems that the application core calls,
// under the names those subsystems give them. Each is replaced when its
// subsystem lands. None of them pretends to have done work it cannot do: the
// site page is a plain window that carries the page's name, and the windows of
// applications that do not exist yet only register as their kind.
#pragma once

#include "platform/vcl/vcl_win.h"

#include <memory>
#include <string>
#include <vector>

// ---- playlist model and library views
class TPTreeListView : public vcl::TWinControl {
  public:
    explicit TPTreeListView(HWND parent);

  protected:
    void CreateParams(vcl::TCreateParams& p) override;
};

// ---- site framework
class TIPagesIniMemoInterface {
  public:
    TIPagesIniMemoInterface();
    [[nodiscard]] bool IsPageExists(const std::string& page) const;
    [[nodiscard]] std::string GetObjectClass(const std::string& page) const;

  private:
    std::string file_;
};

// A site page: until the site framework lands, a window that shows the page's
// name. The first page made while none is open is the player application.
template <class Storage> class TSitePage;
template <> class TSitePage<TIPagesIniMemoInterface> : public vcl::TForm {
  public:
    TSitePage(vcl::TForm* parent, const std::string& windowName, const std::string& pageName,
              TIPagesIniMemoInterface* storage, int design);
    ~TSitePage() override;
    [[nodiscard]] bool IsPageExists(const std::string& page) const { return storage_->IsPageExists(page); }
    [[nodiscard]] std::string GetObjectClassName(const std::string& page) const {
        return storage_->GetObjectClass(page);
    }
    void SolvePasting() {}
    void ChangeTaskbarShowStyle(bool ownButton);
    [[nodiscard]] bool HasOwnTaskbarButton() const { return ownerless_; }
    [[nodiscard]] const std::string& PageName() const { return pageName_; }
    std::string backPage;

  protected:
    void CreateParams(vcl::TCreateParams& p) override;
    LRESULT Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void Paint(HDC dc) override;

  private:
    std::unique_ptr<TIPagesIniMemoInterface> storage_;
    std::string pageName_;
    bool ownerless_ = false;
    bool registered_ = false;
};
using TSiteMainPage = TSitePage<TIPagesIniMemoInterface>;

// The open site pages, in the order they were made.
std::vector<TSiteMainPage*>& OpenSitePages();
void FitFormToScreen(vcl::TForm* form, bool shrink);
void MinimizeSiteApp();
void TerminateSiteApp();
extern bool TrayClickPending;

// ---- audio playback engine (the effects engine, the front player and its
// thread are the real ones of audio/)
// The window that plays the Winamp main window for plug-ins.
class TPluginsManagerWindow : public vcl::TWinControl {
  public:
    TPluginsManagerWindow(vcl::TWinControl* owner, const std::string& name);
    void SetTitle(const std::string& t) { SetText(t); }

  protected:
    void CreateParams(vcl::TCreateParams& p) override;
};

// ---- site controls
class TIListener {};
class ISFXParams {};
void OpenClosePlayListPage();
// Site pages by name: whether one is open; open it when it is not, else close it.
[[nodiscard]] bool IsSitePageOpened(const std::string& page);
void OpenCloseSitePage(const std::string& page);

// ---- banners
class TiBannerManager {};

// ---- download manager, browser, preview, editors and dialogs: plain windows
// of the classes the program's windows use, registering as their kind.
class TStandInAppForm : public vcl::TForm {
  public:
    TStandInAppForm(const char* className, const char* caption, int kind);
    ~TStandInAppForm() override;

  protected:
    LRESULT Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void Paint(HDC dc) override;

  private:
    int kind_;
};
vcl::TForm* CreateDownloaderWindow(); // TForm9
vcl::TForm* FindDownloaderWindow();
vcl::TForm* CreateBrowserWindow(); // TAdvancedFileOpenForm
void EnsureURLMimeCatcher();
void OpenPreviewWindow(const std::string& text);

// The site editor: in design mode the one window of the program.
class TISiteEditor : public vcl::TForm {
  public:
    TISiteEditor();

  protected:
    LRESULT Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void Paint(HDC dc) override;
};
