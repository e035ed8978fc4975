# Whether a link leads to something the player can play: by extension, by a
# HEAD probe on a thread of its own.
zul_library(zul_browser_url_type
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/url_type.cpp
  LIBS zul_net_urls
  WIN_SOURCES ${CMAKE_CURRENT_LIST_DIR}/url_type_win.cpp
  WIN_LIBS zul_audio zul_net_webclient zul_net_settings zul_appcore user32)
zul_test(url_type_rules_test PORTABLE
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/url_type_test.cpp
  LIBS zul_browser_url_type)

# nginx, tinyproxy and an FTP server on loopback (ports base+600 .. base+629).
if(ZUL_FLAVOR STREQUAL "win")
  zul_fixture(browser_servers
    START ${CMAKE_CURRENT_LIST_DIR}/testservers/servers.sh start ${CMAKE_BINARY_DIR}/testservers-browser
      ${ZUL_NET_TEST_PORT_BASE}
    STOP ${CMAKE_CURRENT_LIST_DIR}/testservers/servers.sh stop ${CMAKE_BINARY_DIR}/testservers-browser)
endif()

zul_test(url_type_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/url_type_test_win.cpp
  LIBS zul_browser_url_type zul_testkit
  FIXTURES browser_servers
  RESOURCE_LOCK browser_servers_state
  TIMEOUT 300)
