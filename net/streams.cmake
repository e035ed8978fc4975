# Streams of the transfer engine: file streams, the sparse download stream and
# its range map.
zul_library(zul_net_streams
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/file_stream.cpp
    ${CMAKE_CURRENT_LIST_DIR}/stream_map.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sparse_stream.cpp
    ${CMAKE_CURRENT_LIST_DIR}/buffered_stream.cpp
    ${CMAKE_CURRENT_LIST_DIR}/reader_handle.cpp)

zul_test(net_streams_test PORTABLE
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/file_stream_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/stream_map_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sparse_stream_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/reader_test.cpp
  LIBS zul_net_streams)
