#include "site/site_message_win.h"

#include <algorithm>
#include <list>
#include <memory>
#include <mutex>
#include <vector>

namespace zul::site {

namespace {

struct Delivery {
    HWND target;
    WPARAM wParam;
    LPARAM lParam;
    std::size_t bufferSize = 0; // a "get" message's memory
};

struct PostedText {
    HWND target;
    WPARAM wParam;
    std::unique_ptr<std::string> text; // the address is the parameter
};

// Sends may nest (a handler sends on); the posted texts wait in a list.
struct Registry {
    std::mutex lock;
    std::vector<Delivery> sending;
    std::list<PostedText> posted;
};

Registry& Reg() {
    static Registry r;
    return r;
}

} // namespace

namespace {

LRESULT SendRegistered(HWND target, WPARAM wParam, LPARAM lParam, std::size_t bufferSize) {
    if (!target) return 0;
    Registry& r = Reg();
    {
        std::lock_guard g(r.lock);
        r.sending.push_back({target, wParam, lParam, bufferSize});
    }
    struct Done {
        Registry& r;
        Delivery d;
        ~Done() {
            std::lock_guard g(r.lock);
            for (auto it = r.sending.rbegin(); it != r.sending.rend(); ++it)
                if (it->target == d.target && it->wParam == d.wParam && it->lParam == d.lParam) {
                    r.sending.erase(std::next(it).base());
                    break;
                }
        }
    } done{r, {target, wParam, lParam}};
    return SendMessageA(target, WM_SITE_MESSAGE, wParam, lParam);
}

} // namespace

LRESULT SendSiteMessageTo(HWND target, WPARAM wParam, LPARAM lParam) {
    return SendRegistered(target, wParam, lParam, 0);
}

LRESULT SendSiteBufferTo(HWND target, WPARAM wParam, void* buffer, std::size_t size) {
    return SendRegistered(target, wParam, reinterpret_cast<LPARAM>(buffer), buffer ? size : 0);
}

std::size_t SiteBufferSize(HWND receiver, WPARAM wParam, LPARAM lParam) {
    Registry& r = Reg();
    std::lock_guard g(r.lock);
    // The innermost send of these values is the one being handled.
    for (auto it = r.sending.rbegin(); it != r.sending.rend(); ++it)
        if (it->target == receiver && it->wParam == wParam && it->lParam == lParam) return it->bufferSize;
    return 0;
}

bool PostSiteMessageTo(HWND target, WPARAM wParam, LPARAM lParam) {
    return target && PostMessageA(target, WM_SITE_MESSAGE, wParam, lParam);
}

bool PostSiteTextTo(HWND target, WPARAM wParam, const std::string& text) {
    if (!target) return false;
    Registry& r = Reg();
    std::lock_guard g(r.lock);
    auto copy = std::make_unique<std::string>(text);
    LPARAM lParam = reinterpret_cast<LPARAM>(copy->c_str());
    if (!PostMessageA(target, WM_SITE_MESSAGE, wParam, lParam)) return false;
    r.posted.push_back({target, wParam, std::move(copy)});
    return true;
}

bool SiteParamIsLocal(HWND receiver, WPARAM wParam, LPARAM lParam) {
    Registry& r = Reg();
    std::lock_guard g(r.lock);
    for (const auto& d : r.sending)
        if (d.target == receiver && d.wParam == wParam && d.lParam == lParam) return true;
    for (const auto& p : r.posted)
        if (p.target == receiver && p.wParam == wParam && reinterpret_cast<LPARAM>(p.text->c_str()) == lParam)
            return true;
    return false;
}

void SiteMessageHandled(HWND receiver, WPARAM wParam, LPARAM lParam) {
    Registry& r = Reg();
    std::lock_guard g(r.lock);
    for (auto it = r.posted.begin(); it != r.posted.end(); ++it)
        if (it->target == receiver && it->wParam == wParam &&
            reinterpret_cast<LPARAM>(it->text->c_str()) == lParam) {
            // A send of the same values that is still being handled keeps its own entry.
            r.posted.erase(it);
            return;
        }
}

void DropSiteMessagesTo(HWND receiver) {
    Registry& r = Reg();
    std::lock_guard g(r.lock);
    r.posted.remove_if([&](const PostedText& p) { return p.target == receiver; });
}

std::size_t PendingSiteTexts() {
    Registry& r = Reg();
    std::lock_guard g(r.lock);
    return r.posted.size();
}

} // namespace zul::site
