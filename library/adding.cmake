# Locations, files and playlists that become list elements: display names,
# names unique in their list, one element per location per adding call, and
# M3U and PLS playlists read into lists.
zul_library(zul_library_adding
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/element_making.cpp ${CMAKE_CURRENT_LIST_DIR}/playlist_import.cpp
    ${CMAKE_CURRENT_LIST_DIR}/file_adding.cpp ${CMAKE_CURRENT_LIST_DIR}/open_dialog.cpp
  LIBS zul_playlist zul_net_urls zul_core)
zul_test(library_adding_test PORTABLE
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/playlist_import_test.cpp ${CMAKE_CURRENT_LIST_DIR}/file_adding_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/open_dialog_test.cpp
  LIBS zul_library_fixture zul_library_adding)
# Playlists another program wrote: GNOME's playlist library, through Debian's
# own interpreter (where its GObject bindings live), writes them at test time.
zul_fixture(library_playlists
  START /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/tests/write_playlists.py ${CMAKE_BINARY_DIR}/test-playlists
  STOP ${CMAKE_COMMAND} -E true)
zul_test(library_playlists_test PORTABLE
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/playlist_others_test.cpp
  LIBS zul_library_adding zul_testkit
  FIXTURES library_playlists)
zul_fuzz(library_playlist_fuzz
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/playlist_import_fuzz.cpp
  LIBS zul_library_adding
  SEEDS ${CMAKE_CURRENT_LIST_DIR}/seeds/library_playlist_fuzz
  DICT ${CMAKE_CURRENT_LIST_DIR}/seeds/library_playlist_fuzz.dict)

# The ID3 version 1 tag of music files (the tag editor's reading and writing).
zul_library(zul_id3v1
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/id3v1_tag.cpp)
zul_test(id3v1_tag_test PORTABLE
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/id3v1_tag_test.cpp
  LIBS zul_id3v1)

# The sort commands of list nodes.
zul_library(zul_node_sort
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/node_sort.cpp
  LIBS zul_playlist)
zul_test(node_sort_test PORTABLE
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/node_sort_test.cpp
  LIBS zul_library_fixture zul_node_sort)

# The password list of protected places (PasswordList.ini).
zul_library(zul_password_list
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/password_list.cpp
  LIBS zul_playlist zul_net_settings)
zul_test(password_list_test PORTABLE
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/password_list_test.cpp
  LIBS zul_library_fixture zul_password_list)

# The tag editor and the password dialog.
zul_library(zul_library_dialogs
  WIN_SOURCES ${CMAKE_CURRENT_LIST_DIR}/id3_tag_form_win.cpp ${CMAKE_CURRENT_LIST_DIR}/password_form_win.cpp
  WIN_LIBS zul_id3v1 zul_password_list zul_playlist zul_appcore zul_core zul_vcl user32)
zul_test(library_dialogs_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/library_dialogs_test_win.cpp
  LIBS zul_library_fixture zul_library_dialogs zul_testkit
  RESOURCE_LOCK display_screen
  TIMEOUT 120)

# Adding and sorting on the library tree.
zul_library(zul_tree_adding
  WIN_SOURCES ${CMAKE_CURRENT_LIST_DIR}/tree_adding_win.cpp
  WIN_LIBS zul_library_adding zul_node_sort zul_library_tree zul_playlist zul_appcore zul_core user32 comctl32)
zul_test(tree_adding_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/tree_adding_test_win.cpp
  LIBS zul_tree_adding zul_testkit
  TIMEOUT 120)
zul_fuzz(library_id3v1_fuzz
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/id3v1_fuzz.cpp
  LIBS zul_id3v1
  SEEDS ${CMAKE_CURRENT_LIST_DIR}/seeds/library_id3v1_fuzz)
