# Forms and controls on real Win32 windows (see vcl_win.h), and the media player.
zul_library(zul_vcl
  WIN_SOURCES ${CMAKE_CURRENT_LIST_DIR}/vcl_win.cpp
              ${CMAKE_CURRENT_LIST_DIR}/media_player_win.cpp
  WIN_LIBS zul_picture user32 gdi32 msimg32 comctl32 winmm)
