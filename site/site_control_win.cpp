#include "site/site_control_win.h"

#include "site/control_kinds.h"
#include "site/site_page_win.h"
#include "site/site_report.h"
#include "site/site_app_win.h"

#include <shellapi.h>

#include <cstdio>

using zul::site::TISiteSendMessage;

namespace {

// Control message handlers running now (they nest when a handler sends).
int handlersRunning = 0;

constexpr DWORD kControlStyle = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_BORDER;

} // namespace

int TIControl::HandlersRunning() {
    return handlersRunning;
}

TIControl::TIControl(TISitePage* siteWindow, TIStringParams& params)
    : TIWindow(nullptr, ""), page(siteWindow), custom(std::string()) {
    style_ = kControlStyle;
    zul::site::ControlRecord r;
    const auto result = zul::site::ReadControlFields(params, r);
    kindNumber = r.kindNumber;
    // A number outside the table stays (the record keeps it) and the control
    // is the plain one.
    kindName = zul::site::ControlKindName(kindNumber);
    alignX = r.alignX;
    alignY = r.alignY;
    x = r.x;
    y = r.y;
    id = r.id;
    Place();
    SetBounds(Left(), Top(), r.width, r.height);
    if (!result.numbersComplete) {
        zul::site::Report("Error in section: " + page->currentPage + "   key: Control" +
                              std::to_string(page->ControlCount()),
                          zul::site::kCorruptCaption);
    } else {
        clients = r.clients;
        custom = TIStringParams(r.custom);
        linkPage = r.link;
        bounds.SetNewBounds(r.bounds);
    }
    SetNoErase(true);
    TIControl::InitPublishedFields();
}

TIControl::TIControl(TISitePage* siteWindow, int x0, int y0)
    : TIWindow(nullptr, ""), page(siteWindow), x(x0), y(y0), custom(std::string("Custom{}")) {
    style_ = kControlStyle;
    kindName = zul::site::ControlKindName(zul::site::kEmptyWindowKind);
    SetBounds(x0, y0, 30, 30);
    SetNoErase(true);
    TIControl::InitPublishedFields();
}

TIControl::~TIControl() {
    if (HandleAllocated()) zul::site::DropSiteMessagesTo(GetHandle());
    if (page) {
        if (page->pressedControl == this) page->pressedControl = nullptr;
        if (page->hoveredControl == this) page->hoveredControl = nullptr;
        if (page->regionHoveredControl == this) page->regionHoveredControl = nullptr;
    }
    DestroyHandle();
}

void TIControl::InitPublishedFields() {
    published.Clear();
}

void TIControl::Place() {
    const int w = page->Width(), h = page->Height();
    int left = Left(), top = Top();
    switch (alignX) {
    case 0:
        left = x;
        break;
    case 1:
        left = w / 2 - x;
        break;
    case 2:
        left = w - x;
        break;
    default:
        break;
    }
    switch (alignY) {
    case 0:
        top = y;
        break;
    case 1:
        top = h / 2 - y;
        break;
    case 2:
        top = h - y;
        break;
    default:
        break;
    }
    SetBounds(left, top, Width(), Height());
}

void TIControl::CreateWnd() {
    DragAcceptFiles(GetHandle(), TRUE);
}

LRESULT TIControl::Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_DROPFILES:
        return DropFileOnSitePage(reinterpret_cast<HDROP>(wParam));
    case WM_SITE_MESSAGE: {
        ++handlersRunning;
        struct Done {
            HWND self;
            WPARAM w;
            LPARAM l;
            ~Done() {
                --handlersRunning;
                zul::site::SiteMessageHandled(self, w, l);
            }
        } done{GetHandle(), wParam, lParam};
        OnSiteMessage(wParam, lParam);
        return 0;
    }
    default:
        return TIWindow::Dispatch(msg, wParam, lParam);
    }
}

bool TIControl::DeliverSiteMessage(WPARAM wParam, LPARAM lParam) {
    ++handlersRunning;
    struct Done {
        ~Done() { --handlersRunning; }
    } done;
    try {
        OnSiteMessage(wParam, lParam);
        return true;
    } catch (...) {
        (void)HandleDispatchException();
        return false;
    }
}

bool TIControl::HandleDispatchException() {
    std::string what = "an unknown exception";
    try {
        throw;
    } catch (int e) {
        what = "the error " + std::to_string(e);
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
    }
    zul::site::Report("Control [ " + kindName + " ] number " + std::to_string(id) + " of the page " +
                          (page ? page->currentPage : std::string()) + " stopped handling site message " +
                          std::to_string(currentMessage) + " with " + what + ".",
                      "Error in Site Control");
    return true;
}

void TIControl::OnSiteMessage(WPARAM wParam, LPARAM lParam) {
    currentMessage = HIWORD(wParam);
    currentSender = LOWORD(wParam);
    currentParam = lParam;
    currentLocal_ = HandleAllocated() && zul::site::SiteParamIsLocal(GetHandle(), wParam, lParam);
    // The lowest 64 KiB of an address space are never mapped: a parameter
    // there is a number, whoever sent it as what.
    constexpr LPARAM kLowestAddress = 0x10000;
    currentText_ =
        currentLocal_ && lParam >= kLowestAddress ? reinterpret_cast<const char*>(lParam) : nullptr;
    currentBufferSize_ = HandleAllocated() ? zul::site::SiteBufferSize(GetHandle(), wParam, lParam) : 0;
    ProcessSiteMessage();
}

void TIControl::ProcessSiteMessage() {
    switch (currentMessage) {
    case zul::site::SM_MOUSE_LBTN_CLICKEDONREGION:
        OnLBtnClickRegion(currentParam, currentSender);
        break;
    case zul::site::SM_PAGE_SIZED:
        OnSiteWindowSized(currentParam, currentSender);
        break;
    default:
        break;
    }
}

void TIControl::OnLBtnClickRegion(LPARAM, int) {
    if (linkPage == "None") return;
    if (!page->design) {
        auto& pages = OpenSitePages();
        if (!pages.empty() && pages.front()->design) return;
        page->SetCurrentPage(linkPage == "BackPage" ? page->backPage : linkPage, true);
        return;
    }
    // Design mode: the site editor selects the page (it arrives with the editor).
    const std::string target = linkPage == "HomePage"   ? std::string("Interface")
                               : linkPage == "BackPage" ? page->backPage
                                                        : linkPage;
    SelectPageInSiteEditor(target, this);
}

void TIControl::OnSiteWindowSized(LPARAM, int) {
    // Centre alignment keeps the rule of the creation: half the page less the offset.
    if (alignX != 0 || alignY != 0) Place();
}

std::string TIControl::GetString() {
    zul::site::ControlRecord r;
    r.kindName = kindName;
    r.kindNumber = kindNumber;
    r.alignX = alignX;
    r.alignY = alignY;
    r.x = alignX != 0 ? x : Left() + page->HorzScrollPosition();
    r.y = alignY != 0 ? y : Top() + page->VertScrollPosition();
    r.width = Width();
    r.height = Height();
    r.id = id;
    r.clients = clients;
    r.custom = custom.Text();
    r.link = linkPage;
    r.bounds = bounds;
    return zul::site::WriteControlRecord(r);
}

void TIControl::SaveControl() {
    kindName = zul::site::ControlKindName(kindNumber);
    const std::string record = GetString();
    for (int i = 0; i < page->ControlCount(); ++i) {
        if (page->Control(i) != this) continue;
        page->Storage().ChangeObjectLine(page->currentPage, i, record);
        return;
    }
}

HWND TIControl::ClientWindow(std::int32_t index) const {
    if (index < 0 || index >= page->ControlCount()) return nullptr;
    return page->Control(index)->GetHWnd();
}

template <class F> bool TIControl::ToClients(bool onlyVisible, F deliver) {
    if (clients.empty()) return false;
    for (std::size_t i = 0; i < clients.size(); i += 2) {
        HWND target = ClientWindow(clients[i]);
        if (!target) continue; // a number that names no control of the page
        if (onlyVisible && !IsSWindowVisible(target)) continue;
        deliver(target);
    }
    return true;
}

bool TIControl::SendSiteMessage(int message, LPARAM lParam, bool onlyVisible) {
    const WPARAM w = zul::site::SiteWParam(static_cast<std::uint16_t>(message), id);
    return ToClients(onlyVisible, [&](HWND t) { zul::site::SendSiteMessageTo(t, w, lParam); });
}

bool TIControl::PostSiteMessage(int message, LPARAM lParam, bool onlyVisible) {
    const WPARAM w = zul::site::SiteWParam(static_cast<std::uint16_t>(message), id);
    return ToClients(onlyVisible, [&](HWND t) { zul::site::PostSiteMessageTo(t, w, lParam); });
}

bool TIControl::DirectSendSiteMessage(int index, int message, LPARAM lParam) {
    HWND target = ClientWindow(index);
    if (index < 0 || index >= page->ControlCount()) return false;
    zul::site::SendSiteMessageTo(target, zul::site::SiteWParam(static_cast<std::uint16_t>(message), id),
                                 lParam);
    return true;
}

bool TIControl::DirectPostSiteMessage(int index, int message, LPARAM lParam) {
    HWND target = ClientWindow(index);
    if (index < 0 || index >= page->ControlCount()) return false;
    zul::site::PostSiteMessageTo(target, zul::site::SiteWParam(static_cast<std::uint16_t>(message), id),
                                 lParam);
    return true;
}

LPARAM TIControl::GetLParam(TISiteSendMessage& entry) {
    entry.scratch = zul::site::FillSiteMessageTemplate(entry.templ, published, [&](const std::string&) {
        const std::string table =
            zul::site::IsSiteMessageIndex(entry.index) ? zul::site::SiteMessageEntry(entry.index).name : "?";
        char title[400];
        std::snprintf(title, sizeof title,
                      "Error When Control [ %s ] Sends Message [ %s ] with Undefined Type LParam",
                      kindName.c_str(), table.c_str());
        zul::site::Report("Error Sending Message", title);
        throw 0;
    });
    if (entry.lParamIsText) return reinterpret_cast<LPARAM>(entry.scratch.c_str());
    return zul::site::SiteMessageNumberParam(entry.scratch);
}

// A template sends a message that reads memory through its parameter only
// with the text the template carries, and none that fills memory.
static bool EntryMaySend(const TISiteSendMessage& entry) {
    return zul::site::IsSiteMessageIndex(entry.index) &&
           zul::site::TemplateMaySend(zul::site::SiteMessageNumberOf(entry.index), entry.lParamIsText);
}

bool TIControl::SendEntry(TISiteSendMessage& entry, bool onlyVisible) {
    if (!EntryMaySend(entry)) return false;
    const LPARAM lParam = GetLParam(entry);
    return SendSiteMessage(zul::site::SiteMessageNumberOf(entry.index), lParam, onlyVisible);
}

bool TIControl::PostEntry(TISiteSendMessage& entry, bool onlyVisible) {
    if (!EntryMaySend(entry)) return false;
    const LPARAM lParam = GetLParam(entry);
    if (!entry.lParamIsText)
        return PostSiteMessage(zul::site::SiteMessageNumberOf(entry.index), lParam, onlyVisible);
    // Each client gets its own copy of the text, alive until it has handled it.
    const WPARAM w = zul::site::SiteWParam(zul::site::SiteMessageNumberOf(entry.index), id);
    return ToClients(onlyVisible, [&](HWND t) { zul::site::PostSiteTextTo(t, w, entry.scratch); });
}

void TIControl::SendSiteMessages(zul::site::TIArraySiteMsgs& list, bool onlyVisible) {
    for (TISiteSendMessage* m : list)
        if (m) SendEntry(*m, onlyVisible);
}

void TIControl::PostSiteMessages(zul::site::TIArraySiteMsgs& list, bool onlyVisible) {
    for (TISiteSendMessage* m : list)
        if (m) PostEntry(*m, onlyVisible);
}

TIControl* CreateEmptyWindowControl(TISitePage* page, TIStringParams& params) {
    return new TIControl(page, params);
}
