// HTML banners: the small local page "defBanner.html" of the program's Data
// folder shown in a web view inside a panel of a window. Links that leave the
// program's own files open in the user's default browser instead.
//
// TiBannerManager keeps every banner of the process by index; deleting one
// empties its slot and keeps the slot, so the other indexes stay valid. Each
// window deletes its own banner when it closes.
//
// Test seam (only with ZUL_TEST_SEAMS=1): when ZUL_TEST_SHELL_LOG names a file,
// an address handed to the default browser is appended to it as a line
// instead of being opened.
#pragma once

#include <memory>
#include <string>

#include "core/util/qarrays.h"
#include "platform/vcl/vcl_win.h"

namespace zul::web {
class TCppWebBrowser_V1;
}

class TSimplBanner {
  public:
    // Creates the web view in the panel, fills the panel with it and opens the page.
    explicit TSimplBanner(vcl::TWinControl* panel);
    ~TSimplBanner();
    TSimplBanner(const TSimplBanner&) = delete;
    TSimplBanner& operator=(const TSimplBanner&) = delete;

    [[nodiscard]] const std::string& Page() const { return page_; }
    [[nodiscard]] zul::web::TCppWebBrowser_V1* Browser() const { return browser_.get(); }

    // The before-navigate decision: true when the address loads in the banner
    // (it holds the program folder, compared in lower case); otherwise the
    // address goes to the default browser and the navigation is cancelled.
    [[nodiscard]] static bool LoadsInside(const std::string& url);

  private:
    std::string page_ = "defBanner.html";
    std::unique_ptr<zul::web::TCppWebBrowser_V1> browser_;
};

class TiBannerManager : public QuorArrays::TIArray<TSimplBanner*> {
  public:
    TiBannerManager() = default;
    ~TiBannerManager() override;
    TiBannerManager(const TiBannerManager&) = delete;
    TiBannerManager& operator=(const TiBannerManager&) = delete;

    // The new banner's index.
    int AddBanner(vcl::TWinControl* panel);
    // Deletes the banner of the slot and empties it; an index outside the list throws the int 0.
    void DeleteBanner(int index);
    // True when the index lies inside the list; it changes nothing.
    [[nodiscard]] bool SetBannerWidth(int index, int width) const;
};

extern TiBannerManager* BannerManager;

// Opens the address in the user's default browser (the shell's "open").
void OpenInDefaultBrowser(const std::string& url);
