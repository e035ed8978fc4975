// The page's mouse routing: which site messages reach which control, in
// order, and what the page does with what no control took.

#include "site/placement/mouse_routing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zul::site {
namespace {

// Writes every action as a short text: "3>A" is site message 3 to control A.
class Recorder final : public RoutingSink {
  public:
    explicit Recorder(std::vector<std::string> names) : names_(std::move(names)) {}
    void Send(int c, int number) override { Add(std::to_string(number) + ">" + names_[std::size_t(c)]); }
    bool DeliverRightClick(int c) override {
        Add("8>" + names_[std::size_t(c)]);
        return !(throws && c == 0);
    }
    void Select(int c) override { Add("select " + names_[std::size_t(c)]); }
    void PopUpMenu() override { Add("menu"); }
    void StartMove(bool frame) override { Add(frame ? "move framed" : "move"); }
    void SetMoveCursor() override { Add("cursor"); }
    std::string Take() {
        std::string s;
        s.swap(log_);
        return s;
    }
    bool throws = false;

  private:
    void Add(const std::string& s) { log_ += (log_.empty() ? "" : " ") + s; }
    std::vector<std::string> names_;
    std::string log_;
};

RoutedControl Ctl(bool under, bool inBounds, std::string kindName = "_SButton", int kind = 1) {
    RoutedControl c;
    c.underCursor = under;
    c.inBounds = inBounds;
    c.kindName = std::move(kindName);
    c.kind = kind;
    return c;
}

struct Routing : ::testing::Test {
    std::string Route(int message, const std::vector<RoutedControl>& controls) {
        cursorSet = RouteCursorMessage(1, message, page, controls, state, sink);
        return sink.Take();
    }
    RoutingPage page{.allowMove = true, .className = "Interface", .currentPage = "Interface2"};
    RoutingState state;
    Recorder sink{{"A", "B", "C"}};
    bool cursorSet = false;
};

TEST_F(Routing, EnteringAndLeavingControlsAndTheirBounds) {
    struct Step {
        std::vector<RoutedControl> controls;
        const char* expected;
    } steps[] = {
        {{Ctl(true, false), Ctl(false, false)}, "3>A"},                 // onto A, outside its bounds
        {{Ctl(true, true), Ctl(false, false)}, "5>A 15>A"},             // into A's bounds
        {{Ctl(true, true), Ctl(false, false)}, "15>A"},                 // moving inside them
        {{Ctl(false, false), Ctl(true, true)}, "4>A 3>B 6>A 5>B 15>B"}, // from A to B
        {{Ctl(false, false), Ctl(true, false)}, "6>B"},                 // out of B's bounds, still on B
        {{Ctl(false, false), Ctl(false, false)}, "4>B"},                // onto the page's surface
    };
    for (const auto& s : steps)
        EXPECT_EQ(Route(kRouteMouseMove, s.controls), s.expected);
    EXPECT_EQ(state.hovered, -1);
    EXPECT_EQ(state.regionHovered, -1);
}

TEST_F(Routing, OverlappingControlsTakeTurns) {
    const std::vector<RoutedControl> both{Ctl(true, false), Ctl(true, false)};
    EXPECT_EQ(Route(kRouteMouseMove, both), "3>A 4>A 3>B");
    EXPECT_EQ(Route(kRouteMouseMove, both), "4>B 3>A 4>A 3>B");
    EXPECT_EQ(state.hovered, 1);
}

TEST_F(Routing, LeavingAScrollBarsBoundsIsToldOnlyOnSomePages) {
    const std::vector<RoutedControl> onBar{Ctl(true, true, "_SUniScroll", kScrollBarKind), Ctl(false, false)};
    const std::vector<RoutedControl> onB{Ctl(false, false, "_SUniScroll", kScrollBarKind), Ctl(true, true)};
    for (const char* name : {"Interface2", "Interface1", "Interface3"}) {
        page.currentPage = name;
        state = {};
        (void)Route(kRouteMouseMove, onBar);
        const bool told = std::string(name) != "Interface2";
        EXPECT_EQ(Route(kRouteMouseMove, onB), told ? "4>A 3>B 6>A 5>B 15>B" : "4>A 3>B 5>B 15>B") << name;
    }
}

TEST_F(Routing, PressAndClick) {
    // A press in A's bounds goes to A, not to a page move; the next cursor
    // message, whatever it is, ends the press.
    EXPECT_EQ(Route(kRouteLButtonDown, {Ctl(true, true), Ctl(true, true)}), "53>A");
    EXPECT_EQ(state.pressed, 0);
    EXPECT_EQ(Route(kRouteMouseMove, {Ctl(true, true), Ctl(true, true)}), "7>A 9>A");
    EXPECT_EQ(state.pressed, -1);
    // Released outside the bounds: the click on the control only.
    (void)Route(kRouteLButtonDown, {Ctl(true, true)});
    EXPECT_EQ(Route(kRouteLButtonUp, {Ctl(true, false)}), "7>A");
    // A tree list takes a press outside its bounds too.
    EXPECT_EQ(Route(kRouteLButtonDown, {Ctl(true, false, "_ATreeList")}), "53>A");
    (void)Route(kRouteLButtonUp, {Ctl(true, false, "_ATreeList")});
}

TEST_F(Routing, APressNoControlTakesMovesThePage) {
    EXPECT_EQ(Route(kRouteLButtonDown, {Ctl(false, false)}), "move");
    page.desktopSnapshot = true;
    EXPECT_EQ(Route(kRouteLButtonDown, {}), "move framed");
    // A press on a control outside its bounds moves the page as well, and
    // leaves the control pressed.
    EXPECT_EQ(Route(kRouteLButtonDown, {Ctl(true, false)}), "move framed");
    EXPECT_EQ(state.pressed, 0);
    state = {};
    page.allowMove = false;
    EXPECT_EQ(Route(kRouteLButtonDown, {}), "");
}

TEST_F(Routing, DoubleClicks) {
    EXPECT_EQ(Route(kRouteLButtonDblClk, {Ctl(true, true), Ctl(true, false)}), "11>A 13>A 11>B");
    EXPECT_EQ(Route(kRouteRButtonDblClk, {Ctl(true, false), Ctl(true, true)}), "12>A 12>B 14>B");
}

TEST_F(Routing, RightClicksAndThePopupMenu) {
    struct Case {
        const char* className;
        const char* currentPage;
        RoutedControl control;
        const char* expected;
    } cases[] = {
        {"Interface", "Interface2", Ctl(false, false), "menu"},
        {"Interface", "Interface2", Ctl(true, false), "8>A menu"},
        {"Interface", "Interface2", Ctl(true, true), "8>A 10>A"}, // in bounds: the control's
        {"PlayList", "PlayList1", Ctl(false, false), ""},         // never on a playlist page
        {"Interface", "Interface4", Ctl(true, false, "_SManCtrl"), "8>A menu"},
        {"Interface", "Interface4", Ctl(true, true, "_SManCtrl"), "8>A 10>A"},
        {"Interface", "Interface2", Ctl(true, false, "_SManCtrl"), "8>A"},
    };
    for (const auto& c : cases) {
        page.className = c.className;
        page.currentPage = c.currentPage;
        EXPECT_EQ(Route(kRouteRButtonUp, {c.control}), c.expected) << c.className << " " << c.currentPage;
    }
    // The site editor's page shows no menu; a control that raised ends the routing.
    page = {.className = "Interface", .currentPage = "Interface2"};
    page.mainIsDesign = true;
    EXPECT_EQ(Route(kRouteRButtonUp, {}), "");
    page.mainIsDesign = false;
    sink.throws = true;
    EXPECT_EQ(Route(kRouteRButtonUp, {Ctl(true, false), Ctl(true, false)}), "8>A");
}

TEST_F(Routing, DesignModeSelectsAndLeavesTheEditedControlAlone) {
    page.design = true;
    RoutedControl edited = Ctl(true, true);
    edited.editorControl = true;
    EXPECT_EQ(Route(kRouteRButtonUp, {Ctl(true, true), edited}), "8>A 10>A select A");
    EXPECT_EQ(Route(kRouteRButtonUp, {edited}), "8>A 10>A");
    // A press on the edited control neither reaches it nor moves the page.
    EXPECT_EQ(Route(kRouteLButtonDown, {edited}), "");
    EXPECT_EQ(Route(kRouteLButtonUp, {edited}), "7>A");
}

TEST_F(Routing, PlayListPagesInSeveralWindows) {
    page.multiplePages = true;
    page.className = "PlayList";
    RoutedControl close = Ctl(true, true);
    close.sysCommandButton = true;
    // The page's system buttons are passed over; the press moves the page.
    EXPECT_EQ(Route(kRouteLButtonDown, {close}), "move");
    // The grey playlist page shows the move cursor over its free surface.
    page.currentPage = "PlayListGray";
    EXPECT_EQ(Route(kRouteMouseMove, {}), "cursor");
    EXPECT_TRUE(cursorSet);
    EXPECT_EQ(Route(kRouteMouseMove, {Ctl(true, false)}), "3>A");
    EXPECT_FALSE(cursorSet);
}

TEST_F(Routing, NothingIsRoutedOnAnErrorOrAGoingPage) {
    EXPECT_FALSE(RouteCursorMessage(kRouteHitError, kRouteLButtonDown, page, {}, state, sink));
    page.destroying = true;
    EXPECT_FALSE(RouteCursorMessage(1, kRouteLButtonDown, page, {}, state, sink));
    EXPECT_EQ(sink.Take(), "");
}

} // namespace
} // namespace zul::site
