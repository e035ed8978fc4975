# The internet folder views' rules: listing entries and probed links under a
# file mask, the file-type filter's items, the address bar's locations.
zul_library(zul_browser_internet
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/internet_rules.cpp
  LIBS zul_net_urls)
zul_test(browser_internet_rules_test PORTABLE
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/internet_rules_test.cpp
  LIBS zul_browser_internet)
zul_fuzz(browser_listing_fuzz
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/listing_fuzz.cpp
  LIBS zul_browser_internet
  SEEDS ${CMAKE_CURRENT_LIST_DIR}/seeds/browser_listing_fuzz)
