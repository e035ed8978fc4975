# The browser window's portable rules (history, URL list names, window state,
# clones, the channel panel's layout).
zul_library(zul_browser_source_tabs
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/source_tabs.cpp
  LIBS zul_util)
zul_test(source_tabs_test PORTABLE
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/source_tabs_test.cpp
  LIBS zul_browser_source_tabs)
# The browser window with its source tabs, favourites and status bar.
zul_library(zul_browser_window
  WIN_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/source_windows_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/browser_window_win.cpp
  WIN_LIBS zul_browser_source_tabs zul_browser_web_pane zul_browser_local_files zul_browser_status_bar zul_appcore
           zul_netclient zul_vcl comctl32 user32)
zul_test(browser_window_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/browser_window_test_win.cpp
  LIBS zul_browser_window zul_testkit
  FIXTURES browser_servers
  RESOURCE_LOCK browser_servers_state display_screen
  TIMEOUT 240)
# The browser window in a real ZULPlayer.exe under real input: addresses
# opened with Enter, a song link that plays (the sound is captured) and
# downloads, the link-list mode, the FTP tab's listing, the URL catcher with
# our add-on stand-in (in the web view's add-on key, which the prefix shares).
zul_test(browser_player_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/browser_player_test_win.cpp
  LIBS zul_testkit
  WIN_LIBS user32
  DEPENDS ZULPlayer xaudio WGlean
  FIXTURES browser_servers library_play_songs
  RESOURCE_LOCK browser_servers_state display_screen web_view_add_ons
  TIMEOUT 600)
zul_sound_capture(browser_player_test KEEP_STREAMS)
