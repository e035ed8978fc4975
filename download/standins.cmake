# The preview window's stand-in (a plain window) until it lands.
zul_library(zul_download_standins
  WIN_SOURCES ${CMAKE_CURRENT_LIST_DIR}/standins_win.cpp
  WIN_LIBS zul_appcore zul_vcl user32)
