# The hook driver's check box of the Options dialog.
zul_test(hook_choice_test PORTABLE
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/hook_choice_test.cpp)

# The Options dialog: its categories and tree (portable), the dialog and its
# page form, and the pages built so far.
zul_library(zul_options
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/option_categories.cpp
    ${CMAKE_CURRENT_LIST_DIR}/option_hints.cpp
  WIN_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/preferences_win.cpp
  LIBS zul_appcore zul_core
  WIN_LIBS zul_appcore zul_vcl zul_pictures zul_core comctl32 shell32 ole32 user32 gdi32)

zul_test(option_categories_test PORTABLE
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/option_categories_test.cpp
  LIBS zul_options)

zul_test(option_hints_test PORTABLE
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/option_hints_test.cpp
  LIBS zul_options zul_testkit)

# The dialog on the screen with real input: it reads and types into windows
# another test's window could cover.
zul_test(preferences_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/preferences_test_win.cpp
  LIBS zul_options zul_testkit
  TIMEOUT 120
  RESOURCE_LOCK display_screen)

# The dialog's data in the build's program folder: the hints file as it is
# shipped, and its picture collection (Data\optpics.pcl: the header's
# backdrops and the categories' pictures), drawn again whenever its script or
# the site's drawing helpers it borrows change.
if(ZUL_FLAVOR STREQUAL "win")
  configure_file(${CMAKE_CURRENT_LIST_DIR}/data/Hints.ini ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/Data/Hints.ini COPYONLY)
  set(_zul_options_script ${CMAKE_CURRENT_LIST_DIR}/data/make_options_pictures.py)
  set(_zul_options_helpers ${CMAKE_SOURCE_DIR}/site/defaults/make_default_pictures.py)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_zul_options_script} ${_zul_options_helpers})
  file(SHA256 ${_zul_options_script} _zul_options_hash)
  file(SHA256 ${_zul_options_helpers} _zul_options_helpers_hash)
  string(APPEND _zul_options_hash ${_zul_options_helpers_hash})
  set(_zul_options_stamp ${CMAKE_BINARY_DIR}/options-pictures.stamp)
  set(_zul_options_drawn "")
  if(EXISTS ${_zul_options_stamp})
    file(READ ${_zul_options_stamp} _zul_options_drawn)
  endif()
  if(NOT _zul_options_drawn STREQUAL _zul_options_hash OR NOT EXISTS ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/Data/optpics.pcl)
    find_package(Python3 REQUIRED COMPONENTS Interpreter)
    execute_process(COMMAND ${Python3_EXECUTABLE} ${_zul_options_script} ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}
                    COMMAND_ERROR_IS_FATAL ANY)
    file(WRITE ${_zul_options_stamp} ${_zul_options_hash})
  endif()
endif()
