# The scroll control's record, option word and published values; its window
# (TSUniScroll) is part of zul_site_controls.
zul_library(zul_scroll_control
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/scroll_control.cpp
  LIBS zul_simple_kinds zul_site)
zul_test(scroll_control_test PORTABLE
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/scroll_control_test.cpp
  LIBS zul_scroll_control)

# The scroll control on a page of its own test site, on the display: dragged
# and clicked with the pointer, its clients told, its pictures on the screen.
zul_test(scroll_control_page_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/scroll_control_test_win.cpp
  LIBS zul_site zul_site_controls zul_testkit
  WIN_LIBS zul_appcore zul_vcl user32 gdi32
  RESOURCE_LOCK display_screen
  TIMEOUT 240)
