# The browser window's portable rules (history, URL list names, window state,
# clones, the channel panel's layout).
zul_library(zul_browser_source_tabs
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/source_tabs.cpp
  LIBS zul_util)
zul_test(source_tabs_test PORTABLE
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/source_tabs_test.cpp
  LIBS zul_browser_source_tabs)
