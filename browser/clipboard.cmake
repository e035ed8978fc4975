# The clipboard format through which the browser's views hand addresses and
# paths to the playlist library.
zul_library(zul_browser_clipboard
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/browser_clipboard.cpp
  LIBS zul_util
  WIN_SOURCES ${CMAKE_CURRENT_LIST_DIR}/browser_clipboard_win.cpp
  WIN_LIBS user32)
zul_test(browser_clipboard_texts_test PORTABLE
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/browser_clipboard_test.cpp
  LIBS zul_browser_clipboard)
# Links written in the format pasted into a library list with Ctrl+V.
zul_test(browser_clipboard_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/browser_clipboard_test_win.cpp
  LIBS zul_browser_clipboard zul_tree_edit zul_testkit
  RESOURCE_LOCK display_screen Clipboard
  TIMEOUT 180)
