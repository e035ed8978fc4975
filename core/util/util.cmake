# The shared utility library: containers, owned strings, parameter texts,
# paths and file names, the in-memory ini image, the Win32 handle owner, the
# writer through which every file is written whole.
#
# The parameter texts compile on their own: ZULPlayer.exe compiles the class
# a second time, with its export attribute (app/player.cmake), and must never
# need this object for anything else.
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/string_params.cpp
  PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)

set(_zul_util_native_sources)
if(NOT ZUL_FLAVOR STREQUAL "win")
  set(_zul_util_native_sources ${CMAKE_CURRENT_LIST_DIR}/file_writer_posix.cpp)
endif()
zul_library(zul_util
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/file_writer.cpp
    ${_zul_util_native_sources}
    ${CMAKE_CURRENT_LIST_DIR}/istring.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ini_image.cpp
    ${CMAKE_CURRENT_LIST_DIR}/string_params.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ipath.cpp
    ${CMAKE_CURRENT_LIST_DIR}/wildcard.cpp
    ${CMAKE_CURRENT_LIST_DIR}/files_marge.cpp
    ${CMAKE_CURRENT_LIST_DIR}/comma_text.cpp
    ${CMAKE_CURRENT_LIST_DIR}/handed_blocks.cpp
  WIN_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/file_writer_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ipath_win.cpp
)

zul_test(zul_util_handed_blocks_test PORTABLE
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/handed_blocks_test.cpp
  LIBS zul_util)

zul_test(zul_util_containers_test PORTABLE
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/qarrays_test.cpp
  LIBS zul_util)

zul_test(zul_util_handle_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/handle_win_test.cpp
  LIBS zul_util
  WIN_LIBS gdi32 user32 advapi32 ws2_32)

zul_test(zul_util_file_writer_test PORTABLE
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/file_writer_test.cpp
  LIBS zul_util)

zul_test(zul_util_ini_image_test PORTABLE
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ini_image_test.cpp
  LIBS zul_util)

zul_fuzz(zul_util_ini_image_fuzz
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ini_image_fuzz.cpp
  LIBS zul_util
  SEEDS ${CMAKE_CURRENT_LIST_DIR}/seeds/zul_util_ini_image_fuzz
  DICT ${CMAKE_CURRENT_LIST_DIR}/seeds/zul_util_ini_image_fuzz.dict)

zul_test(zul_util_string_params_test PORTABLE
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/string_params_test.cpp
  LIBS zul_util)

zul_fuzz(zul_util_string_params_fuzz
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/string_params_fuzz.cpp
  LIBS zul_util
  SEEDS ${CMAKE_CURRENT_LIST_DIR}/seeds/zul_util_string_params_fuzz
  DICT ${CMAKE_CURRENT_LIST_DIR}/seeds/zul_util_string_params_fuzz.dict)

zul_test(zul_util_ipath_test PORTABLE
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ipath_test.cpp
  LIBS zul_util)

zul_test(zul_util_ipath_win_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ipath_win_test.cpp
  LIBS zul_util
  WIN_LIBS user32)

zul_test(zul_util_comma_text_test PORTABLE
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/comma_text_test.cpp
  LIBS zul_util)

zul_test(zul_util_wildcard_test PORTABLE
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/wildcard_test.cpp
  LIBS zul_util)

# Guarded data and the bounded mutex (header-only), from several threads.
zul_test(zul_util_guarded_test PORTABLE
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/guarded_test.cpp
  LIBS zul_util)

zul_test(zul_util_files_marge_test PORTABLE
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/files_marge_test.cpp
  LIBS zul_util)
