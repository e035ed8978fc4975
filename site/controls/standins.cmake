# The site controls' stand-ins until they land.
zul_library(zul_site_controls_standins
  WIN_SOURCES ${CMAKE_CURRENT_LIST_DIR}/standins_win.cpp
  WIN_LIBS zul_site_standins)
