# The hook driver's check box of the Options dialog.
zul_test(hook_choice_test PORTABLE
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/hook_choice_test.cpp)

# The Options dialog: its categories and tree (portable), the dialog and its
# page form, and the pages built so far.
# Compiled alone, not batched: file-local names its neighbours also have.
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/interface_pages_win.cpp ${CMAKE_CURRENT_LIST_DIR}/misc_page_win.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
zul_library(zul_options
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/option_categories.cpp
    ${CMAKE_CURRENT_LIST_DIR}/option_hints.cpp
    ${CMAKE_CURRENT_LIST_DIR}/network_values.cpp
    ${CMAKE_CURRENT_LIST_DIR}/file_types.cpp
    ${CMAKE_CURRENT_LIST_DIR}/hotkeys.cpp
    ${CMAKE_CURRENT_LIST_DIR}/color_enter_panel.cpp
  WIN_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/color_enter_panel_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/preferences_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/network_pages_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/misc_page_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/figure_page_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/about_pages_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/file_types_page_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/hotkeys_page_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/plugin_pages_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/winamp_pages_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/effects_pages_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/interface_pages_win.cpp
  LIBS zul_appcore zul_core
  WIN_LIBS zul_skins zul_site_controls zul_associations zul_popup_rules zul_audio zul_plist_view zul_browser_integration zul_password_list zul_net_settings zul_playlist zul_appcore zul_vcl
           zul_pictures zul_core comctl32 shell32 ole32 user32 gdi32 advapi32)

zul_test(option_categories_test PORTABLE
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/option_categories_test.cpp
  LIBS zul_options)

zul_test(network_values_test PORTABLE
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/network_values_test.cpp
  LIBS zul_options)

zul_test(file_types_test PORTABLE
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/file_types_test.cpp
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

# The network pages with real input: the stores, the protected proxy password
# and the browser-integration registry switch, which the downloader window's
# test also turns.
zul_test(network_pages_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/network_pages_test_win.cpp
  LIBS zul_options zul_testkit
  TIMEOUT 180
  RESOURCE_LOCK display_screen)

# The About pages: the texts of the program folder, or the missing files named.
zul_test(about_pages_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/about_pages_test_win.cpp
  LIBS zul_options zul_testkit
  TIMEOUT 120
  RESOURCE_LOCK display_screen)

# The Miscellaneous page with real input; it sets the test process's priority.
zul_test(misc_page_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/misc_page_test_win.cpp
  LIBS zul_options zul_testkit
  TIMEOUT 180
  RESOURCE_LOCK display_screen)

# The dialog's data in the build's program folder: the hints file as it is
# shipped, and its picture collection (Data\optpics.pcl: the header's
# backdrops and the categories' pictures), drawn again whenever its script or
# the site's drawing helpers it borrows change.
if(ZUL_FLAVOR STREQUAL "win")
  configure_file(${CMAKE_CURRENT_LIST_DIR}/data/Hints.ini ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/Data/Hints.ini COPYONLY)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/data/License.txt ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/License.txt COPYONLY)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/data/WhatsNew.txt ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/WhatsNew.txt COPYONLY)
  zul_draw_program_files(options-pictures
    SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/data/make_options_pictures.py
    HELPERS ${CMAKE_SOURCE_DIR}/site/defaults/make_default_pictures.py
    OUTPUTS Data/optpics.pcl)
endif()

# The File associations page with real input; it takes extensions and the
# folder menu over in the test prefix's classes.
zul_test(file_types_page_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/file_types_page_test_win.cpp
  LIBS zul_options zul_testkit
  TIMEOUT 180
  RESOURCE_LOCK "display_screen;shell_associations")

zul_test(hotkeys_test PORTABLE
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/hotkeys_test.cpp
  LIBS zul_options)

# The Hotkeys page with real keys pressed in its fields.
zul_test(hotkeys_page_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/hotkeys_page_test_win.cpp
  LIBS zul_options zul_testkit
  TIMEOUT 180
  RESOURCE_LOCK display_screen)
# Every page's controls inside the dialog's page area.
zul_test(options_page_layout_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/page_layout_test_win.cpp
  LIBS zul_options zul_testkit
  TIMEOUT 180
  RESOURCE_LOCK display_screen)

# The Plugins overview and the Downloadable Plugins page with real input;
# it deletes a plug-in file of a scratch program folder.
zul_test(plugin_pages_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/plugin_pages_test_win.cpp
  LIBS zul_options zul_testkit
  TIMEOUT 180
  RESOURCE_LOCK display_screen)

# The Winamp plug-in pages with real input, over the plug-in host with our
# own test plug-ins in a scratch program folder.
zul_test(winamp_pages_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/winamp_pages_test_win.cpp
  LIBS zul_options zul_testkit
  DEPENDS in_zulwav out_zulfile dsp_zultest vis_zulrec
  TIMEOUT 180
  RESOURCE_LOCK display_screen)

# The Sound effects and Spectrum analyzer pages with real input; the
# full-duplex test is answered by the test.
zul_test(effects_pages_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/effects_pages_test_win.cpp
  LIBS zul_options zul_testkit
  TIMEOUT 180
  RESOURCE_LOCK display_screen)

# The colour entry panel's layout and its cells' hit test.
zul_test(color_enter_panel_test PORTABLE
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/color_enter_panel_test.cpp
  LIBS zul_options)

# The Interface pages with real input, over a test site opened in the test's
# own process with third-party Winamp skins.
zul_test(interface_pages_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/interface_pages_test_win.cpp
  LIBS zul_options zul_skins zul_zip zul_site zul_site_controls zul_testkit
  DEPENDS unrar
  FIXTURES skin_artefacts
  TIMEOUT 240
  RESOURCE_LOCK display_screen)

# A real ZULPlayer whose Options dialog chooses a Winamp skin for the player
# that the running program then wears.
if(ZUL_FLAVOR STREQUAL "win")
  zul_test(interface_choice_program_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/interface_choice_program_test_win.cpp
    LIBS zul_pictures zul_picture zul_testkit
    WIN_LIBS user32 gdi32 comctl32
    DEPENDS ZULPlayer
    FIXTURES installed_program skin_artefacts
    RESOURCE_LOCK display_screen
    TIMEOUT 300)
endif()
