# Our HTTP/1.1 client: the wire pieces and the reasons of failed secure
# connections (portable, fuzzed), the Winsock half and its TLS sessions
# through the system's Schannel.
zul_library(zul_http
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/http_protocol.cpp ${CMAKE_CURRENT_LIST_DIR}/tls_reason.cpp
  WIN_SOURCES ${CMAKE_CURRENT_LIST_DIR}/http_client_win.cpp ${CMAKE_CURRENT_LIST_DIR}/tls_channel_win.cpp
  WIN_LIBS ws2_32 secur32 crypt32)

zul_test(http_protocol_test PORTABLE
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/http_protocol_test.cpp ${CMAKE_CURRENT_LIST_DIR}/tls_reason_test.cpp
  LIBS zul_http)

zul_fuzz(http_protocol_fuzz
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/http_protocol_fuzz.cpp
  LIBS zul_http
  SEEDS ${CMAKE_CURRENT_LIST_DIR}/seeds/http_protocol_fuzz
  DICT ${CMAKE_CURRENT_LIST_DIR}/seeds/http_protocol_fuzz.dict)

# The client over TLS against real servers (net/testservers/tls.sh): fetches,
# refused certificates, redirects between http and https, the proxy tunnel.
zul_test(http_tls_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tls_client_test_win.cpp
  LIBS zul_http zul_testkit
  FIXTURES tls_servers
  RESOURCE_LOCK trusted_root
  TIMEOUT 300)
