# The sound-effect settings (SiteApp.ini [isfx], the "SFXPar" record), the
# effect presets (siteapp.ini [Presets], .prs files) and, on Win32, the
# process's settings object that drives the effects engine.
zul_library(zul_sfx_settings
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/sfx_settings.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sfx_presets.cpp
  WIN_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/sfx_params_win.cpp
  LIBS zul_util
  WIN_LIBS zul_audio)
zul_test(sfx_settings_test PORTABLE
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/sfx_settings_test.cpp
  LIBS zul_sfx_settings zul_sfx)
zul_test(sfx_params_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/sfx_params_test_win.cpp
  LIBS zul_sfx_settings)

# The effects panel's logic (site messages, linked bands, menu, presets).
zul_library(zul_sfx_panel
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/sfx_panel.cpp
  LIBS zul_sfx_settings)
zul_test(sfx_panel_test PORTABLE
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/sfx_panel_test.cpp
  LIBS zul_sfx_panel)
