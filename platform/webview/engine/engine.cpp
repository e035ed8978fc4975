// The frontend's tables and the control's messages (see engine.h). The core
// calls the tables' functions on this thread while the engine runs a message
// or a scheduled callback; their state is the one State below.
//
// Navigations: the core's own navigate call is wrapped at link time
// (-Wl,--wrap=browser_window_navigate): a link followed or a form sent from
// the page in the top window is held and asked of the control, which answers
// with a navigation number (go on) or 0 (refused). The control's own
// navigations (Load) call the core directly. Frames and in-page fragment
// links go through unasked.
//
// Fetching: the file fetcher the core registers is wrapped the same way
// (--wrap=fetch_file_register): in its place one fetcher of ours serves
// file, http, https and ftp by asking the control; data:, about: and
// resource: stay the core's own.
#include "platform/webview/engine/engine.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "platform/webview/engine/engine_bitmap.h"
#include "platform/webview/engine/engine_resources.h"
#include "platform/webview/webview_wire.h"

// The core's headers are C99: "restrict" is its own word there.
#define restrict __restrict
extern "C" {
#include "content/fetch.h"
#include "content/fetchers.h"
#include "content/hlcache.h"
#include "desktop/gui_table.h"
#include "html/box.h"
#include "html/box_inspect.h"
#include "netsurf/bitmap.h"
#include "netsurf/browser.h"
#include "netsurf/browser_window.h"
#include "netsurf/content.h"
#include "netsurf/fetch.h"
#include "netsurf/keypress.h"
#include "netsurf/layout.h"
#include "netsurf/misc.h"
#include "netsurf/mouse.h"
#include "netsurf/netsurf.h"
#include "netsurf/plotters.h"
#include "netsurf/window.h"
#include "utils/errors.h"
#include "utils/log.h"
#include "utils/messages.h"
#include "utils/nsoption.h"
#include "utils/nsurl.h"

nserror __real_browser_window_navigate(struct browser_window* bw, struct nsurl* url, struct nsurl* referrer,
                                       enum browser_window_nav_flags flags, char* post_urlenc,
                                       struct fetch_multipart_data* post_multipart,
                                       struct hlcache_handle* parent);
nserror __wrap_browser_window_navigate(struct browser_window* bw, struct nsurl* url, struct nsurl* referrer,
                                       enum browser_window_nav_flags flags, char* post_urlenc,
                                       struct fetch_multipart_data* post_multipart,
                                       struct hlcache_handle* parent);
nserror __wrap_fetch_file_register(void);
// Of the HTML handler's saving helpers (whose header wants libdom's, which are
// C only): the page's box tree, for finding where a link or a text is.
struct box* html_get_box_tree(struct hlcache_handle* h);
}

struct gui_window {
    browser_window* bw = nullptr;
    bool top = false; // the view's own window; others are new-window requests
};

namespace zul::web::engine {

namespace wire = zul::web::wire;
using Clock = std::chrono::steady_clock;

namespace {

struct Rect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0; // x1, y1 exclusive
    [[nodiscard]] bool Empty() const { return x1 <= x0 || y1 <= y0; }
    void Unite(const Rect& r) {
        if (r.Empty()) return;
        if (Empty()) {
            *this = r;
            return;
        }
        x0 = std::min(x0, r.x0);
        y0 = std::min(y0, r.y0);
        x1 = std::max(x1, r.x1);
        y1 = std::max(y1, r.y1);
    }
};

struct Timer {
    Clock::time_point due;
    void (*callback)(void*);
    void* p;
};

// One fetch the control serves; what it answered waits here until the
// core's poll hands it on.
struct FetchItem {
    enum class What { Head, Data, End, Fail } what;
    int status = 0;
    std::string text;  // content type, data or reason
    std::string extra; // location
};

struct FetchContext {
    std::uint32_t id = 0;
    fetch* parent = nullptr;
    nsurl* url = nullptr;
    bool only2xx = false;
    std::string postBody, postType;
    bool started = false;
    bool aborted = false;  // by the core: freed at the next poll
    bool finished = false; // the last message was handed to the core
    bool inCallback = false;
    std::deque<FetchItem> items;
};

// A link or form of the page, held while the control decides.
struct HeldNavigation {
    std::uint32_t request = 0;
    nsurl* url = nullptr;
    nsurl* referrer = nullptr;
    browser_window_nav_flags flags = BW_NAVIGATE_NONE;
    std::string postUrlenc;
    bool hasPostUrlenc = false;
    fetch_multipart_data* postMultipart = nullptr;
    void Clear() {
        if (url) nsurl_unref(url);
        if (referrer) nsurl_unref(referrer);
        if (postMultipart) fetch_multipart_data_destroy(postMultipart);
        *this = HeldNavigation{};
    }
};

struct State {
    Platform* platform = nullptr;
    Limits limits;
    std::vector<Timer> timers;
    gui_window* top = nullptr;
    int width = 0, height = 0;    // of the surface
    int scrollX = 0, scrollY = 0; // of the page in the surface
    int extentW = 0, extentH = 0;
    Rect dirty;
    std::uint32_t navigation = 0; // the navigation under way, or the page's
    std::uint32_t committed = 0;  // the last navigation whose page is shown
    std::uint32_t completed = 0;  // ... and whose loading ended
    bool completePending = false; // to be reported after the next paint
    bool busy = false;
    std::string title, status;
    wire::PointerShape pointer = wire::PointerShape::Arrow;
    bool caret = false;
    int caretX = 0, caretY = 0, caretH = 0;
    std::map<std::uint32_t, FetchContext*> fetches;
    std::uint32_t nextFetch = 1;
    HeldNavigation held;
    std::uint32_t nextRequest = 1;
    bool direct = false; // the control's own navigation: not asked again
    std::int64_t pixels = 0;
    std::vector<gui_window*> closing; // windows of new-window requests, destroyed soon
};

State g;

void Send(const wire::Writer& w) {
    g.platform->Send(w.Frame());
}

// ---- Scheduling ---------------------------------------------------------

nserror Schedule(int t, void (*callback)(void*), void* p) {
    g.timers.erase(std::remove_if(g.timers.begin(), g.timers.end(),
                                  [&](const Timer& x) { return x.callback == callback && x.p == p; }),
                   g.timers.end());
    if (t >= 0) g.timers.push_back(Timer{Clock::now() + std::chrono::milliseconds(t), callback, p});
    return NSERROR_OK;
}

// Runs what is due, each callback once per call even if it schedules itself
// again at once; returns the milliseconds until the next one (-1: none).
int RunTimers() {
    const auto now = Clock::now();
    std::vector<Timer> due;
    for (const auto& t : g.timers)
        if (t.due <= now) due.push_back(t);
    std::sort(due.begin(), due.end(), [](const Timer& a, const Timer& b) { return a.due < b.due; });
    for (const Timer& t : due) {
        // It may have been taken off by an earlier callback of this round.
        auto it = std::find_if(g.timers.begin(), g.timers.end(), [&](const Timer& x) {
            return x.callback == t.callback && x.p == t.p && x.due == t.due;
        });
        if (it == g.timers.end()) continue;
        g.timers.erase(it);
        t.callback(t.p);
    }
    if (g.timers.empty()) return -1;
    const auto next = std::min_element(g.timers.begin(), g.timers.end(), [](const Timer& a, const Timer& b) {
                          return a.due < b.due;
                      })->due;
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(next - Clock::now()).count();
    return static_cast<int>(std::clamp<long long>(ms, 0, 60000));
}

// ---- The window --------------------------------------------------------

void ClampScroll() {
    g.scrollX = std::clamp(g.scrollX, 0, std::max(g.extentW - g.width, 0));
    g.scrollY = std::clamp(g.scrollY, 0, std::max(g.extentH - g.height, 0));
}

void InvalidateAll() {
    g.dirty.Unite(Rect{0, 0, g.width, g.height});
}

void ReportExtent() {
    Send(wire::Writer(wire::Kind::Extent).I32(g.extentW).I32(g.extentH).I32(g.scrollX).I32(g.scrollY));
}

void UpdateExtent() {
    if (!g.top) return;
    int w = 0, h = 0;
    if (browser_window_get_extents(g.top->bw, true, &w, &h) != NSERROR_OK) w = h = 0;
    g.extentW = w;
    g.extentH = h;
    const int x = g.scrollX, y = g.scrollY;
    ClampScroll();
    if (x != g.scrollX || y != g.scrollY) InvalidateAll();
    ReportExtent();
}

void ScrollTo(int x, int y) {
    const int ox = g.scrollX, oy = g.scrollY;
    g.scrollX = x;
    g.scrollY = y;
    ClampScroll();
    if (ox != g.scrollX || oy != g.scrollY) {
        InvalidateAll();
        ReportExtent();
    }
}

// The caret of a field of the page: drawn with the page; the control hears
// of it, since Backspace then edits the field instead of going back.
void SetCaret(bool shown) {
    if (g.caret) InvalidateAll();
    if (shown != g.caret) Send(wire::Writer(wire::Kind::Caret).U8(shown ? 1 : 0));
    g.caret = shown;
}

std::string TopUrl() {
    nsurl* url = g.top ? browser_window_access_url(g.top->bw) : nullptr;
    return url ? nsurl_access(url) : "";
}

void ReportCommitted() {
    g.committed = g.navigation;
    Send(wire::Writer(wire::Kind::Committed).U32(g.navigation).Str(TopUrl()));
}

// The control hears of it once the picture of the complete page is painted
// (Engine::Run): a complete document is one the user can see.
void ReportComplete() {
    g.completed = g.navigation;
    g.completePending = true;
}

gui_window* WindowCreate(browser_window* bw, gui_window* existing, gui_window_create_flags flags) {
    auto* w = new gui_window;
    w->bw = bw;
    w->top = g.top == nullptr;
    if (w->top)
        g.top = w;
    else
        g.closing.push_back(w); // a new-window request: it lives until it has asked
    return w;
}

void WindowDestroy(gui_window* w) {
    if (w == g.top) g.top = nullptr;
    g.closing.erase(std::remove(g.closing.begin(), g.closing.end(), w), g.closing.end());
    delete w;
}

nserror WindowInvalidate(gui_window* w, const rect* r) {
    if (w != g.top) return NSERROR_OK;
    if (!r) {
        InvalidateAll();
    } else {
        Rect d{r->x0 - g.scrollX, r->y0 - g.scrollY, r->x1 - g.scrollX, r->y1 - g.scrollY};
        d.x0 = std::max(d.x0, 0);
        d.y0 = std::max(d.y0, 0);
        d.x1 = std::min(d.x1, g.width);
        d.y1 = std::min(d.y1, g.height);
        g.dirty.Unite(d);
    }
    return NSERROR_OK;
}

bool WindowGetScroll(gui_window* w, int* sx, int* sy) {
    *sx = w == g.top ? g.scrollX : 0;
    *sy = w == g.top ? g.scrollY : 0;
    return true;
}

nserror WindowSetScroll(gui_window* w, const rect* r) {
    if (w == g.top && r) ScrollTo(r->x0, r->y0);
    return NSERROR_OK;
}

nserror WindowGetDimensions(gui_window* w, int* width, int* height) {
    *width = g.width;
    *height = g.height;
    return NSERROR_OK;
}

nserror WindowEvent(gui_window* w, gui_window_event event) {
    if (w != g.top) return NSERROR_OK;
    switch (event) {
    case GW_EVENT_UPDATE_EXTENT:
        UpdateExtent();
        break;
    case GW_EVENT_REMOVE_CARET:
        SetCaret(false);
        break;
    case GW_EVENT_START_THROBBER:
        g.busy = true;
        break;
    case GW_EVENT_STOP_THROBBER:
        g.busy = false;
        // The end of the navigation's own loading: a navigation first stops
        // what the window loaded before, which ends nothing of its own.
        if (g.committed == g.navigation && g.completed != g.navigation) ReportComplete();
        break;
    case GW_EVENT_SCROLL_START:
        ScrollTo(0, 0);
        break;
    case GW_EVENT_NEW_CONTENT: {
        g.scrollX = g.scrollY = 0;
        SetCaret(false);
        InvalidateAll();
        ReportCommitted();
        UpdateExtent();
        break;
    }
    default:
        break;
    }
    return NSERROR_OK;
}

void WindowSetTitle(gui_window* w, const char* title) {
    if (w != g.top || !title || g.title == title) return;
    g.title = title;
    Send(wire::Writer(wire::Kind::Title).Str(g.title));
}

nserror WindowSetUrl(gui_window*, nsurl*) {
    return NSERROR_OK; // the control shows the address it navigated to
}

void WindowSetStatus(gui_window* w, const char* text) {
    if (w != g.top) return;
    const std::string s = text ? text : "";
    if (s == g.status) return;
    g.status = s;
    Send(wire::Writer(wire::Kind::Status).Str(s));
}

void WindowSetPointer(gui_window* w, gui_pointer_shape shape) {
    wire::PointerShape p = wire::PointerShape::Arrow;
    switch (shape) {
    case GUI_POINTER_POINT:
        p = wire::PointerShape::Hand;
        break;
    case GUI_POINTER_CARET:
        p = wire::PointerShape::Text;
        break;
    case GUI_POINTER_WAIT:
    case GUI_POINTER_PROGRESS:
        p = wire::PointerShape::Wait;
        break;
    default:
        break;
    }
    if (w != g.top || p == g.pointer) return;
    g.pointer = p;
    Send(wire::Writer(wire::Kind::Pointer).U8(static_cast<std::uint8_t>(p)));
}

void WindowPlaceCaret(gui_window* w, int x, int y, int height, const rect*) {
    if (w != g.top) return;
    SetCaret(true);
    g.caretX = x;
    g.caretY = y;
    g.caretH = height;
    InvalidateAll();
}

gui_window_table windowTable = {
    WindowCreate,     WindowDestroy,          WindowInvalidate, WindowGetScroll,
    WindowSetScroll,  WindowGetDimensions,    WindowEvent,      WindowSetTitle,
    WindowSetUrl,     nullptr /* set_icon */, WindowSetStatus,  WindowSetPointer,
    WindowPlaceCaret,
    nullptr, // drag_start
    nullptr, // save_link
    nullptr, // create_form_select_menu
    nullptr, // file_gadget_open
    nullptr, // drag_save_object
    nullptr, // drag_save_selection
    nullptr, // console_log
};

gui_misc_table miscTable = {Schedule};

// ---- Bitmaps --------------------------------------------------------------

void* BitmapCreate(int width, int height, unsigned int state) {
    if (width <= 0 || height <= 0) return nullptr;
    const std::int64_t n = std::int64_t(width) * height;
    // The bounds of a page's pictures: a picture the core would decode past
    // them is not decoded at all.
    if (n > g.limits.picturePixels || g.pixels + n > g.limits.pagePixels) return nullptr;
    auto* b = new Bitmap;
    b->width = width;
    b->height = height;
    b->opaque = (state & BITMAP_OPAQUE) != 0;
    b->pixels = static_cast<std::uint8_t*>((state & BITMAP_CLEAR_MEMORY)
                                               ? std::calloc(static_cast<std::size_t>(n), 4)
                                               : std::malloc(static_cast<std::size_t>(n) * 4));
    if (!b->pixels) {
        delete b;
        return nullptr;
    }
    g.pixels += n;
    return b;
}

void BitmapDestroy(void* p) {
    auto* b = static_cast<Bitmap*>(p);
    if (!b) return;
    g.pixels -= std::int64_t(b->width) * b->height;
    std::free(b->pixels);
    delete b;
}

void BitmapSetOpaque(void* p, bool opaque) {
    static_cast<Bitmap*>(p)->opaque = opaque;
}

bool BitmapGetOpaque(void* p) {
    return static_cast<Bitmap*>(p)->opaque;
}

bool BitmapTestOpaque(void* p) {
    const auto* b = static_cast<Bitmap*>(p);
    const std::size_t n = std::size_t(b->width) * b->height;
    for (std::size_t i = 0; i < n; ++i)
        if (b->pixels[i * 4 + 3] != 0xFF) return false;
    return true;
}

unsigned char* BitmapGetBuffer(void* p) {
    return static_cast<Bitmap*>(p)->pixels;
}

size_t BitmapGetRowstride(void* p) {
    return std::size_t(static_cast<Bitmap*>(p)->width) * 4;
}

int BitmapGetWidth(void* p) {
    return static_cast<Bitmap*>(p)->width;
}

int BitmapGetHeight(void* p) {
    return static_cast<Bitmap*>(p)->height;
}

size_t BitmapGetBpp(void*) {
    return 4;
}

bool BitmapSave(void*, const char*, unsigned) {
    return false;
}

void BitmapModified(void*) {}

nserror BitmapRender(struct bitmap*, hlcache_handle*) {
    return NSERROR_NOT_IMPLEMENTED;
}

gui_bitmap_table bitmapTable = {BitmapCreate,     BitmapDestroy,   BitmapSetOpaque,    BitmapGetOpaque,
                                BitmapTestOpaque, BitmapGetBuffer, BitmapGetRowstride, BitmapGetWidth,
                                BitmapGetHeight,  BitmapGetBpp,    BitmapSave,         BitmapModified,
                                BitmapRender};

// ---- Resources ------------------------------------------------------------

// The type of a resource the core serves itself, by its name's ending.
const char* FetchFiletype(const char* path) {
    const std::string_view p = path ? path : "";
    auto ends = [&](std::string_view e) {
        return p.size() >= e.size() && p.substr(p.size() - e.size()) == e;
    };
    if (ends(".css")) return "text/css";
    if (ends(".png")) return "image/png";
    if (ends(".gif")) return "image/gif";
    if (ends(".jpg") || ends(".jpeg")) return "image/jpeg";
    if (ends(".html") || ends(".htm")) return "text/html";
    return "text/plain";
}

nserror GetResourceData(const char* path, const uint8_t** data, size_t* size) {
    const Resource* r = EngineResource(path ? path : "");
    if (!r) return NSERROR_NOT_FOUND;
    *data = r->data;
    *size = r->size;
    return NSERROR_OK;
}

nserror ReleaseResourceData(const uint8_t*) {
    return NSERROR_OK;
}

gui_fetch_table fetchTable = {FetchFiletype, nullptr, GetResourceData, ReleaseResourceData, nullptr};

// ---- Fetching through the control -------------------------------------------

bool FetcherInitialise(lwc_string*) {
    return true;
}

bool FetcherAcceptable(const nsurl*) {
    return true;
}

void* FetcherSetup(fetch* parent, nsurl* url, bool only2xx, bool, const char* postUrlenc,
                   const fetch_multipart_data* postMultipart, const char**) {
    auto* c = new FetchContext;
    c->id = g.nextFetch++;
    c->parent = parent;
    c->url = nsurl_ref(url);
    c->only2xx = only2xx;
    if (postUrlenc) {
        c->postBody = postUrlenc;
        c->postType = "application/x-www-form-urlencoded";
    } else if (postMultipart) {
        c->postType = "multipart/form-data";
    }
    g.fetches[c->id] = c;
    return c;
}

bool FetcherStart(void* p) {
    auto* c = static_cast<FetchContext*>(p);
    c->started = true;
    Send(wire::Writer(wire::Kind::FetchStart)
             .U32(c->id)
             .Str(nsurl_access(c->url))
             .Str(c->postBody)
             .Str(c->postType));
    return true;
}

void FetcherAbort(void* p) {
    auto* c = static_cast<FetchContext*>(p);
    if (c->started && !c->finished && !c->aborted) Send(wire::Writer(wire::Kind::FetchAbort).U32(c->id));
    c->aborted = true;
}

void FetcherFree(void* p) {
    auto* c = static_cast<FetchContext*>(p);
    g.fetches.erase(c->id);
    nsurl_unref(c->url);
    delete c;
}

// Hands a message to the core; false when the core aborted the fetch in it.
bool Deliver(FetchContext* c, const fetch_msg& msg) {
    c->inCallback = true;
    fetch_send_callback(&msg, c->parent);
    c->inCallback = false;
    return !c->aborted;
}

bool SendHeader(FetchContext* c, const std::string& line) {
    fetch_msg msg{};
    msg.type = FETCH_HEADER;
    msg.data.header_or_data.buf = reinterpret_cast<const uint8_t*>(line.data());
    msg.data.header_or_data.len = line.size();
    return Deliver(c, msg);
}

// Hands on what the control answered; true when the fetch is over.
bool ProcessFetch(FetchContext* c) {
    while (!c->aborted && !c->finished && !c->items.empty()) {
        FetchItem item = std::move(c->items.front());
        c->items.pop_front();
        fetch_msg msg{};
        switch (item.what) {
        case FetchItem::What::Head:
            fetch_set_http_code(c->parent, item.status);
            if (item.status >= 300 && item.status < 400 && !item.extra.empty()) {
                msg.type = FETCH_REDIRECT;
                msg.data.redirect = item.extra.c_str();
                c->finished = true;
                Deliver(c, msg);
                break;
            }
            if (c->only2xx && (item.status < 200 || item.status >= 300)) {
                msg.type = FETCH_ERROR;
                const std::string reason = "HTTP " + std::to_string(item.status);
                msg.data.error = reason.c_str();
                c->finished = true;
                Deliver(c, msg);
                break;
            }
            if (!item.text.empty() && !SendHeader(c, "Content-Type: " + item.text)) break;
            break;
        case FetchItem::What::Data:
            msg.type = FETCH_DATA;
            msg.data.header_or_data.buf = reinterpret_cast<const uint8_t*>(item.text.data());
            msg.data.header_or_data.len = item.text.size();
            Deliver(c, msg);
            break;
        case FetchItem::What::End:
            msg.type = FETCH_FINISHED;
            c->finished = true;
            Deliver(c, msg);
            break;
        case FetchItem::What::Fail:
            msg.type = FETCH_ERROR;
            msg.data.error = item.text.c_str();
            c->finished = true;
            Deliver(c, msg);
            break;
        }
    }
    return c->aborted || c->finished;
}

void FetcherPoll(lwc_string*) {
    // Every fetch of ours, whichever scheme's poll comes: the map is copied,
    // since a fetch may end (and be freed) while another is handed on.
    std::vector<std::uint32_t> ids;
    ids.reserve(g.fetches.size());
    for (const auto& [id, c] : g.fetches)
        ids.push_back(id);
    for (std::uint32_t id : ids) {
        auto it = g.fetches.find(id);
        if (it == g.fetches.end()) continue;
        FetchContext* c = it->second;
        if (c->inCallback) continue;
        if (ProcessFetch(c)) {
            fetch* f = c->parent;
            fetch_remove_from_queues(f);
            fetch_free(f); // frees c through FetcherFree
        }
    }
}

void FetcherFinalise(lwc_string*) {
    // The core lets go of the scheme itself.
}

nserror AddFetcher(const char* scheme) {
    lwc_string* s = nullptr;
    if (lwc_intern_string(scheme, std::strlen(scheme), &s) != lwc_error_ok) return NSERROR_NOMEM;
    const fetcher_operation_table ops = {FetcherInitialise, FetcherAcceptable, FetcherSetup,
                                         FetcherStart,      FetcherAbort,      FetcherFree,
                                         FetcherPoll,       nullptr,           FetcherFinalise};
    return fetcher_add(s, &ops);
}

void OnFetchItem(std::uint32_t id, FetchItem item) {
    auto it = g.fetches.find(id);
    if (it == g.fetches.end() || it->second->aborted) return; // ended already
    it->second->items.push_back(std::move(item));
}

// ---- Navigation ---------------------------------------------------------------

void CloseWindows(void*) {
    auto closing = g.closing;
    g.closing.clear();
    for (gui_window* w : closing)
        browser_window_destroy(w->bw);
}

bool SameDocument(nsurl* url) {
    if (!g.top || !nsurl_has_component(url, NSURL_FRAGMENT)) return false;
    nsurl* current = browser_window_access_url(g.top->bw);
    return current && nsurl_compare(current, url, NSURL_COMPLETE);
}

void LoadUrl(std::uint32_t navigation, const std::string& address, bool reload) {
    if (!g.top) return;
    g.held.Clear();
    nsurl* url = nullptr;
    if (nsurl_create(address.c_str(), &url) != NSERROR_OK) {
        Send(wire::Writer(wire::Kind::Complete).U32(navigation).Str(address));
        return;
    }
    g.navigation = navigation;
    nsurl* current = browser_window_access_url(g.top->bw);
    const bool sameDocument = !reload && SameDocument(url);
    if (reload && current && nsurl_compare(current, url, NSURL_COMPLETE)) {
        browser_window_reload(g.top->bw, true);
    } else {
        g.direct = true;
        __real_browser_window_navigate(g.top->bw, url, nullptr, BW_NAVIGATE_NONE, nullptr, nullptr, nullptr);
        g.direct = false;
    }
    nsurl_unref(url);
    if (sameDocument) {
        // The page only scrolled to a place of its own: nothing loads.
        ReportCommitted();
        ReportComplete();
    }
}

void AnswerNavigation(std::uint32_t request, std::uint32_t navigation) {
    if (g.held.request != request || !g.held.url) return; // replaced since
    HeldNavigation h = g.held;
    g.held = HeldNavigation{};
    if (navigation != 0 && g.top) {
        g.navigation = navigation;
        g.direct = true;
        __real_browser_window_navigate(g.top->bw, h.url, h.referrer, h.flags,
                                       h.hasPostUrlenc ? h.postUrlenc.data() : nullptr, h.postMultipart,
                                       nullptr);
        g.direct = false;
    }
    h.Clear();
}

// ---- Input --------------------------------------------------------------------

browser_mouse_state MouseModifiers(std::uint32_t mods) {
    int m = 0;
    if (mods & wire::kShift) m |= BROWSER_MOUSE_MOD_1;
    if (mods & wire::kCtrl) m |= BROWSER_MOUSE_MOD_2;
    if (mods & wire::kAlt) m |= BROWSER_MOUSE_MOD_3;
    return static_cast<browser_mouse_state>(m);
}

struct Pressed {
    bool down = false;
    int button = 0, x = 0, y = 0;
} pressed;

void OnMouse(wire::MouseAction action, int button, int x, int y, std::uint32_t mods) {
    if (!g.top) return;
    browser_window* bw = g.top->bw;
    const int px = x + g.scrollX, py = y + g.scrollY;
    const int mod = MouseModifiers(mods);
    switch (action) {
    case wire::MouseAction::Move: {
        int m = mod;
        if (pressed.down) {
            m |= pressed.button == 1 ? BROWSER_MOUSE_HOLDING_1 : BROWSER_MOUSE_HOLDING_2;
            if (std::abs(x - pressed.x) > 4 || std::abs(y - pressed.y) > 4) m |= BROWSER_MOUSE_DRAG_ON;
        }
        browser_window_mouse_track(bw, static_cast<browser_mouse_state>(m), px, py);
        break;
    }
    case wire::MouseAction::Press:
        pressed = Pressed{true, button, x, y};
        browser_window_mouse_click(bw,
                                   static_cast<browser_mouse_state>(
                                       mod | (button == 1 ? BROWSER_MOUSE_PRESS_1 : BROWSER_MOUSE_PRESS_2)),
                                   px, py);
        break;
    case wire::MouseAction::Release: {
        const bool click = pressed.down && std::abs(x - pressed.x) <= 4 && std::abs(y - pressed.y) <= 4;
        pressed.down = false;
        if (click)
            browser_window_mouse_click(
                bw,
                static_cast<browser_mouse_state>(
                    mod | (button == 1 ? BROWSER_MOUSE_CLICK_1 : BROWSER_MOUSE_CLICK_2)),
                px, py);
        else
            browser_window_mouse_track(bw, static_cast<browser_mouse_state>(mod), px, py);
        break;
    }
    case wire::MouseAction::DoubleClick:
        browser_window_mouse_click(
            bw, static_cast<browser_mouse_state>(mod | BROWSER_MOUSE_DOUBLE_CLICK | BROWSER_MOUSE_CLICK_1),
            px, py);
        break;
    case wire::MouseAction::Leave:
        browser_window_mouse_track(bw, BROWSER_MOUSE_LEAVE, 0, 0);
        break;
    }
}

void OnWheel(int delta, int x, int y) {
    if (!g.top) return;
    const int step = -delta * 3 * 40 / 120; // three lines of 40 pixels a notch
    // A scrolling box of the page under the pointer takes the wheel first.
    if (!browser_window_scroll_at_point(g.top->bw, x + g.scrollX, y + g.scrollY, 0, step))
        ScrollTo(g.scrollX, g.scrollY + step);
}

void OnKey(std::uint32_t code, std::uint32_t mods) {
    if (!g.top) return;
    std::uint32_t key = code;
    switch (code) {
    case wire::kKeyLeft:
        key = NS_KEY_LEFT;
        break;
    case wire::kKeyRight:
        key = NS_KEY_RIGHT;
        break;
    case wire::kKeyUp:
        key = NS_KEY_UP;
        break;
    case wire::kKeyDown:
        key = NS_KEY_DOWN;
        break;
    case wire::kKeyPageUp:
        key = NS_KEY_PAGE_UP;
        break;
    case wire::kKeyPageDown:
        key = NS_KEY_PAGE_DOWN;
        break;
    case wire::kKeyHome:
        key = (mods & wire::kCtrl) ? NS_KEY_TEXT_START : NS_KEY_LINE_START;
        break;
    case wire::kKeyEnd:
        key = (mods & wire::kCtrl) ? NS_KEY_TEXT_END : NS_KEY_LINE_END;
        break;
    case wire::kKeyDelete:
        key = NS_KEY_DELETE_RIGHT;
        break;
    case wire::kKeyTab:
        key = (mods & wire::kShift) ? NS_KEY_SHIFT_TAB : NS_KEY_TAB;
        break;
    case wire::kKeyEscape:
        key = NS_KEY_ESCAPE;
        break;
    case wire::kKeyEnter:
        key = NS_KEY_CR;
        break;
    case wire::kKeyBackspace:
        key = NS_KEY_DELETE_LEFT;
        break;
    default:
        if (code >= 0x110000) return;
        break;
    }
    if (browser_window_key_press(g.top->bw, key)) return;
    // Keys the page did not take move the view.
    const int line = 40, page = std::max(g.height - line, line);
    switch (code) {
    case wire::kKeyUp:
        ScrollTo(g.scrollX, g.scrollY - line);
        break;
    case wire::kKeyDown:
        ScrollTo(g.scrollX, g.scrollY + line);
        break;
    case wire::kKeyLeft:
        ScrollTo(g.scrollX - line, g.scrollY);
        break;
    case wire::kKeyRight:
        ScrollTo(g.scrollX + line, g.scrollY);
        break;
    case wire::kKeyPageUp:
        ScrollTo(g.scrollX, g.scrollY - page);
        break;
    case wire::kKeyPageDown:
    case ' ':
        ScrollTo(g.scrollX, g.scrollY + (mods & wire::kShift ? -page : page));
        break;
    case wire::kKeyHome:
        ScrollTo(g.scrollX, 0);
        break;
    case wire::kKeyEnd:
        ScrollTo(g.scrollX, g.extentH);
        break;
    default:
        break;
    }
}

// ---- Questions about the page (where a link or a text is) ----------------------

struct Found {
    bool found = false;
    int x = 0, y = 0, w = 0, h = 0;
};

Found FindBox(wire::QueryWhat what, const std::string& arg) {
    Found f;
    if (!g.top) return f;
    hlcache_handle* content = browser_window_get_content(g.top->bw);
    if (!content || content_get_type(content) != CONTENT_HTML) return f;
    box* root = html_get_box_tree(content);
    if (!root) return f;
    nsurl* target = nullptr;
    if (what == wire::QueryWhat::Link) {
        nsurl* base = hlcache_handle_get_url(content);
        if (!base || nsurl_join(base, arg.c_str(), &target) != NSERROR_OK) return f;
    }
    // Depth first, in document order, without recursion (pages nest deep).
    box* b = root;
    while (b && !f.found) {
        bool match = false;
        if (what == wire::QueryWhat::Link)
            match = b->href && b->type == BOX_TEXT && b->width > 0 &&
                    nsurl_compare(b->href, target, NSURL_COMPLETE);
        else
            match = b->type == BOX_TEXT && b->text && b->length == arg.size() &&
                    std::memcmp(b->text, arg.data(), arg.size()) == 0;
        if (match) {
            int x = 0, y = 0;
            box_coords(b, &x, &y);
            f = Found{true, x, y, b->width, b->height};
            break;
        }
        if (b->children) {
            b = b->children;
        } else {
            while (b && !b->next)
                b = b->parent;
            if (b) b = b->next;
        }
    }
    if (target) nsurl_unref(target);
    return f;
}

// ---- Painting -------------------------------------------------------------------

void Paint() {
    if (g.dirty.Empty() || !g.top) {
        g.dirty = Rect{};
        return;
    }
    const Rect d = g.dirty;
    g.dirty = Rect{};
    Platform::Canvas canvas = g.platform->BeginPaint(d.x0, d.y0, d.x1 - d.x0, d.y1 - d.y0);
    if (!canvas.plotters) return;
    redraw_context ctx{};
    ctx.interactive = true;
    ctx.background_images = true;
    ctx.plot = canvas.plotters;
    ctx.priv = canvas.priv;
    const rect clip{d.x0, d.y0, d.x1, d.y1};
    if (!browser_window_redraw(g.top->bw, -g.scrollX, -g.scrollY, &clip, &ctx)) {
        // Nothing to show yet: the page's ground.
        plot_style_t white{};
        white.fill_type = PLOT_OP_TYPE_SOLID;
        white.fill_colour = 0xFFFFFF;
        canvas.plotters->rectangle(&ctx, &white, &clip);
    }
    if (g.caret) {
        plot_style_t line{};
        line.stroke_type = PLOT_OP_TYPE_SOLID;
        line.stroke_width = plot_style_int_to_fixed(1);
        line.stroke_colour = 0x000000;
        const rect r{g.caretX - g.scrollX, g.caretY - g.scrollY, g.caretX - g.scrollX,
                     g.caretY - g.scrollY + g.caretH};
        canvas.plotters->clip(&ctx, &clip);
        canvas.plotters->line(&ctx, &line, &r);
    }
    g.platform->EndPaint();
    Send(wire::Writer(wire::Kind::Painted).I32(d.x0).I32(d.y0).I32(d.x1 - d.x0).I32(d.y1 - d.y0));
}

nserror SetOptionDefaults(struct nsoption_s* defaults) {
    return NSERROR_OK;
}

} // namespace

struct EngineAccess {
    static bool Message(Engine& e, std::string_view payload);
};

// ---- Start and the control's messages ------------------------------------------

std::unique_ptr<Engine> Engine::Start(Platform& platform, const Limits& limits) {
    g.platform = &platform;
    g.limits = limits;
    // ZUL_WEBVIEW_LOG, when set, names a file for the core's own log.
    if (const char* log = std::getenv("ZUL_WEBVIEW_LOG")) {
        static char name[] = "ZULWebView", flag[] = "-V";
        static std::string file = log;
        char* argv[] = {name, flag, file.data(), nullptr};
        int argc = 3;
        nslog_init(nullptr, &argc, argv);
    }
    static netsurf_table table{};
    table.misc = &miscTable;
    table.window = &windowTable;
    table.fetch = &fetchTable;
    table.bitmap = &bitmapTable;
    table.layout = const_cast<gui_layout_table*>(platform.Layout());
    if (netsurf_register(&table) != NSERROR_OK) {
        std::fprintf(stderr, "the engine's tables were refused\n");
        return nullptr;
    }
    if (nsoption_init(SetOptionDefaults, &nsoptions, &nsoptions_default) != NSERROR_OK) {
        std::fprintf(stderr, "the engine's options could not be made\n");
        return nullptr;
    }
    // Pages as a browser of today shows them: 16-pixel text at 96 pixels an
    // inch, pictures and style sheets loaded, no referrer sent, no cookies
    // kept. Links with a target of their own open in this view (the control
    // hears of the new window).
    nsoption_set_int(font_size, 120);
    nsoption_set_int(font_min_size, 60);
    nsoption_set_bool(send_referer, false);
    nsoption_set_bool(target_blank, true);
    nsoption_set_bool(animate_images, false);
    nsoption_set_bool(block_advertisements, false);
    nsoption_set_int(memory_cache_size, 8 * 1024 * 1024);
    browser_set_dpi(96);
    if (const Resource* m = EngineResource("Messages")) messages_add_from_inline(m->data, m->size);
    if (netsurf_init(nullptr) != NSERROR_OK) {
        std::fprintf(stderr, "the engine's core did not start\n");
        return nullptr;
    }
    std::unique_ptr<Engine> e(new Engine(platform, limits));
    browser_window* bw = nullptr;
    if (browser_window_create(BW_CREATE_HISTORY, nullptr, nullptr, nullptr, &bw) != NSERROR_OK || !g.top) {
        std::fprintf(stderr, "the engine's window could not be made\n");
        return nullptr;
    }
    return e;
}

Engine::Engine(Platform& platform, const Limits& limits) : platform_(platform), limits_(limits) {}

Engine::~Engine() {
    for (auto& [id, c] : g.fetches)
        c->aborted = true;
    g.held.Clear();
    if (g.top) browser_window_destroy(g.top->bw);
    netsurf_exit();
    g = State{};
}

void Engine::Resize(int width, int height) {
    if (width == g.width && height == g.height) return;
    g.width = std::max(width, 0);
    g.height = std::max(height, 0);
    if (g.top) browser_window_schedule_reformat(g.top->bw);
    ClampScroll();
    InvalidateAll();
}

int Engine::Run() {
    const int next = RunTimers();
    Paint();
    if (g.completePending) {
        g.completePending = false;
        Send(wire::Writer(wire::Kind::Complete).U32(g.completed).Str(TopUrl()));
    }
    return next;
}

void Engine::PassTime(int ms) {
    for (Timer& t : g.timers)
        t.due -= std::chrono::milliseconds(ms);
}

bool Engine::OnMessage(std::string_view payload) {
    wire::Reader r(payload);
    switch (r.kind()) {
    case wire::Kind::Load: {
        const std::uint32_t nav = r.U32();
        const std::string url = r.Str();
        const bool reload = r.U8() != 0;
        if (!r.done()) return false;
        LoadUrl(nav, url, reload);
        return true;
    }
    case wire::Kind::NavigateAnswer: {
        const std::uint32_t request = r.U32(), nav = r.U32();
        if (!r.done()) return false;
        AnswerNavigation(request, nav);
        return true;
    }
    case wire::Kind::Stop:
        if (!r.done()) return false;
        g.held.Clear();
        if (g.top) browser_window_stop(g.top->bw);
        return true;
    case wire::Kind::FetchHead: {
        FetchItem item{FetchItem::What::Head};
        const std::uint32_t id = r.U32();
        item.status = r.I32();
        item.text = r.Str();
        item.extra = r.Str();
        if (!r.done()) return false;
        OnFetchItem(id, std::move(item));
        return true;
    }
    case wire::Kind::FetchData: {
        FetchItem item{FetchItem::What::Data};
        const std::uint32_t id = r.U32();
        item.text = r.Str();
        if (!r.done()) return false;
        OnFetchItem(id, std::move(item));
        return true;
    }
    case wire::Kind::FetchEnd: {
        const std::uint32_t id = r.U32();
        if (!r.done()) return false;
        OnFetchItem(id, FetchItem{FetchItem::What::End});
        return true;
    }
    case wire::Kind::FetchFail: {
        FetchItem item{FetchItem::What::Fail};
        const std::uint32_t id = r.U32();
        item.text = r.Str();
        if (!r.done()) return false;
        OnFetchItem(id, std::move(item));
        return true;
    }
    case wire::Kind::Mouse: {
        const auto action = static_cast<wire::MouseAction>(r.U8());
        const int button = r.U8();
        const int x = r.I32(), y = r.I32();
        const std::uint32_t mods = r.U32();
        if (!r.done() || static_cast<int>(action) > static_cast<int>(wire::MouseAction::Leave)) return false;
        OnMouse(action, button, x, y, mods);
        return true;
    }
    case wire::Kind::Wheel: {
        const int delta = r.I32(), x = r.I32(), y = r.I32();
        if (!r.done()) return false;
        OnWheel(delta, x, y);
        return true;
    }
    case wire::Kind::Key: {
        const std::uint32_t code = r.U32(), mods = r.U32();
        if (!r.done()) return false;
        OnKey(code, mods);
        return true;
    }
    case wire::Kind::ScrollTo: {
        const int x = r.I32(), y = r.I32();
        if (!r.done()) return false;
        ScrollTo(x, y);
        return true;
    }
    case wire::Kind::Query: {
        const std::uint32_t id = r.U32();
        const auto what = static_cast<wire::QueryWhat>(r.U8());
        const std::string arg = r.Str();
        if (!r.done() || static_cast<int>(what) > static_cast<int>(wire::QueryWhat::Text)) return false;
        const Found f = FindBox(what, arg);
        Send(wire::Writer(wire::Kind::QueryAnswer)
                 .U32(id)
                 .U8(f.found ? 1 : 0)
                 .I32(f.x)
                 .I32(f.y)
                 .I32(f.w)
                 .I32(f.h));
        return true;
    }
    case wire::Kind::Ping: {
        const std::uint32_t n = r.U32();
        if (!r.done()) return false;
        Send(wire::Writer(wire::Kind::Pong).U32(n));
        return true;
    }
    case wire::Kind::Quit:
        quit_ = true;
        return r.done();
    default:
        return false;
    }
}

std::int64_t PicturePixelsInUse() {
    return g.pixels;
}

} // namespace zul::web::engine

using namespace zul::web::engine;

extern "C" nserror __wrap_browser_window_navigate(struct browser_window* bw, struct nsurl* url,
                                                  struct nsurl* referrer, enum browser_window_nav_flags flags,
                                                  char* post_urlenc,
                                                  struct fetch_multipart_data* post_multipart,
                                                  struct hlcache_handle* parent) {
    const bool post = post_urlenc || post_multipart;
    const bool topWindow = g.top && bw == g.top->bw;
    // A window the core made for a link with a target of its own; a frame's
    // window has no window of ours at all.
    const auto popup =
        std::find_if(g.closing.begin(), g.closing.end(), [&](const gui_window* w) { return w->bw == bw; });
    const bool newWindow = popup != g.closing.end();
    if (g.direct || (!topWindow && !newWindow) || (topWindow && !post && SameDocument(url)))
        return __real_browser_window_navigate(bw, url, referrer, flags, post_urlenc, post_multipart, parent);
    // The new window goes; what it was to show is asked of the control for
    // the view itself.
    if (newWindow) Schedule(0, CloseWindows, nullptr);
    g.held.Clear();
    g.held.request = g.nextRequest++;
    g.held.url = nsurl_ref(url);
    g.held.referrer = referrer ? nsurl_ref(referrer) : nullptr;
    g.held.flags = static_cast<browser_window_nav_flags>(flags & ~BW_NAVIGATE_HISTORY);
    if (post_urlenc) {
        g.held.postUrlenc = post_urlenc;
        g.held.hasPostUrlenc = true;
    }
    g.held.postMultipart = post_multipart ? fetch_multipart_data_clone(post_multipart) : nullptr;
    Send(wire::Writer(wire::Kind::NavigateRequest)
             .U32(g.held.request)
             .Str(nsurl_access(url))
             .U8(newWindow ? 1 : 0));
    return NSERROR_OK;
}

extern "C" nserror __wrap_fetch_file_register(void) {
    for (const char* scheme : {"file", "http", "https", "ftp"})
        if (nserror e = AddFetcher(scheme); e != NSERROR_OK) return e;
    return NSERROR_OK;
}
