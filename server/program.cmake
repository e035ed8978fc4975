# Share-path rules and protected-share unlocking (portable).
zul_library(zul_share_paths SOURCES ${CMAKE_CURRENT_LIST_DIR}/share_paths.cpp ${CMAKE_CURRENT_LIST_DIR}/share_access.cpp)
zul_test(share_paths_test PORTABLE SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/share_paths_test.cpp LIBS zul_share_paths)

# The library commands, answered from the playlist model.
zul_library(zul_library_browse SOURCES ${CMAKE_CURRENT_LIST_DIR}/library_browse.cpp
  LIBS zul_peer_session zul_share_paths zul_playlist)
zul_test(library_browse_test PORTABLE SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/library_browse_test.cpp
  LIBS zul_library_browse)

# Connection threads kept for reuse (portable).
zul_library(zul_thread_cache SOURCES ${CMAKE_CURRENT_LIST_DIR}/thread_cache.cpp)
zul_test(thread_cache_test PORTABLE SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/thread_cache_test.cpp
  LIBS zul_thread_cache)

# The server core on Winsock and ZULServer.exe.
zul_library(zul_server
  WIN_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/winsock_transport_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/file_reader_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/net_share_man_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/server_program_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/startup_shortcut_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/active_thread_win.cpp
  LIBS zul_thread_cache zul_address_watch zul_netclient zul_library_browse zul_peer_session zul_share_paths zul_playlist zul_core zul_util
  WIN_LIBS ws2_32 ole32 uuid shell32 advapi32 user32)
# The server's socket transport on loopback connections, and its file reader.
zul_test(winsock_transport_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/winsock_transport_test_win.cpp
  LIBS zul_server zul_testkit
  WIN_LIBS ws2_32)
zul_test(file_reader_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/file_reader_test_win.cpp
  LIBS zul_server zul_testkit)
zul_executable(ZULServer GUI SOURCES ${CMAKE_CURRENT_LIST_DIR}/zulserver_main_win.cpp LIBS zul_server)
# Real server processes, under the test's own name prefix (one case checks the
# real presence mutex; no other test uses the real names). The Startup folder's
# shortcut is the user's, shared by every program of the prefix.
if(ZUL_FLAVOR STREQUAL "win")
  zul_executable(hh_probe GUI SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/hh_probe_win.cpp)
endif()
zul_test(zulserver_process_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/server_process_test_win.cpp
  LIBS zul_protocol zul_testkit
  WIN_LIBS ws2_32 user32 advapi32
  DEPENDS ZULServer hh_probe
  RESOURCE_LOCK StartupFolder
  TIMEOUT 240)
# Address readings and session timing of the server's background thread (portable).
zul_library(zul_address_watch SOURCES ${CMAKE_CURRENT_LIST_DIR}/address_watch.cpp)
zul_test(address_watch_test PORTABLE SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/address_watch_test.cpp
  LIBS zul_address_watch)
zul_fuzz(address_watch_fuzz
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/address_watch_fuzz.cpp
  LIBS zul_address_watch
  SEEDS ${CMAKE_CURRENT_LIST_DIR}/tests/seeds/address_watch_fuzz
  DICT ${CMAKE_CURRENT_LIST_DIR}/tests/seeds/address_watch_fuzz.dict)
