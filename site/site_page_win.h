// The site page window: one top-level window of the site that shows one page of
// SiteDesc.ini at a time. It reads the page's Caption record, places and
// shapes itself after it, gives itself the page's background and region, and
// makes the page's controls through the exported factory of each control kind.
// Switching to another page in the same window replaces every control.
//
// A page loads when its window is made (and again whenever the window is made
// anew), so a page object made before its window shows nothing yet. Page
// switches that a control asks for while one of the controls' message
// handlers runs are carried out once the handlers have returned (the controls
// they would replace are still in use).
#pragma once

#include "core/shared_windows_win.h"
#include "core/util/qarrays.h"
#include "site/site_control_win.h"
#include "site/site_records.h"
#include "site/site_store.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class TISiteBackgroundImage;
class TIWndRegion;

// Set while a page move must survive changes of the application's activation.
extern bool IgnoreAppActivation;
// Set while a page raises the open pages, which activates pages in turn.
extern bool PageActivationGuard;

template <class Storage> class TSitePage;

template <> class TSitePage<TIPagesIniMemoInterface> : public TIIWindow {
  public:
    // windowName: "SiteMainWindow" for the main page, "SiteSecondaryWindow"
    // for the others; it is the window's class, and its text until the page loads.
    // The page owns storage. The first page made while no page is open is the
    // player application.
    TSitePage(vcl::TForm* owner, const std::string& windowName, const std::string& pageName,
              TIPagesIniMemoInterface* storage, bool design);
    ~TSitePage() override;

    // Switches the window to a page (a class name gives the page selected for
    // it, a name that is no page the one selected for "Interface"); false only
    // for an empty name. Without a window only the names are resolved.
    bool SetCurrentPage(const std::string& name, bool show);
    // Control n of the current page through its kind's factory.
    TIControl* CreateTypicalControl(int n);
    // Reads the current page's Caption record; false when the page has none.
    bool ReadPageCaption();
    void SavePageCaptionChanges();
    // A new plain control at x, y, appended to the page and its records.
    TIControl* AddControl(int x, int y);
    // Removes control n: the other controls' clients follow, the later records
    // move one number down. An n outside the controls throws the int 0.
    bool DeleteControl(int n);
    void AddPage(const std::string& name);
    void DeletePage(const std::string& name);

    // Site messages from the page (sender id 0).
    LRESULT SendSMessage(TIControl* control, std::uint16_t number, std::uint32_t lParam);
    int SendSMessageToAll(std::uint16_t number, std::uint32_t lParam);

    [[nodiscard]] bool IsPageExists(const std::string& page) const { return storage_->IsPageExists(page); }
    [[nodiscard]] std::string GetObjectClassName(const std::string& object) const {
        return storage_->GetObjectClass(object);
    }
    [[nodiscard]] int GetPagesCount() const { return storage_->GetObjectsCount(); }
    [[nodiscard]] std::string GetNextPageName() { return storage_->GetNextObject(); }
    [[nodiscard]] std::string GetObjectFacePicture(const std::string& o) const {
        return storage_->GetObjectFacePicture(o);
    }
    [[nodiscard]] std::string GetObjectDescription(const std::string& o) const {
        return storage_->GetObjectDescription(o);
    }
    void GetObjectFriends(const std::string& o, std::vector<std::string>& list) const {
        storage_->GetObjectFriends(o, list);
    }
    // The folder of the object's face picture, "#" and "$" expanded.
    [[nodiscard]] std::string GetObjectPath(const std::string& object) const;
    // The page selected for a class: SiteApp.ini [SiteApp] <name>PageName, else the name.
    [[nodiscard]] std::string GetSelObjectOfClass(const std::string& name) const;
    void SetSelObjectOfClass(const std::string& className, const std::string& page);
    // The key names of SiteApp.ini [Classes].
    void GetClasses(std::vector<std::string>& list) const;
    // The sections whose class is className, in section order.
    void GetClassObjects(const std::string& className, std::vector<std::string>& list);

    // Places, sizes and stacks the window after the Caption record, and sets its text.
    void SetPageMode();
    void SetScreenMode() {}
    // The page's packaged desktop background becomes the site's default one.
    void SetPageNoDependOnDesktop(bool post);
    // Makes the window anew with or without a taskbar button of its own.
    void ChangeTaskbarShowStyle(bool withButton);
    [[nodiscard]] bool HasOwnTaskbarButton() const { return OwnerLess(); }
    // Docks the page against the pages already open.
    void SolvePasting();

    [[nodiscard]] const std::string& PageName() const { return currentPage; }
    [[nodiscard]] TIPagesIniMemoInterface& Storage() { return *storage_; }
    [[nodiscard]] TISiteBackgroundImage& Background() { return *background_; }
    [[nodiscard]] TIWndRegion& Region() { return *region_; }
    [[nodiscard]] int ControlCount() const { return controls.GetCount(); }
    [[nodiscard]] TIControl* Control(int i) const { return controls[i]; }
    // Appends a control that a factory made (ids are given by the load).
    void AppendControl(TIControl* control);
    // The Caption record as the page holds it now (the background's and the
    // region's fields included).
    [[nodiscard]] zul::site::CaptionRecord CaptionFields() const;

    std::string currentPage;
    std::string backPage;
    std::string className;
    std::uint8_t desktopPictureState = 0;
    QuorArrays::TIPArray<TIControl> controls;
    zul::site::CaptionRecord caption; // fields 1 to 16 (the rest live with background and region)
    bool winampPage = false;
    bool beingDestroyed = false;
    bool recreating = false;
    std::int32_t dockedTo = -1;
    bool loading = false;
    bool design = false;
    // Raised while a control's parameter editing runs or the site goes down:
    // the page then sends its controls no mouse site messages.
    bool editing = false;
    TIControl* pressedControl = nullptr;
    TIControl* hoveredControl = nullptr;
    TIControl* regionHoveredControl = nullptr;
    bool zOrderLock = false, zOrderForce = false;
    std::int32_t zOrderSkipCount = 0;

  protected:
    void CreateParams(vcl::TCreateParams& p) override;
    void CreateWnd() override;
    LRESULT Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) override;

  private:
    void LoadPage(bool show);
    void DeleteControls();
    void TakeOutOfDockingLists();
    // The window messages of the page as a window of the desktop.
    void OnSize(WPARAM type);
    void OnActivate(WPARAM state);
    void OnShowWindow(bool shown);
    void OnActivateApp(bool active);
    LRESULT OnSetCursor(LPARAM lParam);
    void OnWndPosChanging(WINDOWPOS& wp);
    void OnWndPosChanged(const WINDOWPOS& wp);
    void OnBringToFront();
    void OnDestroy();
    std::unique_ptr<TIPagesIniMemoInterface> storage_;
    std::optional<std::pair<std::string, bool>> pendingSwitch_;
    std::unique_ptr<TISiteBackgroundImage> background_;
    std::unique_ptr<TIWndRegion> region_;
    // The window's place as the page last saw it (moves and size changes are
    // told against it).
    RECT placed_{};
};

using TISitePage = TSitePage<TIPagesIniMemoInterface>;
// The name the rest of the program knows the page window by.
using TSiteMainPage = TISitePage;

// The region objects of the loaded pages, for docking: paste parents, and
// the other pages with the paste parent each is docked to (or null).
extern QuorArrays::TIArray<TIWndRegion*> PasteParentRegions;
extern QuorArrays::TIArray<TIWndRegion*> PasteChildRegions;
extern QuorArrays::TIArray<TIWndRegion*> PasteChildTargets;

// The site's message boxes: an OK box with the text and caption, owned by the
// page window when one is given.
void ShowSiteBox(vcl::TForm* owner, const std::string& text, const std::string& caption);
// The site module's start: the page cursors (screen cursors 5 and 6) and the
// site's reports shown as message boxes. Runs once; later calls do nothing.
void InitSiteModule();
// The site's reports (damaged records, kinds without a factory, failed
// handlers) go to OK boxes owned by the back window: the page that reports
// is hidden while it loads.
void ShowSiteReportsAsBoxes();
inline constexpr int kMovingCursor = 5;
inline constexpr int kPointCursor = 6;
