# The library popup menu's items and rules, short-cut texts and the list
# short cuts of ShortCuts.ini.
# Compiled alone, not batched: file-local names its neighbours also have.
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/list_commands.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
zul_library(zul_popup_rules
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/popup_rules.cpp ${CMAKE_CURRENT_LIST_DIR}/list_shortcuts.cpp
          ${CMAKE_CURRENT_LIST_DIR}/list_commands.cpp
  LIBS zul_playlist zul_net_urls)
zul_test(popup_rules_test PORTABLE
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/popup_rules_test.cpp
  LIBS zul_popup_rules zul_testkit)
# Which info documents the shell may open; the name server of a link's
# address; what Download Link fetches for an element.
zul_test(list_commands_test PORTABLE
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/list_commands_test.cpp
  LIBS zul_popup_rules)

# The tree's edit commands, the node clipboard, dragging and the library
# popup menu with its short cuts.
# Compiled alone, not batched: file-local names its neighbours also have.
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/plist_popup_win.cpp ${CMAKE_CURRENT_LIST_DIR}/tree_download_win.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
zul_library(zul_tree_edit
  WIN_SOURCES ${CMAKE_CURRENT_LIST_DIR}/tree_edit_win.cpp ${CMAKE_CURRENT_LIST_DIR}/tree_download_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/plist_popup_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/list_props_form_win.cpp ${CMAKE_CURRENT_LIST_DIR}/explore_menu_win.cpp
  WIN_LIBS zul_list_props zul_popup_rules zul_tree_adding zul_element_rows zul_library_tree zul_playlist zul_appcore zul_core
    zul_vcl user32 comctl32 shell32 comdlg32 gdi32)
# Cut and paste of a folder, a paste into its own sub-folder refused, copy,
# drag, delete and new folder with real input; the popup menu's items for a
# right-clicked node and one of its commands run; Register me here against a
# ZULServer.exe name server on 127.0.0.61 (port base + 113).
zul_test(library_tree_edit_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/tree_edit_test_win.cpp
  LIBS zul_tree_edit zul_netclient zul_testkit
  WIN_LIBS ws2_32
  DEPENDS ZULServer
  RESOURCE_LOCK display_screen
  TIMEOUT 300)

# The list properties the properties dialog reads and stores, and the rows
# of the property list.
zul_library(zul_list_props
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/list_props.cpp ${CMAKE_CURRENT_LIST_DIR}/property_rows.cpp
  LIBS zul_popup_rules zul_playlist)
zul_test(list_props_test PORTABLE
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/list_props_test.cpp ${CMAKE_CURRENT_LIST_DIR}/property_rows_test.cpp
  LIBS zul_library_fixture zul_list_props)
