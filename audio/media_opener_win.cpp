#include "audio/media_opener_win.h"

#include <mutex>

namespace zul::audio {
namespace {
std::mutex openerLock;
std::shared_ptr<MediaOpener> installed;
} // namespace

void SetMediaOpener(std::shared_ptr<MediaOpener> opener) {
    std::lock_guard<std::mutex> g(openerLock);
    installed = std::move(opener);
}

std::shared_ptr<MediaOpener> GetMediaOpener() {
    std::lock_guard<std::mutex> g(openerLock);
    return installed;
}

} // namespace zul::audio
