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

# The internet folder views: the list fed from transfer threads, the address
# bar over the internet client, the file-type filter.
zul_library(zul_browser_internet_views
  WIN_SOURCES ${CMAKE_CURRENT_LIST_DIR}/internet_views_win.cpp
  WIN_LIBS zul_browser_internet zul_net_webclient zul_appcore zul_vcl comctl32 shell32 user32)
zul_test(browser_internet_views_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/internet_views_test_win.cpp
  LIBS zul_browser_internet_views zul_testkit
  FIXTURES browser_servers
  RESOURCE_LOCK browser_servers_state display_screen
  TIMEOUT 300)

# The link list view: the internet views with content checks, choices, the
# popup menu's states and the clipboard writer.
zul_library(zul_browser_link_list
  WIN_SOURCES ${CMAKE_CURRENT_LIST_DIR}/web_browse_list_win.cpp
  WIN_LIBS zul_browser_internet_views zul_browser_clipboard zul_net_webclient zul_net_settings user32)
zul_test(browser_link_list_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/web_browse_list_test_win.cpp
  LIBS zul_browser_link_list zul_testkit
  FIXTURES browser_servers
  RESOURCE_LOCK browser_servers_state display_screen Clipboard
  TIMEOUT 300)
