# The web pane: tool bar, address box and the view (the web view or the link
# list) that decides every followed link (a playable one goes to the owner).
zul_library(zul_browser_web_pane
  WIN_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/web_pane_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/address_box_win.cpp
  WIN_LIBS zul_webview zul_browser_url_type zul_browser_url_catcher_window zul_browser_link_list
           zul_browser_source_tabs zul_audio zul_appcore zul_util comctl32)

zul_test(web_pane_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/web_pane_test_win.cpp
  LIBS zul_browser_web_pane zul_testkit
  FIXTURES browser_servers
  RESOURCE_LOCK browser_servers_state display_screen
  TIMEOUT 240)
