# The small control kinds' records and arithmetic (images list, animation,
# label, check box, slider, track bar, page label); their windows are part of
# zul_site_controls.
zul_library(zul_simple_kinds
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/simple_kinds.cpp
  LIBS zul_site)
zul_test(simple_kinds_test PORTABLE
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/simple_kinds_test.cpp
  LIBS zul_simple_kinds zul_testkit)

# Each kind on a page of its own test site, on the display.
zul_test(simple_kinds_page_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/simple_kinds_test_win.cpp
  LIBS zul_site zul_site_controls zul_testkit
  WIN_LIBS zul_appcore zul_vcl user32 gdi32 winmm comctl32
  RESOURCE_LOCK display_screen
  TIMEOUT 240)
