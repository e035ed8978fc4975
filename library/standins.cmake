# The library views' stand-ins (the playlist pane's window) until they land.
zul_library(zul_library_standins
  WIN_SOURCES ${CMAKE_CURRENT_LIST_DIR}/standins_win.cpp
  WIN_LIBS zul_vcl user32)
