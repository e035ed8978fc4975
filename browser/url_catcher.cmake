# The URL catcher's link to the browser add-on: its listener records, the
# listeners it registers and what a catch leads to.
zul_library(zul_browser_url_catcher
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/url_catcher.cpp
  LIBS zul_browser_url_type)
zul_test(url_catcher_rules_test PORTABLE
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/url_catcher_test.cpp
  LIBS zul_browser_url_catcher)
zul_library(zul_browser_url_catcher_window
  WIN_SOURCES ${CMAKE_CURRENT_LIST_DIR}/url_catcher_win.cpp
  WIN_LIBS zul_browser_url_catcher zul_browser_url_type zul_webview zul_audio zul_appcore zul_vcl ole32 advapi32 user32)
# The catcher with our add-on stand-in in the test's folder: what it
# registers, the add-on found running in the web view or not, a catch
# answering a waiting window or starting the preview.
zul_test(url_catcher_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/url_catcher_test_win.cpp
  LIBS zul_browser_url_catcher_window zul_testkit
  DEPENDS WGlean
  RESOURCE_LOCK web_view_add_ons
  TIMEOUT 120)
