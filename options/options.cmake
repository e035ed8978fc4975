# The hook driver's check box of the Options dialog.
zul_test(hook_choice_test PORTABLE
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/hook_choice_test.cpp)
