# The internet browser's stand-ins (its window as a plain window) until it lands.
zul_library(zul_browser_standins
  WIN_SOURCES ${CMAKE_CURRENT_LIST_DIR}/standins_win.cpp
  WIN_LIBS zul_appcore zul_vcl user32)
