# The embedded web view on pages of our own, served by the browser's test servers.
zul_test(web_view_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/web_view_test_win.cpp
  LIBS zul_webview zul_testkit
  FIXTURES browser_servers
  RESOURCE_LOCK browser_servers_state display_screen
  TIMEOUT 240)
# The web view's renderer ended under its page in a real ZULPlayer.exe while a
# song plays (the sound is captured): the error page, the song to its end, the
# next page.
zul_test(web_view_player_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/web_view_player_test_win.cpp
  LIBS zul_testkit
  WIN_LIBS user32
  DEPENDS ZULPlayer xaudio
  FIXTURES webview_pages
  RESOURCE_LOCK display_screen
  TIMEOUT 300)
zul_sound_capture(web_view_player_test KEEP_STREAMS)
