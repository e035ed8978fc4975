# Forms and controls on real Win32 windows (see vcl_win.h), and the media player.
zul_library(zul_vcl
  WIN_SOURCES ${CMAKE_CURRENT_LIST_DIR}/vcl_win.cpp
              ${CMAKE_CURRENT_LIST_DIR}/media_player_win.cpp
              ${CMAKE_CURRENT_LIST_DIR}/speed_button_win.cpp
  WIN_LIBS zul_picture user32 gdi32 msimg32 comctl32 winmm)

# Forms under real key input: the dialog keys and the place on the screen of a
# form shown without a modal loop.
zul_test(vcl_forms_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/forms_test_win.cpp
  LIBS zul_vcl zul_testkit
  RESOURCE_LOCK display_screen
  TIMEOUT 120)
