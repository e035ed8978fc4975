# The site editor's stand-in (a plain window that shows itself in design mode)
# until it lands.
zul_library(zul_editor_standins
  WIN_SOURCES ${CMAKE_CURRENT_LIST_DIR}/standins_win.cpp
  WIN_LIBS zul_appcore zul_vcl user32 gdi32)
