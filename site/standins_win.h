// The least of the site framework that the rest of the program calls, under
// the names the framework gives it; replaced when the framework lands. None of
// it pretends to have done work it cannot do: a site page is a plain window
// that carries the page's name.
#pragma once

#include "platform/vcl/vcl_win.h"

#include <memory>
#include <string>
#include <vector>

// Site storage: the sections of SiteDesc.ini in the program folder.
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
// Site pages by name: whether one is open; open it when it is not, else close it.
[[nodiscard]] bool IsSitePageOpened(const std::string& page);
void OpenCloseSitePage(const std::string& page);
// Set by the tray icon's click until the double-click time has passed.
extern bool TrayClickPending;
