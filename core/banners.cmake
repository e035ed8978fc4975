# HTML banners: the program's banner page in a web view, outside links handed
# to the default browser.
zul_library(zul_banners
  WIN_SOURCES ${CMAKE_CURRENT_LIST_DIR}/banner_manager_win.cpp
  WIN_LIBS zul_webview zul_util shell32)

zul_test(banner_manager_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/banner_manager_test_win.cpp
  LIBS zul_banners zul_testkit
  TIMEOUT 120
  RESOURCE_LOCK display_screen)
