# The browser window's status bar: panels, the busy indicator, texts from any thread.
zul_library(zul_browser_status_bar
  WIN_SOURCES ${CMAKE_CURRENT_LIST_DIR}/status_bar_win.cpp
  WIN_LIBS zul_appcore zul_vcl comctl32 user32)
zul_test(browser_status_bar_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/status_bar_test_win.cpp
  LIBS zul_browser_status_bar zul_testkit
  RESOURCE_LOCK display_screen
  TIMEOUT 120)
