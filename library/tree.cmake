# The library tree: the user's folders and lists and the network links as a
# covered tree view that fills lazily, and the play order's view of it.
zul_library(zul_library_tree
  WIN_SOURCES ${CMAKE_CURRENT_LIST_DIR}/plist_tree_win.cpp
  WIN_LIBS zul_covered zul_play_order zul_playlist zul_appcore zul_vcl user32 comctl32)
# A library of a few thousand entries expanded and played through with real
# pointer and key input on the display.
zul_test(library_tree_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/plist_tree_test_win.cpp
  LIBS zul_library_tree zul_testkit
  RESOURCE_LOCK display_screen
  TIMEOUT 300)
