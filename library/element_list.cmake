# The element list of the playlist pane: its portable rules (rows and
# children, play-length texts, rename names, the fill debounce, row moves).
zul_library(zul_element_rows
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/element_rows.cpp ${CMAKE_CURRENT_LIST_DIR}/dropped_names.cpp
    ${CMAKE_CURRENT_LIST_DIR}/pane_layout.cpp ${CMAKE_CURRENT_LIST_DIR}/status_time.cpp
  LIBS zul_library_adding zul_playlist)
zul_test(element_rows_test PORTABLE
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/element_rows_test.cpp ${CMAKE_CURRENT_LIST_DIR}/dropped_names_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/pane_layout_test.cpp ${CMAKE_CURRENT_LIST_DIR}/status_time_test.cpp
  LIBS zul_element_rows)

# The element list view (TPListView) on the covered list, the playlist pane
# (TPTreeListView) that holds it with its tool bar and status bar, and the
# site control that puts the pane on a site page (TSATreeList).
# Compiled alone, not batched: file-local names its neighbours also have.
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/property_list_win.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
zul_library(zul_plist_view
  WIN_SOURCES ${CMAKE_CURRENT_LIST_DIR}/plist_view_win.cpp ${CMAKE_CURRENT_LIST_DIR}/plist_pane_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tree_elements_win.cpp ${CMAKE_CURRENT_LIST_DIR}/atree_list_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/plist_bars_win.cpp ${CMAKE_CURRENT_LIST_DIR}/network_panel_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/property_list_win.cpp
  WIN_LIBS zul_tree_edit zul_list_props zul_library_dialogs zul_element_rows zul_library_tree zul_covered zul_scroll zul_audio zul_net_webclient
    zul_playlist zul_site zul_appcore zul_core comctl32 user32 shell32 gdi32 msimg32)
# A list of a few thousand elements on a real window: the fill's debounce,
# rows reordered by dragging and with Alt+arrows (real input), opening rows,
# files dropped on it.
zul_test(plist_view_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/plist_view_test_win.cpp
  LIBS zul_library_fixture zul_plist_view zul_testkit
  RESOURCE_LOCK display_screen
  TIMEOUT 300)
# The pane's layout on a real window, its looks and saved sizes, a splitter
# dragged with real input.
zul_test(plist_pane_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/plist_pane_test_win.cpp
  LIBS zul_library_fixture zul_plist_view zul_testkit
  RESOURCE_LOCK display_screen
  TIMEOUT 300)
# The playlist tree control on a real site page hosting the pane.
zul_test(atree_list_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/atree_list_test_win.cpp
  LIBS zul_library_fixture zul_plist_view zul_site zul_testkit
  RESOURCE_LOCK display_screen
  TIMEOUT 300)
# The pane's tool bar and status bar on a real window: buttons built from a
# picture collection and pressed with real input, the busy indicator while
# names are added, the status bar following a song the playback chain plays
# (captured like the chain's own tests), and the network panel the Network
# button opens.
zul_test(plist_bars_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/plist_bars_test_win.cpp
  LIBS zul_library_fixture zul_plist_view zul_audio_testkit zul_testkit
  FIXTURES audio_media library_play_songs
  DEPENDS xaudio
  RESOURCE_LOCK display_screen
  TIMEOUT 300)
zul_sound_capture(plist_bars_test KEEP_STREAMS)
