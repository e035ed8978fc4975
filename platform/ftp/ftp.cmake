# Our FTP client: the wire pieces (portable, fuzzed) and the Winsock half.
zul_library(zul_ftp
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ftp_protocol.cpp
  WIN_SOURCES ${CMAKE_CURRENT_LIST_DIR}/ftp_client_win.cpp
  WIN_LIBS ws2_32)

zul_test(ftp_protocol_test PORTABLE
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ftp_protocol_test.cpp
  LIBS zul_ftp)

zul_fuzz(ftp_protocol_fuzz
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ftp_protocol_fuzz.cpp
  LIBS zul_ftp
  SEEDS ${CMAKE_CURRENT_LIST_DIR}/seeds/ftp_protocol_fuzz
  DICT ${CMAKE_CURRENT_LIST_DIR}/seeds/ftp_protocol_fuzz.dict)
