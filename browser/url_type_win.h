// URL type detection: before the web pane follows a link it asks whether the
// link leads to something the player can play. The extension answers at once
// when the front player claims it or it names a page; otherwise an HTTP HEAD
// probe runs on a registered thread of its own (TUrlTypeDetectorThread) and
// sends its answer as WM_URL_TYPE_ANSWER to the window that asked.
#pragma once

#include "browser/url_type.h"
#include "core/thread_registry_win.h"

#include <windows.h>

#include <string>

// The route without the add-on. In: record.url. Out: record.type (kPending:
// a probe started and its answer will reach window).
void ProbeURLType(HWND window, TSFOURLType& record);

// One probe: asks the URL's content type with a HEAD request through the
// proxy settings and sends the answer to Window, waiting until it has been
// handled. Created suspended; set Window and URL, then Start.
class TUrlTypeDetectorThread : public TIRegThread {
  public:
    TUrlTypeDetectorThread();
    ~TUrlTypeDetectorThread() override;

    HWND Window = nullptr;
    std::string URL;

  protected:
    void Execute() override;
};

// The probes started by ProbeURLType belong to the module: a finished one is
// freed when the next starts. The number still held (running or not yet
// collected), for tests.
[[nodiscard]] int HeldURLTypeDetectors();
