// The kinds that act on their page rather than draw, as windows over their
// records (page_kinds.h):
//   kind 12 _SitePage        hosts a second page inside its page, made and
//                            dropped by site messages, and relays the other
//                            site messages into it through its "Router" control
//   kind 13 _PageSizer       a picture in the page's bottom-right corner that
//                            resizes the page's shape when dragged
//   kind 14 _MoveSaver       writes the page's Caption record whenever the
//                            page moves or is resized
//   kind 15 _DesktopPicture  changes the picture a desktop-style page shows
//                            behind itself
// Kinds 12, 14 and 15 are hidden except on the site editor's design page.
#pragma once

#include "platform/vcl/vcl_win.h"
#include "site/controls/page_kinds.h"
#include "site/site_control_win.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

// The base of the kinds that show nothing of their own: hidden unless their
// page is the site editor's design page, and with no record to edit.
class TIPageActingControl : public TIControl {
  public:
    TIPageActingControl(TISitePage* page, TIStringParams& params);
    // Raises and lowers the page's editing flag; nothing is asked.
    void EditCustomParams() override;
};

class TISitePageControl : public TIPageActingControl {
  public:
    TISitePageControl(TISitePage* page, TIStringParams& params);
    ~TISitePageControl() override;

    void InitPublishedFields() override;
    void EditCustomParams() override;
    void ProcessSiteMessage() override;
    void ReadParamsFromString();
    // Drops the hosted page, then hosts PageName anew; its router is found
    // once it has loaded (a page made while handlers run loads after them).
    void CreatePage();
    // Drops the hosted page (none: nothing); the router goes with it.
    void DestroyPage();
    // With RememberState 1: the record keeps PageName and whether a page is
    // hosted now, and is saved.
    void SavePageState();

    [[nodiscard]] TISitePage* HostedPage() const { return hosted_.get(); }
    [[nodiscard]] int RouterIndex() const { return router_; }

    std::string fPageName = "None";
    std::int32_t fAutoCreate = 0;
    std::int32_t fRememberState = 0;

  private:
    void FindRouter();
    std::unique_ptr<TISitePage> hosted_;
    int router_ = -1;
    std::array<zul::site::TIArraySiteMsgs, zul::site::kinds::kSitePageLists> lists_;
};

class TIPageSizer : public TIControl {
  public:
    TIPageSizer(TISitePage* page, TIStringParams& params);

    void ShowImage() override;
    void EditCustomParams() override;
    void ProcessSiteMessage() override;
    void ReadParamsFromString();

    [[nodiscard]] int SizingRect() const { return sizingRect_; }
    [[nodiscard]] const std::string& PicturePath() const { return picture_; }
    [[nodiscard]] vcl::TImage& Face() { return image_; }

    // The editor's questions, answered by a test instead of the user: the
    // picture file (none: cancelled).
    static std::function<std::optional<std::string>()>& FileAnswer();

  protected:
    LRESULT Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) override;

  private:
    void OnPageWndSized(std::uint32_t previousSize);
    zul::pic::TPicture face_; // as the file holds it
    vcl::TImage image_;       // with the page's background through its white
    std::string picture_;
    int sizingRect_ = -1;
};

class TIMoveSaver : public TIPageActingControl {
  public:
    using TIPageActingControl::TIPageActingControl;
    void ProcessSiteMessage() override;
};

class TIDesktopPicture : public TIPageActingControl {
  public:
    using TIPageActingControl::TIPageActingControl;
    void ProcessSiteMessage() override;
    // SM_DSKPIC_SETPICTURE: the picture (null: none).
    void OnSetPicture(const char* path);
};

extern "C" {
__declspec(dllexport) TIControl* _Create_SitePage(TISitePage* page, TIStringParams& params);
__declspec(dllexport) TIControl* _Create_PageSizer(TISitePage* page, TIStringParams& params);
__declspec(dllexport) TIControl* _Create_MoveSaver(TISitePage* page, TIStringParams& params);
__declspec(dllexport) TIControl* _Create_DesktopPicture(TISitePage* page, TIStringParams& params);
}
