#include "core/util/pic_messages.h"

#include <iostream>
#include <mutex>

namespace zul::pic {

namespace {
std::mutex g_mutex;
PictureMessageFn& Handler() {
    static PictureMessageFn fn;
    return fn;
}
} // namespace

void SetPictureMessageHandler(PictureMessageFn fn) {
    std::lock_guard lock(g_mutex);
    Handler() = std::move(fn);
}

void ShowPictureMessage(const std::string& text, const std::string& caption) {
    PictureMessageFn fn;
    {
        std::lock_guard lock(g_mutex);
        fn = Handler();
    }
    if (fn)
        fn(text, caption);
    else
        std::cerr << caption << ": " << text << "\n";
}

} // namespace zul::pic
