# The local files panel: the shell's folder tree and file list under a
# file-type filter, its tool bar and popup menu; its tool bar glyphs
# (Data\abimages.pcl) drawn into the build by their script.
zul_library(zul_browser_local_files
  WIN_SOURCES ${CMAKE_CURRENT_LIST_DIR}/local_files_win.cpp
  WIN_LIBS zul_browser_shell_views zul_browser_internet_views zul_browser_clipboard zul_pictures zul_net_urls
           zul_vcl shell32 ole32 user32)
if(ZUL_FLAVOR STREQUAL "win")
  zul_draw_program_files(browser-pictures
    SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/data/make_browser_pictures.py
    HELPERS ${CMAKE_SOURCE_DIR}/site/defaults/make_default_pictures.py
    OUTPUTS Data/abimages.pcl)
endif()
# Browsing, filtering and choosing by real clicks and keys; the popup menu's
# states and commands and the clipboard.
zul_test(browser_local_files_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/local_files_test_win.cpp
  LIBS zul_browser_local_files zul_testkit
  RESOURCE_LOCK display_screen Clipboard
  TIMEOUT 180)
