// TIControl: the base of every control on a site page. A control is built from
// its Control record in SiteDesc.ini (or placed new at a point), keeps its
// place by an alignment against the page, knows its page, its kind, its id
// (its place in the page) and its client controls, carries its kind's own
// parameters as the nested record "Custom{...}", follows its link page when
// it is clicked, sends and receives site messages, and writes its record back.
//
// A kind's constructor first runs its own InitPublishedFields (a base
// constructor cannot reach the kind's override), then reads its Custom record.
// Whatever a control's message handling throws is caught at its window
// procedure and reported; it never ends the program.
#pragma once

#include "core/shared_windows_win.h"
#include "core/util/bounds.h"
#include "core/util/string_params.h"
#include "site/site_message_win.h"
#include "site/site_messages.h"
#include "site/site_records.h"

#include <cstdint>
#include <string>
#include <vector>

class TIPagesIniMemoInterface;
template <class Storage> class TSitePage;
using TISitePage = TSitePage<TIPagesIniMemoInterface>;

class TIControl : public TIWindow {
  public:
    // From a Control record whose kind name has been read already.
    TIControl(TISitePage* siteWindow, TIStringParams& StrParams);
    // A new plain control at x, y (30 x 30, id -1, no clients, link "None").
    TIControl(TISitePage* siteWindow, int x, int y);
    ~TIControl() override;

    // The kind's published parameters (descriptors and value members).
    virtual void InitPublishedFields();
    // Rebuilds and repaints the control's picture; the plain control has none.
    virtual void ShowImage() {}
    // Design-mode editing of the Custom record; the plain control has none.
    virtual void EditCustomParams() {}
    // WM_SITE_MESSAGE: keeps number, sender and parameter, then ProcessSiteMessage.
    virtual void OnSiteMessage(WPARAM wParam, LPARAM lParam);
    // A click in the control's region: follows the link page.
    virtual void OnLBtnClickRegion(LPARAM lParam, int senderId);
    // The page was resized: a right-, bottom- or centre-aligned control moves.
    virtual void OnSiteWindowSized(LPARAM lParam, int senderId);
    // The kind's switch over site message numbers; the base handles 9 and 16.
    virtual void ProcessSiteMessage();

    // The control's record as SiteDesc.ini keeps it.
    [[nodiscard]] std::string GetString();
    // Writes the record at the control's place in its page (nothing when the
    // page does not list it).
    void SaveControl();

    // To every client control (the pairs' client numbers; a number that is not
    // a place in the page is skipped); false when the list is empty.
    bool SendSiteMessage(int message, LPARAM lParam, bool onlyVisible);
    bool PostSiteMessage(int message, LPARAM lParam, bool onlyVisible);
    // To the control at a place of the page; false when there is none.
    bool DirectSendSiteMessage(int index, int message, LPARAM lParam);
    bool DirectPostSiteMessage(int index, int message, LPARAM lParam);
    // Every entry of a list, in order, each with its template filled.
    void SendSiteMessages(zul::site::TIArraySiteMsgs& list, bool onlyVisible);
    void PostSiteMessages(zul::site::TIArraySiteMsgs& list, bool onlyVisible);
    // One entry: its number from the table, its parameter from the filled
    // template; false for an index outside the table, a message the template
    // may not send (zul::site::TemplateMaySend) or no clients. A posted
    // text travels as a copy that lives until each client has handled it.
    bool SendEntry(zul::site::TISiteSendMessage& entry, bool onlyVisible);
    bool PostEntry(zul::site::TISiteSendMessage& entry, bool onlyVisible);
    // Fills the entry's template into its scratch and gives the parameter:
    // the scratch's address with the text flag, else its number.
    LPARAM GetLParam(zul::site::TISiteSendMessage& entry);

    // The parameter of the site message being handled as a text, when it came
    // from this process and can be an address; null otherwise. Only for the
    // messages whose parameter is a text (the number says which).
    [[nodiscard]] const char* CurrentTextParam() const { return currentLocal_ ? currentText_ : nullptr; }
    // The size of the memory that the parameter of the message being handled
    // points at, when its sender named it (SendSiteBufferTo); 0 otherwise:
    // a "get" message then writes nothing.
    [[nodiscard]] std::size_t CurrentBufferSize() const { return currentBufferSize_; }
    // A site message handed straight to the control's handler, not through the
    // window system; false when the handler failed (the failure is reported).
    bool DeliverSiteMessage(WPARAM wParam, LPARAM lParam);
    // How many control message handlers are running (a page does not replace
    // its controls under a running handler).
    [[nodiscard]] static int HandlersRunning();

    TISitePage* page;
    std::int8_t alignX = 0, alignY = 0;
    std::int32_t x = 0, y = 0;
    std::int32_t kindNumber = 0;
    std::string kindName;
    std::int32_t id = -1;
    std::vector<std::int32_t> clients; // pairs: client number, site message number
    TIStringParams custom;
    std::string linkPage = "None";
    TIBounds bounds;
    zul::site::TPublishedFields published;
    std::uint16_t currentMessage = 0;
    LPARAM currentParam = 0;
    std::uint16_t currentSender = 0;

  protected:
    void CreateWnd() override;
    LRESULT Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) override;
    bool HandleDispatchException() override;

  private:
    void Place();
    [[nodiscard]] HWND ClientWindow(std::int32_t index) const;
    template <class F> bool ToClients(bool onlyVisible, F deliver);
    bool currentLocal_ = false;
    const char* currentText_ = nullptr;
    std::size_t currentBufferSize_ = 0;
};

// The plain control's factory (kind 0): what the page makes when a kind's
// factory cannot be found.
TIControl* CreateEmptyWindowControl(TISitePage* page, TIStringParams& params);

// The factories' signature: the page, and the record read past its kind name.
using TControlFactory = TIControl* (*)(TISitePage* page, TIStringParams& params);
