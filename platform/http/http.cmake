# Our HTTP/1.1 client: the wire pieces (portable, fuzzed) and the Winsock half.
zul_library(zul_http
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/http_protocol.cpp
  WIN_SOURCES ${CMAKE_CURRENT_LIST_DIR}/http_client_win.cpp
  WIN_LIBS ws2_32)

zul_test(http_protocol_test PORTABLE
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/http_protocol_test.cpp
  LIBS zul_http)

zul_fuzz(http_protocol_fuzz
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/http_protocol_fuzz.cpp
  LIBS zul_http
  SEEDS ${CMAKE_CURRENT_LIST_DIR}/seeds/http_protocol_fuzz
  DICT ${CMAKE_CURRENT_LIST_DIR}/seeds/http_protocol_fuzz.dict)
