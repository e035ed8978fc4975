# The application core: start-up and hand-over, options store, thread
# registry, main-thread calls. ZULPlayer.exe itself is defined in player.cmake.
zul_library(zul_core
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/app_switch.cpp
    ${CMAKE_CURRENT_LIST_DIR}/random_index.cpp
  WIN_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/startup_win.cpp
  LIBS zul_util
  WIN_LIBS user32 kernel32)

zul_test(zul_core_portable_test PORTABLE
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/app_switch_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/random_index_test.cpp
  LIBS zul_core)

# Starts real ZULPlayer.exe processes: one at a time across the whole suite,
# since instances find each other by machine-wide names.
zul_test(zul_core_handover_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/handover_test_win.cpp
  LIBS zul_util
  WIN_LIBS user32
  DEPENDS ZULPlayer
  RESOURCE_LOCK ZULPlayerInstance
  TIMEOUT 240)
