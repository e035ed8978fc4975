// How a page turns the mouse into site messages for its controls. The page
// window watches the cursor for all its controls (every WM_SETCURSOR carries
// the mouse message that caused it); this is the decision part: which
// control gets which message, in which order, and what the page does with
// what no control took (the popup menu, a page move, the move cursor). The
// window code describes the controls under the cursor and carries the
// actions out through a RoutingSink, in the order they come.
#pragma once

#include "site/site_messages.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zul::site {

// Mouse messages the routing knows (others are not routed).
inline constexpr int kRouteMouseMove = 0x0200;
inline constexpr int kRouteLButtonDown = 0x0201;
inline constexpr int kRouteLButtonUp = 0x0202;
inline constexpr int kRouteLButtonDblClk = 0x0203;
inline constexpr int kRouteRButtonUp = 0x0205;
inline constexpr int kRouteRButtonDblClk = 0x0206;
inline constexpr int kRouteHitError = -2; // HTERROR

// Kind 16 is the skinned scroll bar: leaving its bounds is told only on the
// pages that ask for it.
inline constexpr int kScrollBarKind = 16;

// One control of the page, in record order, as the cursor finds it.
struct RoutedControl {
    bool underCursor = false; // inside the control's client area, both edges included
    bool inBounds = false;    // inside its click polygons
    int kind = 0;
    std::string kindName;
    bool sysCommandButton = false;
    bool editorControl = false; // design mode: the control the site editor edits
};

// The page's side of the routing.
struct RoutingPage {
    bool destroying = false;
    bool design = false;          // this page is in design mode
    bool mainIsDesign = false;    // the main page is the site editor's design page
    bool allowMove = false;       // the Caption's allow-move field
    bool multiplePages = false;   // MultiplePagesMode
    bool desktopSnapshot = false; // the background shows the desktop behind the page
    std::string className;
    std::string currentPage;
};

// Which controls the page remembers between messages (indexes into the
// control list, -1 for none).
struct RoutingState {
    int pressed = -1;
    int hovered = -1;
    int regionHovered = -1;
};

class RoutingSink {
  public:
    virtual ~RoutingSink() = default;
    // A site message to control c (sender 0, parameter 0).
    virtual void Send(int c, int number) = 0;
    // Right click delivered straight to the control's message dispatcher;
    // false when the control raised an exception.
    virtual bool DeliverRightClick(int c) = 0;
    // Design mode: the site editor selects control c and shows its properties.
    virtual void Select(int c) = 0;
    // The player's popup menu at the cursor, with its options items enabled.
    virtual void PopUpMenu() = 0;
    // A page move by the moving frame (shown when the page shows the desktop).
    virtual void StartMove(bool showFrame) = 0;
    // The four-pointed move cursor.
    virtual void SetMoveCursor() = 0;
};

// Inside a control of width w and height h (client coordinates, both edges
// count).
[[nodiscard]] inline bool InControlArea(int x, int y, int w, int h) {
    return x >= 0 && y >= 0 && x <= w && y <= h;
}

// Routes one cursor message. Answers true when the page set the cursor (the
// message's result is then 1).
bool RouteCursorMessage(int hitTest, int mouseMessage, const RoutingPage& page,
                        const std::vector<RoutedControl>& controls, RoutingState& state, RoutingSink& sink);

} // namespace zul::site
