# Peer protocol codec: portable, shared by the server and the peer client.
zul_library(zul_peer_wire SOURCES ${CMAKE_CURRENT_LIST_DIR}/peer_wire.cpp)
zul_test(peer_wire_test PORTABLE SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/peer_wire_test.cpp LIBS zul_peer_wire)
zul_fuzz(peer_wire_fuzz
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/peer_wire_fuzz.cpp
  LIBS zul_peer_wire
  SEEDS ${CMAKE_CURRENT_LIST_DIR}/tests/seeds/peer_wire_fuzz
  DICT ${CMAKE_CURRENT_LIST_DIR}/tests/seeds/peer_wire_fuzz.dict)
