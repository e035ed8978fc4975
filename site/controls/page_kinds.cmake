# The records and decisions of the kinds that act on their page: the page
# control, the page sizer and the desktop picture (their windows are part of
# zul_site_controls).
zul_library(zul_page_kinds
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/page_kinds.cpp
  LIBS zul_simple_kinds zul_site)
zul_test(page_kinds_test PORTABLE
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/page_kinds_test.cpp
  LIBS zul_page_kinds)

# Each kind on a page of its own test site, on the display, the sizer dragged
# with the real pointer.
zul_test(page_kinds_page_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/page_kinds_test_win.cpp
  LIBS zul_site zul_site_controls zul_testkit
  WIN_LIBS zul_appcore zul_vcl user32 gdi32 winmm comctl32
  RESOURCE_LOCK display_screen
  TIMEOUT 240)
