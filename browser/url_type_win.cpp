#include "browser/url_type_win.h"

#include "audio/audio_player_win.h"
#include "browser/browser_messages.h"
#include "net/content_probe_win.h"
#include "net/proxy_settings.h"

#include <memory>
#include <mutex>
#include <vector>

namespace {

// The probes ProbeURLType started. A probe is bounded by its own time-out;
// the list frees the ones that ended, and at the end of the program leaves
// the ones still running to the thread registry's shut-down rather than wait
// for their servers.
class DetectorList {
  public:
    ~DetectorList() {
        std::lock_guard<std::mutex> g(lock_);
        for (auto& t : threads_)
            if (!t->WaitFor(0)) (void)t.release();
    }
    void Add(std::unique_ptr<TUrlTypeDetectorThread> t) {
        std::lock_guard<std::mutex> g(lock_);
        Collect();
        threads_.push_back(std::move(t));
    }
    int Held() {
        std::lock_guard<std::mutex> g(lock_);
        Collect();
        return static_cast<int>(threads_.size());
    }

  private:
    void Collect() {
        std::erase_if(threads_, [](const auto& t) { return t->WaitFor(0); });
    }
    std::mutex lock_;
    std::vector<std::unique_ptr<TUrlTypeDetectorThread>> threads_;
};

DetectorList& Detectors() {
    static DetectorList list;
    return list;
}

} // namespace

TUrlTypeDetectorThread::TUrlTypeDetectorThread() : TIRegThread("TUrlTypeDetectorThread") {}

TUrlTypeDetectorThread::~TUrlTypeDetectorThread() {
    Terminate();
    (void)WaitFor(INFINITE);
}

void TUrlTypeDetectorThread::Execute() {
    if (!Window || URL.empty()) return;
    const zul::net::TICheckContentTypeThreadParams params = GetCheckContentTypeParams(-1);
    zul::net::IFILEDATA entry;
    entry.Name = URL;
    zul::net::TICheckItem item(&entry);
    (void)zul::net::CheckItemContentType(item, params);
    // A failed probe left the content type empty: not playable.
    TSFOURLType answer = zul::browser::ProbeAnswer(URL, item.ContentType);
    // Sent, not posted: the answer lives on this stack for the whole call.
    SendMessageA(Window, WM_URL_TYPE_ANSWER, 0, reinterpret_cast<LPARAM>(&answer));
}

void ProbeURLType(HWND window, TSFOURLType& record) {
    record.type = zul::browser::TypeByExtension(record.url, [](const std::string& ext) {
        return AudioPlayer != nullptr && AudioPlayer->CanPlay(ext, nullptr);
    });
    if (record.type != TSFOURLType::kPending) return;
    auto thread = std::make_unique<TUrlTypeDetectorThread>();
    thread->Window = window;
    thread->URL = record.url;
    thread->Start();
    Detectors().Add(std::move(thread));
}

int HeldURLTypeDetectors() {
    return Detectors().Held();
}
