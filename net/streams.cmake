# Streams of the transfer engine: file streams, the sparse download stream and
# its range map.
# The read-ahead thread is a registered thread in the program, a plain thread
# in the portable build.
set(_zul_net_streams_native)
if(NOT ZUL_FLAVOR STREQUAL "win")
  set(_zul_net_streams_native ${CMAKE_CURRENT_LIST_DIR}/buffered_stream_thread.cpp)
endif()
zul_library(zul_net_streams
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/file_stream.cpp
    ${CMAKE_CURRENT_LIST_DIR}/stream_map.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sparse_stream.cpp
    ${CMAKE_CURRENT_LIST_DIR}/buffered_stream.cpp
    ${CMAKE_CURRENT_LIST_DIR}/reader_handle.cpp
    ${_zul_net_streams_native}
  WIN_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/buffered_stream_thread_win.cpp
  WIN_LIBS zul_core)

zul_test(net_streams_test PORTABLE
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/file_stream_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/stream_map_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sparse_stream_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/reader_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/stream_threads_test.cpp
  LIBS zul_net_streams zul_testkit)
