# The design-mode site editor: the editor window with its selection frame, the
# page dialogs, the control kinds' parameter dialogs and the site-message
# editor. The kinds' record layouts are portable.
zul_library(zul_editor_layouts
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/param_layouts.cpp
  LIBS zul_util)
zul_test(editor_param_layouts_test PORTABLE
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/param_layouts_test.cpp
  LIBS zul_editor_layouts zul_testkit)
