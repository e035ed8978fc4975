# The effect presets dialog over the presets list.
zul_library(zul_sfx_presets_form
  WIN_SOURCES ${CMAKE_CURRENT_LIST_DIR}/presets_form_win.cpp
  WIN_LIBS zul_sfx_settings zul_appcore zul_vcl comctl32 comdlg32)
zul_test(sfx_presets_form_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/presets_form_test_win.cpp
  LIBS zul_sfx_presets_form zul_testkit)

# The analyzer control's parameter record and its options dialog.
zul_library(zul_oscillo_params
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/oscillo_params.cpp
  LIBS zul_util)
zul_test(oscillo_params_test PORTABLE
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/oscillo_params_test.cpp
  LIBS zul_oscillo_params)
zul_library(zul_oscillo_form
  WIN_SOURCES ${CMAKE_CURRENT_LIST_DIR}/oscillo_form_win.cpp
  WIN_LIBS zul_oscillo_params zul_appcore zul_vcl comctl32 comdlg32)
zul_test(oscillo_form_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/oscillo_form_test_win.cpp
  LIBS zul_oscillo_form)

# The effects panel and the analyzer as site controls on a page of the test's
# own site: sliders dragged with the real pointer, the analyzer's pixels read
# from the screen, the played sound captured.
zul_test(sfx_controls_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/sfx_controls_test_win.cpp
  LIBS zul_site_controls zul_audio_testkit zul_testkit
  FIXTURES audio_media
  DEPENDS xaudio
  RESOURCE_LOCK display_screen
  TIMEOUT 300)
zul_sound_capture(sfx_controls_test)
