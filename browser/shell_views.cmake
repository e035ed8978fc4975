# The shell namespace's folder tree and item list, through the shell's own
# folder interfaces.
zul_library(zul_browser_shell_views
  WIN_SOURCES ${CMAKE_CURRENT_LIST_DIR}/shell_views_win.cpp
  WIN_LIBS zul_vcl shell32 ole32 comctl32 user32)
# Real folders of a scratch tree: listing, sorting, filtering, choosing,
# opening a path in the tree, and the list driven by real clicks and keys.
zul_test(browser_shell_views_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/shell_views_test_win.cpp
  LIBS zul_browser_shell_views zul_testkit
  RESOURCE_LOCK display_screen
  TIMEOUT 180)
