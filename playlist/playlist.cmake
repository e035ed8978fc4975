# The playlist library model: list files, dirinfo.di, Net.inf, nodes and their
# operations. ZULServer links zul_playlist for the same files.
set(_pl ${CMAKE_CURRENT_LIST_DIR})
# Compiled alone, not batched: file-local names its neighbours also have.
set_source_files_properties(${_pl}/plist.cpp ${_pl}/plist_contents.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
set(_pl_portable
  ${_pl}/list_format.cpp ${_pl}/profile_file.cpp ${_pl}/library_env.cpp ${_pl}/net_inf.cpp
  ${_pl}/plist.cpp ${_pl}/plist_contents.cpp ${_pl}/plist_edit.cpp)
if(ZUL_FLAVOR STREQUAL "win")
  zul_library(zul_playlist SOURCES ${_pl_portable}
    WIN_SOURCES ${_pl}/library_fs_win.cpp ${_pl}/named_lock_win.cpp ${_pl}/library_env_win.cpp
    LIBS zul_protocol zul_net_settings zul_core)
else()
  zul_library(zul_playlist SOURCES ${_pl_portable}
    ${_pl}/library_fs_posix.cpp ${_pl}/named_lock_posix.cpp ${_pl}/library_env_posix.cpp
    LIBS zul_protocol zul_net_settings zul_core)
endif()

# The scratch library folder many tests start from, compiled once for all of them.
zul_library(zul_library_fixture SOURCES ${_pl}/tests/test_library.cpp LIBS zul_playlist zul_net_settings gtest)

zul_test(playlist_format_test PORTABLE SOURCES ${_pl}/tests/format_test.cpp LIBS zul_playlist)
zul_test(playlist_model_test PORTABLE SOURCES ${_pl}/tests/model_test.cpp
  ${_pl}/tests/edit_test.cpp ${_pl}/tests/network_test.cpp
  LIBS zul_library_fixture zul_playlist)

# Real processes: a list-file writer killed mid-write, two Net.inf writers at once.
zul_executable(playlist_writer_helper SOURCES ${_pl}/tests/writer_helper_win.cpp LIBS zul_playlist)
zul_test(playlist_process_test SOURCES ${_pl}/tests/process_test_win.cpp
  LIBS zul_library_fixture zul_playlist zul_testkit DEPENDS playlist_writer_helper TIMEOUT 300)

zul_fuzz(playlist_files_fuzz
  SOURCES ${_pl}/tests/list_files_fuzz.cpp
  LIBS zul_playlist
  SEEDS ${_pl}/tests/seeds/playlist_files_fuzz
  DICT ${_pl}/tests/seeds/playlist_files_fuzz.dict)
