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

# The uninstaller's rules (command line, registered commands, paths below the
# program folder) and its two stages.
zul_library(zul_uninstall
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/uninstall_rules.cpp
  WIN_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/association_restore_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/uninstall_stages_win.cpp
  WIN_LIBS zul_uninstall_hook zul_associations zul_appcore zul_vcl zul_core advapi32 shell32 user32)
zul_executable(uninstall GUI
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/uninstall_main_win.cpp
  LIBS zul_uninstall)

zul_test(uninstall_rules_test PORTABLE
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/uninstall_rules_test.cpp
  LIBS zul_uninstall)

# uninstall.exe against a copy of the folder the install step made, with a
# real ZULPlayer running: it changes the file types of the prefix's registry
# (and puts them back), so it runs alone in a private screen's prefix.
zul_test(uninstall_program_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/uninstall_program_test_win.cpp
  LIBS zul_testkit
  WIN_LIBS advapi32 user32
  DEPENDS uninstall ZULPlayer wallhook
  FIXTURES installed_program
  RESOURCE_LOCK display_screen
  TIMEOUT 180)

# The association restore on extensions of the test's own; the player's two
# file types it needs are the prefix's, so it runs alone in a private screen's
# prefix.
zul_test(uninstall_association_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/association_restore_test_win.cpp
  LIBS zul_uninstall
  WIN_LIBS advapi32
  RESOURCE_LOCK display_screen)

# The uninstaller's other steps (the silent mode, the server's wait, the
# shortcuts, the browser add-on, the second stage's lists and the user's
# download folder) with real uninstall.exe processes, in a prefix of the
# test's own: they change the user's shortcuts, machine keys and the
# temporary folder the two stages share.
zul_test(uninstall_steps_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/uninstall_steps_test_win.cpp
  LIBS zul_testkit
  WIN_LIBS advapi32 user32
  DEPENDS uninstall ZULPlayer ZULServer ZULLauncher wallhook WGlean testkit_probe
  FIXTURES installed_program
  OWN_PREFIX
  TIMEOUT 240)
