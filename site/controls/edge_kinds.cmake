# The border, caption and bitmap-text kinds' records, arithmetic and the
# bitmap font; their windows are part of zul_site_controls.
zul_library(zul_edge_kinds
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/edge_kinds.cpp
    ${CMAKE_CURRENT_LIST_DIR}/bmp_text.cpp
  LIBS zul_site zul_pictures)
zul_test(edge_kinds_test PORTABLE
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/edge_kinds_test.cpp
  LIBS zul_edge_kinds zul_testkit)

# The three kinds on a page of their own test site, on the display.
zul_test(edge_kinds_page_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/edge_kinds_test_win.cpp
  LIBS zul_site zul_site_controls zul_testkit
  WIN_LIBS zul_appcore zul_vcl user32 gdi32
  RESOURCE_LOCK display_screen
  TIMEOUT 180)
