# The web client: content-type probe, internet client with its history, and
# the test servers of both.
zul_library(zul_net_webclient
  WIN_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/content_probe_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/internet_client_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/internet_client_cache_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/url_list_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/bk_picture_win.cpp
  WIN_LIBS zul_net_links zul_net_urls zul_net_transfer zul_net_opener zul_appcore zul_http zul_picture)

# nginx, a small answer server and an FTP server on loopback ports counted from
# the transfer test servers' base (ZUL_NET_TEST_PORT_BASE, or ZUL_NET_PORT_BASE
# at run time): base+5 .. base+7, FTP passive base+80 .. base+99. Only the win
# flavour's tests use them.
if(ZUL_FLAVOR STREQUAL "win")
  zul_fixture(webclient_servers
    START ${CMAKE_CURRENT_LIST_DIR}/testservers/webclient/servers.sh start ${CMAKE_BINARY_DIR}/testservers-webclient
      ${ZUL_NET_TEST_PORT_BASE}
    STOP ${CMAKE_CURRENT_LIST_DIR}/testservers/webclient/servers.sh stop ${CMAKE_BINARY_DIR}/testservers-webclient)
endif()

zul_test(net_content_probe_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/content_probe_test_win.cpp
  LIBS zul_net_webclient zul_testkit
  FIXTURES webclient_servers
  RESOURCE_LOCK webclient_servers_state
  TIMEOUT 300)

zul_test(net_internet_client_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/internet_client_test_win.cpp
  LIBS zul_net_webclient zul_testkit
  FIXTURES webclient_servers
  RESOURCE_LOCK webclient_servers_state
  TIMEOUT 300)

zul_test(net_url_list_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/url_list_test_win.cpp
  LIBS zul_net_webclient zul_testkit
  FIXTURES webclient_servers
  RESOURCE_LOCK webclient_servers_state
  TIMEOUT 300)

zul_test(net_bk_picture_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/bk_picture_test_win.cpp
  LIBS zul_net_webclient zul_testkit
  TIMEOUT 300)
