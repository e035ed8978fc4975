// TFOURLMimeCatcher: the program's end of the link to the browser add-on
// (WGlean.dll in the program folder, named by [Web Gleaner] DLLName of
// "#\options.ini"). A hidden popup window that binds the add-on's five entry
// points all together or none, registers a listener for every content type
// and stream extension the front player handles, and acts on a catch the
// add-on reports (WM_URL_TYPE_ANSWER from the add-on): the first web pane
// waiting for that URL gets its answer, or, for a specific listener with
// nobody waiting, the launcher starts with the preview command line.
#pragma once

#include "browser/url_catcher.h"
#include "browser/url_type_win.h"
#include "platform/vcl/vcl_win.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TFOURLMimeCatcher : public vcl::TWinControl {
  public:
    TFOURLMimeCatcher();
    ~TFOURLMimeCatcher() override;

    [[nodiscard]] bool Bound() const { return library_ != nullptr; }
    bool AddOnActive = false;
    std::vector<std::int32_t> ListenerIds;
    std::vector<zul::browser::UrlWaiter> WaitingList;

    // Test seams: how the launcher is started (default: hidden, unchecked),
    // and how the add-on's check address is navigated (default: in a hidden
    // web view on the catcher, whose add-ons see it).
    static void SetLauncher(std::function<void(const std::string& commandLine)> launcher);
    static void SetCheckNavigator(std::function<void(const std::string& checkAddress)> navigator);

  protected:
    void CreateParams(vcl::TCreateParams& p) override;
    LRESULT Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) override;

  private:
    void CheckAddOnActive();
    LRESULT Catch(WPARAM listenerId);

    HMODULE library_ = nullptr;
    void (*ICInit_)() = nullptr;
    void (*ICDeinit_)() = nullptr;
    std::int32_t (*ICRegisterListener_)(const zul::browser::ICListenerRecord*) = nullptr;
    void (*ICUnregisterListener_)(std::int32_t) = nullptr;
    const char* (*ICGetGlobalInfo_)() = nullptr;
    std::string launcher_;
};

// The one catcher of the process (null until EnsureURLMimeCatcher).
extern TFOURLMimeCatcher* URLMimeCatcher;

void EnsureURLMimeCatcher();
// The web pane's question: with an active add-on the window is registered as
// waiting (type kPending, flag true; the catcher answers later), otherwise
// the probe's route (ProbeURLType) with flag false.
void DetectURLType(HWND window, TSFOURLType& record);
// Tells the catcher that window waits for the type of url; true when it took it.
bool RegisterURLWaiter(HWND window, const std::string& url);
// The browser integration was switched on or off: nothing to do.
void NotifyBrowserIntegrationChanged();
// Frees the catcher (tests; the program keeps it to its end).
void FreeURLMimeCatcher();
