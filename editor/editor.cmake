# The design-mode site editor: the editor window with its selection frame, the
# page dialogs, the control kinds' parameter dialogs and the site-message
# editor. The kinds' record layouts are portable.
zul_library(zul_editor_layouts
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/param_layouts.cpp
  LIBS zul_util)
zul_test(editor_param_layouts_test PORTABLE
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/param_layouts_test.cpp
  LIBS zul_editor_layouts zul_testkit)
# Compiled alone, not batched: file-local names its neighbours also have.
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/page_forms_win.cpp ${CMAKE_CURRENT_LIST_DIR}/site_editor_win.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
zul_library(zul_editor
  WIN_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/form_parts_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/site_message_form_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/param_form_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/page_forms_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/site_editor_win.cpp
  LIBS zul_editor_layouts
  WIN_LIBS zul_site zul_scroll zul_appcore zul_vcl zul_core user32 gdi32 comdlg32)

# The editor in a real ZULPlayer.exe on the default site, under the X server's
# pointer and keyboard: the pointer and the screen are shared. Every kind's
# dialog is driven in turn, about two minutes on an idle machine.
zul_test(editor_site_editor_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/site_editor_test_win.cpp
  LIBS zul_testkit
  WIN_LIBS user32 gdi32
  DEPENDS ZULPlayer
  FIXTURES installed_program
  RESOURCE_LOCK display_screen
  TIMEOUT 600)
