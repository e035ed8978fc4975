#include "site/placement/mouse_routing.h"

namespace zul::site {

namespace {

bool IsTreeList(const RoutedControl& c) {
    return c.kindName == "_ATreeList";
}

} // namespace

bool RouteCursorMessage(int hitTest, int message, const RoutingPage& page,
                        const std::vector<RoutedControl>& controls, RoutingState& state, RoutingSink& sink) {
    if (page.destroying || hitTest == kRouteHitError) return false;
    // While a control holds the mouse its button release is not seen here: the
    // first cursor message after a press ends the press.
    if (state.pressed >= 0) message = kRouteLButtonUp;
    switch (message) {
    case kRouteMouseMove:
    case kRouteLButtonDown:
    case kRouteLButtonUp:
    case kRouteLButtonDblClk:
    case kRouteRButtonUp:
    case kRouteRButtonDblClk:
        break;
    default:
        return false;
    }

    bool overControl = false, inAnyBounds = false, menu = true;
    const bool playListSkips = page.multiplePages && page.className == "PlayList";
    for (int c = 0; c < static_cast<int>(controls.size()); ++c) {
        const RoutedControl& ctl = controls[std::size_t(c)];
        if (!ctl.underCursor) continue;
        const bool b = ctl.inBounds;
        switch (message) {
        case kRouteMouseMove:
            overControl = true;
            if (state.hovered != c) {
                if (state.hovered >= 0) sink.Send(state.hovered, SM_MOUSE_MOVEDFROMSITE);
                state.hovered = c;
                sink.Send(c, SM_MOUSE_MOVEDTOSITE);
            }
            if (b) {
                inAnyBounds = true;
                if (state.regionHovered != c) {
                    if (state.regionHovered >= 0) {
                        const bool scrollInvolved =
                            controls[std::size_t(state.regionHovered)].kind == kScrollBarKind ||
                            ctl.kind == kScrollBarKind;
                        if (!scrollInvolved || page.currentPage == "Interface3" ||
                            page.currentPage == "Interface1")
                            sink.Send(state.regionHovered, SM_MOUSE_MOVEDFROMREGION);
                    }
                    state.regionHovered = c;
                    sink.Send(c, SM_MOUSE_MOVEDTOREGION);
                }
                sink.Send(c, SM_MOUSEMOVEREGION);
            }
            continue;
        case kRouteLButtonDown:
            if (playListSkips && ctl.sysCommandButton) continue;
            state.pressed = c;
            if (page.design && ctl.editorControl) return false;
            if (!b && !IsTreeList(ctl)) continue;
            sink.Send(c, SM_MOUSE_LBTN_DOWNONREGION);
            return false;
        case kRouteLButtonUp:
            if (playListSkips && ctl.sysCommandButton) continue;
            if (state.pressed != c) continue;
            state.pressed = -1;
            sink.Send(c, SM_MOUSE_LBTN_CLICKEDONSITE);
            if (page.design && ctl.editorControl) return false;
            if (!b && !IsTreeList(ctl)) continue;
            sink.Send(c, SM_MOUSE_LBTN_CLICKEDONREGION);
            return false;
        case kRouteLButtonDblClk:
            sink.Send(c, SM_MOUSE_LBTN_DBLCLICKEDONSITE);
            if (b) sink.Send(c, SM_MOUSE_LBTN_DBLCLICKEDONREGION);
            continue;
        case kRouteRButtonUp:
            if (!sink.DeliverRightClick(c)) return false;
            if (ctl.kindName == "_SManCtrl" && page.currentPage != "Interface4") menu = false;
            if (b) {
                if (ctl.kindName == "_SManCtrl") menu = false;
                sink.Send(c, SM_MOUSE_RBTN_CLICKEDONREGION);
                if (page.design && !ctl.editorControl) sink.Select(c);
                return false;
            }
            continue;
        case kRouteRButtonDblClk:
            sink.Send(c, SM_MOUSE_RBTN_DBLCLICKEDONSITE);
            if (b) sink.Send(c, SM_MOUSE_RBTN_DBLCLICKEDONREGION);
            continue;
        default:
            continue;
        }
    }

    bool cursorSet = false;
    if (message == kRouteLButtonUp) state.pressed = -1;
    if (message == kRouteMouseMove) {
        if (!overControl && state.hovered >= 0) {
            sink.Send(state.hovered, SM_MOUSE_MOVEDFROMSITE);
            state.hovered = -1;
        }
        if (!inAnyBounds && state.regionHovered >= 0) {
            sink.Send(state.regionHovered, SM_MOUSE_MOVEDFROMREGION);
            state.regionHovered = -1;
        }
        if (page.currentPage == "PlayListGray" && page.allowMove && page.className == "PlayList" &&
            !overControl) {
            sink.SetMoveCursor();
            cursorSet = true;
        }
    }
    if (page.className != "PlayList" && message == kRouteRButtonUp) {
        if (menu && !page.mainIsDesign) sink.PopUpMenu();
        return cursorSet;
    }
    // Only a press no control took in its bounds gets here: dragging a free
    // spot of the page moves it.
    if (message == kRouteLButtonDown && page.allowMove) sink.StartMove(page.desktopSnapshot);
    return cursorSet;
}

} // namespace zul::site
