# The network clients' services: the central-server client and ZULPlayer's
# session thread, name-server registration (their settings: net/settings.cmake).
set(_nc ${CMAKE_CURRENT_LIST_DIR})
# Compiled alone, not batched: file-local names its neighbours also have.
set_source_files_properties(${_nc}/file_refresh.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
set(_nc_portable ${_nc}/central_server.cpp ${_nc}/file_refresh.cpp ${_nc}/session.cpp ${_nc}/reg_ids.cpp)
if(ZUL_FLAVOR STREQUAL "win")
  zul_library(zul_netclient SOURCES ${_nc_portable}
    WIN_SOURCES ${_nc}/central_server_win.cpp ${_nc}/file_refresh_win.cpp ${_nc}/reg_ids_win.cpp ${_nc}/server_link_win.cpp
    LIBS zul_playlist zul_protocol zul_net_settings zul_core zul_util WIN_LIBS zul_http ws2_32 advapi32 ole32 uuid shell32)
else()
  zul_library(zul_netclient SOURCES ${_nc_portable}
    ${_nc}/central_server_posix.cpp ${_nc}/reg_ids_posix.cpp
    LIBS zul_playlist zul_protocol zul_net_settings zul_core zul_util)
endif()
# ZULPlayer's central-server session thread (a registered thread of the player).
zul_library(zul_session_thread WIN_SOURCES ${_nc}/session_thread_win.cpp
  LIBS zul_netclient zul_core WIN_LIBS shell32 user32)

zul_test(netclient_test PORTABLE SOURCES ${_nc}/tests/central_server_test.cpp ${_nc}/tests/file_refresh_test.cpp ${_nc}/tests/reg_ids_test.cpp
  LIBS zul_library_fixture zul_netclient)

if(ZUL_FLAVOR STREQUAL "win")
  zul_fixture(central_server
    START ${_nc}/testservers/central.sh start ${CMAKE_BINARY_DIR}/testservers/central ${ZUL_NET_TEST_PORT_BASE}
    STOP ${_nc}/testservers/central.sh stop ${CMAKE_BINARY_DIR}/testservers/central)
endif()
# The options and registry locks and the session mutex are under the test's own name prefix.
zul_test(central_process_test SOURCES ${_nc}/tests/central_process_test_win.cpp
  LIBS zul_session_thread zul_netclient zul_core zul_testkit WIN_LIBS user32 ws2_32
  FIXTURES central_server TIMEOUT 240)
# Real ZULServer processes on 127.0.0.30 (name server), .32 and .33, under the
# test's name prefix; the central server fixture on .31. Sharing places and
# removes the Startup folder's shortcut, which every program of the prefix shares.
zul_test(sharing_process_test SOURCES ${_nc}/tests/sharing_process_test_win.cpp
  LIBS zul_netclient zul_playlist zul_protocol zul_testkit WIN_LIBS ws2_32 ole32 uuid shell32
  DEPENDS ZULServer FIXTURES central_server RESOURCE_LOCK StartupFolder TIMEOUT 300)
zul_fuzz(netclient_fuzz
  SOURCES ${_nc}/tests/netclient_fuzz.cpp
  LIBS zul_netclient
  SEEDS ${_nc}/tests/seeds/netclient_fuzz
  DICT ${_nc}/tests/seeds/netclient_fuzz.dict)
