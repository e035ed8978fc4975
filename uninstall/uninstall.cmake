# What the uninstaller removes of the wave-mapper hook driver.
zul_library(zul_uninstall_hook
  WIN_SOURCES ${CMAKE_CURRENT_LIST_DIR}/hook_removal_win.cpp
  WIN_LIBS zul_audio)
# The removal in the test prefix's registry, checked with Wine's reg. It
# switches the prefix's wave mapper for a moment: it runs alone in the prefix
# of a private screen (one test at a time each).
zul_test(uninstall_hook_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/hook_removal_test_win.cpp
  LIBS zul_uninstall_hook zul_testkit)
if(TARGET uninstall_hook_test)
  set_property(TEST uninstall_hook_test PROPERTY RESOURCE_GROUPS "screens:1")
endif()
