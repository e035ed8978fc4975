# The peer protocol on TCP 2332: framing, the shared records and one codec per
# command, used by ZULServer and by ZULPlayer's peer client, peer read and
# peer file fetch. Portable, no sockets.
set(_pr ${CMAKE_CURRENT_LIST_DIR})
zul_library(zul_protocol SOURCES
  ${_pr}/wire.cpp ${_pr}/user_record.cpp ${_pr}/element_block.cpp ${_pr}/structure.cpp
  ${_pr}/file_transfer.cpp ${_pr}/commands.cpp)
zul_test(protocol_test PORTABLE
  SOURCES ${_pr}/tests/wire_test.cpp ${_pr}/tests/records_test.cpp ${_pr}/tests/commands_test.cpp
  LIBS zul_protocol)

# One fuzz target per codec; the seeds (protocol/tests/seeds/make_seeds.py)
# and one dictionary of the wire's words shared by all of them.
foreach(_codec wire user_record element_block structure file_transfer commands)
  zul_fuzz(protocol_${_codec}_fuzz SOURCES ${_pr}/tests/${_codec}_fuzz.cpp LIBS zul_protocol
    SEEDS ${_pr}/tests/seeds/protocol_${_codec}_fuzz DICT ${_pr}/tests/seeds/peer_protocol.dict)
endforeach()
