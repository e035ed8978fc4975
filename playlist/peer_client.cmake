# The client side of the peer protocol: connections to other users' servers,
# browsing, mirroring and file fetching (portable; the socket comes from outside).
set(_pc ${CMAKE_CURRENT_LIST_DIR})
zul_library(zul_peer_client SOURCES ${_pc}/peer_client.cpp
  LIBS zul_playlist zul_protocol zul_net_peer zul_net_streams zul_net_urls)
zul_test(peer_client_test PORTABLE SOURCES ${_pc}/tests/peer_client_test.cpp
  LIBS zul_library_fixture zul_peer_client)
zul_fuzz(peer_client_fuzz
  SOURCES ${_pc}/tests/peer_client_fuzz.cpp
  LIBS zul_peer_client
  SEEDS ${_pc}/tests/seeds/peer_client_fuzz
  DICT ${_pc}/tests/seeds/peer_client_fuzz.dict)

