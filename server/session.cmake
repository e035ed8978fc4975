# Peer connection: command stream, command loop, name-server and file commands.
zul_library(zul_peer_session SOURCES ${CMAKE_CURRENT_LIST_DIR}/peer_session.cpp LIBS zul_regdb zul_protocol)
zul_test(peer_session_test PORTABLE SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/peer_session_test.cpp LIBS zul_peer_session)
zul_fuzz(peer_session_fuzz
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/peer_session_fuzz.cpp
  LIBS zul_peer_session
  SEEDS ${CMAKE_CURRENT_LIST_DIR}/tests/seeds/peer_session_fuzz
  DICT ${CMAKE_CURRENT_LIST_DIR}/tests/seeds/peer_session_fuzz.dict)
