# The site-controls module: the control kinds' exported factories, the
# module's data and free functions, and its small window classes. The kinds
# not built yet keep their stand-ins (standins_win.h).
zul_library(zul_site_controls
  WIN_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/control_module_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/small_windows_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sfx_control_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/oscillo_control_win.cpp
  WIN_LIBS zul_site zul_appcore zul_vcl zul_sfx_panel zul_sfx_settings zul_sfx_presets_form zul_oscillo_form
           zul_audio user32 gdi32)

zul_test(site_small_windows_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/small_windows_test_win.cpp
  LIBS zul_site_controls
  WIN_LIBS zul_vcl user32 gdi32
  TIMEOUT 60
  RESOURCE_LOCK display_screen)
