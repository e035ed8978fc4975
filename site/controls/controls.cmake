# The site-controls module: the control kinds' exported factories, the
# module's data and free functions, its small window classes, and the kinds
# built so far: the effects panel, the analyzer, the simple button, the
# system-menu receiver, the label, the player face and the face button. The
# kinds not built yet keep their stand-ins (standins_win.h).
# Compiled alone, not batched: file-local names its neighbours also have.
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/figure_thread_win.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
zul_library(zul_site_controls
  WIN_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/control_module_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/small_windows_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sfx_control_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/oscillo_control_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/simple_button_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/label_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/player_face_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/face_button_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/images_anim_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/check_box_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/track_kinds_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sfx_label_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/edge_kinds_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/scroll_control_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/page_control_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/page_sizer_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/move_saver_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/desktop_picture_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/figure_control_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/figure_thread_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/help_form_win.cpp
  WIN_LIBS zul_figure zul_simple_kinds zul_edge_kinds zul_scroll_control zul_page_kinds zul_scroll zul_site zul_appcore zul_vcl zul_sfx_panel zul_sfx_settings zul_sfx_presets_form
           zul_oscillo_form zul_face_controls_logic zul_audio user32 gdi32 winmm comctl32 comdlg32)

zul_test(site_small_windows_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/small_windows_test_win.cpp
  LIBS zul_site_controls
  WIN_LIBS zul_vcl user32 gdi32
  TIMEOUT 60
  RESOURCE_LOCK display_screen)

# ZULPlayer with the installed default site, driven by the pointer: its face
# buttons play, pause and stop a song, whose sound lands in the test's capture
# file, and the screen shows the buttons' states.
zul_fixture(site_face_media
  START ${CMAKE_CURRENT_LIST_DIR}/tests/make_face_media.sh ${CMAKE_BINARY_DIR}/site-face-media
  STOP ${CMAKE_COMMAND} -E true)
zul_test(site_default_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/default_site_test_win.cpp
  LIBS zul_testkit
  WIN_LIBS user32 gdi32
  DEPENDS ZULPlayer xaudio
  FIXTURES installed_program site_face_media
  RESOURCE_LOCK display_screen
  # Many steps, each bounded on its own; the whole takes 110 to 210 s on a
  # loaded machine.
  TIMEOUT 480)
zul_sound_capture(site_default_test)

# The button and label kinds on a page of the test's own; the pointer's clicks
# and the shaped windows are read from the display.
zul_test(site_controls_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/controls_test_win.cpp
  LIBS zul_site_controls zul_testkit
  WIN_LIBS zul_appcore zul_vcl user32 gdi32
  RESOURCE_LOCK display_screen
  TIMEOUT 120)

# The desktop figure on a test page: drawn and moving, dragged out of its main
# page with the pointer, its tip balloon, switched off by its options.
zul_test(site_figure_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/figure_control_test_win.cpp
  LIBS zul_site_controls zul_testkit
  WIN_LIBS zul_appcore zul_vcl user32 gdi32
  RESOURCE_LOCK display_screen
  TIMEOUT 180)

# The figure in ZULPlayer with its default site while a song plays: its
# Options page reached with the pointer, clicked and applied; and its walk
# from control to control, run by programs of the test's own.
zul_fixture(site_figure_walk_programs
  START bash -c "mkdir -p '${CMAKE_BINARY_DIR}/site-figure-walk' && python3 '${CMAKE_SOURCE_DIR}/site/figure/data/figure_asm.py' '${CMAKE_CURRENT_LIST_DIR}/tests/figure_walk.fig' '${CMAKE_BINARY_DIR}/site-figure-walk/Interface.mcd' && python3 '${CMAKE_SOURCE_DIR}/site/figure/data/figure_asm.py' '${CMAKE_CURRENT_LIST_DIR}/tests/figure_arrived.fig' '${CMAKE_BINARY_DIR}/site-figure-walk/Arrived.mcd'"
  STOP ${CMAKE_COMMAND} -E rm -rf ${CMAKE_BINARY_DIR}/site-figure-walk)
zul_test(site_figure_program_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/figure_program_test_win.cpp
  LIBS zul_testkit zul_picture
  WIN_LIBS user32 gdi32
  DEPENDS ZULPlayer xaudio
  FIXTURES installed_program site_face_media site_figure_walk_programs
  RESOURCE_LOCK display_screen
  # The walk waits up to two minutes for each of its two goals.
  TIMEOUT 420)
zul_sound_capture(site_figure_program_test)
