# The peer client on the peer socket layer, and its process tests.
set(_pcw ${CMAKE_CURRENT_LIST_DIR})
zul_library(zul_peer_client_win WIN_SOURCES ${_pcw}/peer_client_win.cpp
  LIBS zul_peer_client zul_netclient WIN_LIBS zul_net_peer zul_net_webclient zul_net_opener zul_appcore zul_core ws2_32)

# Two users on loopback: ZULServer.exe of user A on 127.0.0.20 (and a name
# server on 127.0.0.3), this process as user B; MP3s made by sox and lame. The
# servers meet under the test's name prefix.
if(ZUL_FLAVOR STREQUAL "win")
  zul_fixture(peerclient_media
    START ${_pcw}/testservers/media.sh start ${CMAKE_BINARY_DIR}/peerclient-media
    STOP ${_pcw}/testservers/media.sh stop ${CMAKE_BINARY_DIR}/peerclient-media)
endif()
zul_test(peer_process_test
  SOURCES ${_pcw}/tests/peer_process_test_win.cpp
  LIBS zul_peer_client_win zul_net_peer zul_testkit
  WIN_LIBS bcrypt ws2_32
  DEPENDS ZULServer
  FIXTURES peerclient_media net_socks
  TIMEOUT 300)

# Links whose address is a web page or an FTP folder, against the web client's
# test servers.
zul_test(url_links_test
  SOURCES ${_pcw}/tests/url_links_test_win.cpp
  LIBS zul_peer_client_win zul_net_webclient zul_net_opener zul_testkit
  FIXTURES webclient_servers
  RESOURCE_LOCK webclient_servers_state
  TIMEOUT 300)
