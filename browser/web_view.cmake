# The embedded web view on pages of our own, served by the browser's test servers.
zul_test(web_view_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/web_view_test_win.cpp
  LIBS zul_webview zul_testkit
  FIXTURES browser_servers
  RESOURCE_LOCK browser_servers_state display_screen
  TIMEOUT 240)
