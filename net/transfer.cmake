# The HTTP/FTP download stream and its transfer thread (Win32: sockets, threads).
zul_library(zul_net_transfer
  WIN_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/transfer_stream_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/transfer_thread_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/transfer_ftp_win.cpp
  WIN_LIBS zul_net_streams zul_net_urls zul_http zul_ftp)

# The servers listen on loopback ports counted from a base (nginx base+1 ..
# proxy base+4, FTP passive base+50 .. base+79). Set the base with
# ZUL_NET_TEST_PORT_BASE (cmake/zul.cmake), or at run time with the
# environment's ZUL_NET_PORT_BASE, to run two suites at once; the
# tests read the ports the servers took from testservers/ports. Only the win
# flavour, whose tests use them, starts them (the native run may go on at the
# same time).
if(ZUL_FLAVOR STREQUAL "win")
  zul_fixture(net_servers
    START ${CMAKE_CURRENT_LIST_DIR}/testservers/servers.sh start ${CMAKE_BINARY_DIR}/testservers
      ${ZUL_NET_TEST_PORT_BASE}
    STOP ${CMAKE_CURRENT_LIST_DIR}/testservers/servers.sh stop ${CMAKE_BINARY_DIR}/testservers
    # Starting four servers takes longer than the default on a loaded machine.
    TIMEOUT 300)
endif()

zul_test(net_http_transfer_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/http_transfer_test_win.cpp
  LIBS zul_net_transfer zul_testkit
  FIXTURES net_servers
  RESOURCE_LOCK net_servers_state
  TIMEOUT 300)

zul_test(net_ftp_transfer_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ftp_transfer_test_win.cpp
  LIBS zul_net_transfer zul_testkit
  FIXTURES net_servers
  RESOURCE_LOCK net_servers_state
  TIMEOUT 300)


# The secure transfers' servers (https with good and refused certificates, a
# plain server for redirects, a proxy with a login, an endless https stream)
# on base+660 .. base+666, with a test CA made at each start.
if(ZUL_FLAVOR STREQUAL "win")
  zul_fixture(tls_servers
    START ${CMAKE_CURRENT_LIST_DIR}/testservers/tls.sh start ${CMAKE_BINARY_DIR}/testservers-tls
      ${ZUL_NET_TEST_PORT_BASE}
    STOP ${CMAKE_CURRENT_LIST_DIR}/testservers/tls.sh stop ${CMAKE_BINARY_DIR}/testservers-tls)
endif()

# The download stream over https; the test CA is trusted in the prefix while
# it runs (trusted_root: one test at a time changes the prefix's roots).
zul_test(net_https_transfer_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/https_transfer_test_win.cpp
  LIBS zul_net_transfer zul_testkit
  FIXTURES tls_servers
  RESOURCE_LOCK trusted_root
  TIMEOUT 300)
