# The hook driver's check box of the Options dialog.
zul_test(hook_choice_test PORTABLE
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/hook_choice_test.cpp)

# The Options dialog: its categories and tree (portable), the dialog and its
# page form, and the pages built so far.
zul_library(zul_options
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/option_categories.cpp
  WIN_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/preferences_win.cpp
  LIBS zul_core
  WIN_LIBS zul_appcore zul_vcl zul_core comctl32 shell32 ole32 user32 gdi32)

zul_test(option_categories_test PORTABLE
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/option_categories_test.cpp
  LIBS zul_options)

# The dialog on the screen with real input: it reads and types into windows
# another test's window could cover.
zul_test(preferences_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/preferences_test_win.cpp
  LIBS zul_options zul_testkit
  TIMEOUT 120
  RESOURCE_LOCK display_screen)
