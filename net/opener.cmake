# The media-location opener (TMFilesBuffer) and its peer reading thread.
zul_library(zul_net_opener
  WIN_SOURCES ${CMAKE_CURRENT_LIST_DIR}/files_buffer_win.cpp
  WIN_LIBS zul_net_cache zul_net_peer zul_net_transfer zul_net_streams zul_net_settings zul_appcore zul_core mpr)

# A peer listener of its own (base+24) and the test servers of net_servers,
# whose logs the test reads.
zul_test(net_opener_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/files_buffer_test_win.cpp
  LIBS zul_net_opener zul_testkit
  FIXTURES net_servers net_socks
  RESOURCE_LOCK net_servers_state
  TIMEOUT 300)

# A real ZULServer.exe on 127.0.0.40 (port base+25) serving a shared file.
zul_test(net_peer_server_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/peer_server_test_win.cpp
  LIBS zul_net_opener zul_testkit
  DEPENDS ZULServer
  TIMEOUT 300)
