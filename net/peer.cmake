# The peer socket layer (direct or through SOCKS5) and the peer file command
# that fills a sparse stream from another user's server.
zul_library(zul_net_peer
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/socks5.cpp
    ${CMAKE_CURRENT_LIST_DIR}/peer_read.cpp
    ${CMAKE_CURRENT_LIST_DIR}/status_sink.cpp
  WIN_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/peer_status_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/peer_socket_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/peer_fetch_win.cpp
  LIBS zul_net_streams zul_net_urls zul_protocol
  WIN_LIBS zul_appcore zul_core zul_net_settings ws2_32)

zul_test(net_peer_test PORTABLE
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/peer_read_test.cpp
  LIBS zul_net_peer zul_testkit)

zul_fuzz(net_peer_read_fuzz
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/peer_read_fuzz.cpp
  LIBS zul_net_peer
  SEEDS ${CMAKE_CURRENT_LIST_DIR}/seeds/net_peer_read_fuzz
  DICT ${CMAKE_CURRENT_LIST_DIR}/seeds/net_peer_read_fuzz.dict)

if(ZUL_FLAVOR STREQUAL "win")
  zul_fixture(net_socks
    START ${CMAKE_CURRENT_LIST_DIR}/testservers/socks.sh start ${CMAKE_BINARY_DIR}/testservers-socks
      ${ZUL_NET_TEST_PORT_BASE}
    STOP ${CMAKE_CURRENT_LIST_DIR}/testservers/socks.sh stop ${CMAKE_BINARY_DIR}/testservers-socks)
endif()

# Listeners of its own on base+20 .. base+23.
zul_test(net_peer_socket_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/peer_socket_test_win.cpp
  LIBS zul_net_peer zul_testkit
  FIXTURES net_socks
  TIMEOUT 300)
