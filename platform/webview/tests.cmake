# The web view on pages others wrote and pages of our own, from a loopback
# nginx of its own (tests/pages_server.sh; ports base+650, base+651).
if(ZUL_FLAVOR STREQUAL "win")
  zul_fixture(webview_pages
    START ${CMAKE_CURRENT_LIST_DIR}/tests/pages_server.sh start ${CMAKE_BINARY_DIR}/testservers-webpages
      ${ZUL_NET_TEST_PORT_BASE}
    STOP ${CMAKE_CURRENT_LIST_DIR}/tests/pages_server.sh stop ${CMAKE_BINARY_DIR}/testservers-webpages)
endif()

zul_test(web_pages_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/web_pages_test_win.cpp
  LIBS zul_webview zul_testkit
  FIXTURES webview_pages
  RESOURCE_LOCK display_screen
  TIMEOUT 240)
