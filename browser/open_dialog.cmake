# The open dialog through which the library adds files, folders and links:
# the file page on the system's open dialog, the folder page, the internet
# page that hands over to the browser.
zul_library(zul_uni_open_dialog
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/open_names.cpp
  WIN_SOURCES ${CMAKE_CURRENT_LIST_DIR}/uni_open_dialog_win.cpp ${CMAKE_CURRENT_LIST_DIR}/iopen_dialog_win.cpp
  WIN_LIBS zul_library_adding zul_appcore zul_vcl user32 comdlg32 shell32 ole32 comctl32)
zul_test(open_names_test PORTABLE
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/open_names_test.cpp
  LIBS zul_uni_open_dialog)
# Its pages answered through the test seams, and Add, Ins and Load on the
# library tree asking with it (an Ins key by real input).
zul_test(uni_open_dialog_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/uni_open_dialog_test_win.cpp
  LIBS zul_uni_open_dialog zul_tree_edit zul_testkit
  RESOURCE_LOCK display_screen
  TIMEOUT 180)
# The system's open-file dialog with the panel of the two page buttons, driven by real input.
zul_test(iopen_dialog_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/iopen_dialog_test_win.cpp
  LIBS zul_uni_open_dialog zul_testkit
  RESOURCE_LOCK display_screen
  TIMEOUT 180)
