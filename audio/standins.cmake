# The Winamp plug-in host's stand-in (its window) until it lands.
zul_library(zul_audio_standins
  WIN_SOURCES ${CMAKE_CURRENT_LIST_DIR}/standins_win.cpp
  WIN_LIBS zul_vcl user32)
