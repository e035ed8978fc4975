# The URL catcher's link to the browser add-on: its listener records, the
# listeners it registers and what a catch leads to.
zul_library(zul_browser_url_catcher
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/url_catcher.cpp
  LIBS zul_browser_url_type)
zul_test(url_catcher_rules_test PORTABLE
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/url_catcher_test.cpp
  LIBS zul_browser_url_catcher)
