# The site framework's stand-ins (site pages as plain windows) until it lands.
zul_library(zul_site_standins
  WIN_SOURCES ${CMAKE_CURRENT_LIST_DIR}/standins_win.cpp
  WIN_LIBS zul_appcore zul_vcl zul_util user32 gdi32)
