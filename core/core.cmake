# The foundation's services: options store, thread registry, main-thread calls,
# the guard of calls into foreign libraries, the shared random index.
# The native build has no Win32 options platform; it gets one that stores nothing.
set(_zul_core_native_sources)
if(NOT ZUL_FLAVOR STREQUAL "win")
  set(_zul_core_native_sources ${CMAKE_CURRENT_LIST_DIR}/options_platform_native.cpp)
endif()

zul_library(zul_core
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/machine_names.cpp
    ${CMAKE_CURRENT_LIST_DIR}/random_index.cpp
    ${CMAKE_CURRENT_LIST_DIR}/options.cpp
    ${_zul_core_native_sources}
  WIN_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/options_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/thread_registry_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/fault_guard_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/archive_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/main_thread_win.cpp
  LIBS zul_util
  WIN_LIBS user32 kernel32)

zul_test(zul_core_portable_test PORTABLE
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/machine_names_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/random_index_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/options_test.cpp
  LIBS zul_core)

zul_executable(options_probe
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/options_probe_win.cpp
  LIBS zul_core)

# Holds the options lock for 15 s: under the test's own name prefix, so no
# other test's program waits for it.
zul_test(zul_core_options_process_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/options_process_test_win.cpp
  LIBS zul_core zul_testkit
  DEPENDS options_probe
  TIMEOUT 180)

zul_test(zul_core_threads_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/thread_registry_test_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/main_thread_test_win.cpp
  LIBS zul_core zul_testkit
  WIN_LIBS user32
  # Holds the registry lock for 15 s in one case, under the test's own name prefix.
  TIMEOUT 120)

# UnzipArchive through the program's archive library beside the test program.
zul_test(zul_core_archive_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/archive_test_win.cpp
  LIBS zul_core zul_zip zul_testkit
  DEPENDS unzip32)
