# https in the web view and in a real ZULPlayer.exe (an https page's song link
# and an https stream play; the sound is captured), against the secure
# transfer test servers with their test CA trusted in the prefix while it runs.
zul_test(browser_secure_pages_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/secure_pages_test_win.cpp
  LIBS zul_webview zul_testkit
  WIN_LIBS user32
  DEPENDS ZULPlayer xaudio
  FIXTURES tls_servers
  RESOURCE_LOCK trusted_root display_screen
  TIMEOUT 300)
zul_sound_capture(browser_secure_pages_test KEEP_STREAMS)
