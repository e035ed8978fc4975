# The web client: content-type probe (and, with it, its test servers).
zul_library(zul_net_webclient
  WIN_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/content_probe_win.cpp
  WIN_LIBS zul_net_links zul_net_urls zul_http)

# nginx, a small answer server and an FTP server on 127.0.0.1:18550-18552;
# only the win flavour's tests use them.
if(ZUL_FLAVOR STREQUAL "win")
  zul_fixture(webclient_servers
    START ${CMAKE_CURRENT_LIST_DIR}/testservers/webclient/servers.sh start ${CMAKE_BINARY_DIR}/testservers-webclient
    STOP ${CMAKE_CURRENT_LIST_DIR}/testservers/webclient/servers.sh stop ${CMAKE_BINARY_DIR}/testservers-webclient)
endif()

zul_test(net_content_probe_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/content_probe_test_win.cpp
  LIBS zul_net_webclient
  FIXTURES webclient_servers
  RESOURCE_LOCK webclient_servers_state
  TIMEOUT 300)
