# The harness of the tests that start the suite's programs: scratch and program
# folders, bounded waits, processes with their own environment and machine-wide
# name prefix, windows of a test's own processes, message pumping, loopback
# ports and sockets, ZULServer.exe and ZULPlayer.exe started as a test needs
# them. It sits just above core/ (it includes platform/ and core/ only), so the
# tests of every folder can use it.
zul_library(zul_testkit
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/files.cpp
    ${CMAKE_CURRENT_LIST_DIR}/wait.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ports.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sound.cpp
    ${CMAKE_CURRENT_LIST_DIR}/rar_writer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/winamp_layout.cpp
  WIN_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/env_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/input_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/process_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/windows_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/net_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sha256_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/zulserver_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/zulplayer_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/remote_tree_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/default_site_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/trusted_root_win.cpp
  LIBS zul_core zul_picture gtest
  WIN_LIBS ws2_32 bcrypt user32 comctl32 crypt32)

zul_test(testkit_test PORTABLE
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/testkit_test.cpp
  LIBS zul_testkit)

if(ZUL_FLAVOR STREQUAL "win")
  zul_executable(testkit_probe SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/probe_win.cpp LIBS zul_core user32)
endif()
zul_test(testkit_process_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/process_test_win.cpp
  LIBS zul_testkit
  DEPENDS testkit_probe
  TIMEOUT 120)
