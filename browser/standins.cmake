# The internet browser's stand-ins until it lands.
zul_library(zul_browser_standins
  WIN_SOURCES ${CMAKE_CURRENT_LIST_DIR}/standins_win.cpp
  WIN_LIBS user32)
