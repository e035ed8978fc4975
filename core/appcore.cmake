# The core's windows and services: message and input boxes, status texts, busy
# indicators, timers, the frame the program's assembly fills in (back window,
# applications registry) and the stand-in window of applications not built yet.
zul_library(zul_appcore
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/status_text.cpp
    ${CMAKE_CURRENT_LIST_DIR}/message_layout.cpp
    ${CMAKE_CURRENT_LIST_DIR}/param_exchange.cpp
    ${CMAKE_CURRENT_LIST_DIR}/site_settings.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ini_file.cpp
    ${CMAKE_CURRENT_LIST_DIR}/busy_pixels.cpp
  WIN_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/core_globals_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/standin_form_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/numbered_event_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/status_manager_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/message_form_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/timer_manager_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/undef_progress_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/input_box_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/folder_box_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/shared_windows_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/help_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/gleaner_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/link_label_win.cpp
  LIBS zul_util
  WIN_LIBS zul_vcl zul_core user32 gdi32 shell32 ole32
)

zul_test(appcore_portable_test PORTABLE
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/appcore_portable_test.cpp
  LIBS zul_appcore)

zul_test(appcore_win_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/appcore_win_test.cpp
  LIBS zul_appcore
  WIN_LIBS zul_vcl user32 gdi32
  TIMEOUT 90
  RESOURCE_LOCK display_screen)

# The shared window classes on real windows (messages sent straight to them; no
# real input, so nothing else on the display matters).
zul_test(shared_windows_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/shared_windows_test_win.cpp
  LIBS zul_appcore
  WIN_LIBS zul_vcl user32 gdi32
  TIMEOUT 60)

# The browser add-on binding against a stand-in add-on of our own.
zul_shared(wglean_fake
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/wglean_fake.cpp
  DEF ${CMAKE_CURRENT_LIST_DIR}/tests/wglean_fake.def)
if(TARGET wglean_fake AND CMAKE_SYSTEM_PROCESSOR STREQUAL "i686")
  # The calls are __stdcall functions exported by their plain names.
  target_link_options(wglean_fake PRIVATE -Wl,--enable-stdcall-fixup)
endif()
zul_test(gleaner_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/gleaner_test_win.cpp
  LIBS zul_appcore zul_testkit
  DEPENDS wglean_fake)
